// The members of the shared game record by name, for `expect shared` and
// the dump, in declared order (made from the record's own member list).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rk::app {

struct SharedMember {
    const char* name;
    bool isText;                            // otherwise a 32-bit int
    nlohmann::ordered_json (*get)();
};

const std::vector<SharedMember>& sharedMembers();
const SharedMember* findSharedMember(const std::string& name);

}  // namespace rk::app
