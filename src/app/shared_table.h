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
    // Takes a text for a text member, a whole number in 32-bit range else
    // (the caller has checked which).
    void (*set)(const nlohmann::ordered_json&);
};

const std::vector<SharedMember>& sharedMembers();
const SharedMember* findSharedMember(const std::string& name);
std::vector<std::string> sharedMemberNames();

}  // namespace rk::app
