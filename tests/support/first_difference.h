// The first line where two texts differ, for a readable test failure.
#pragma once

#include <sstream>
#include <string>

namespace rktest {

inline std::string firstDifference(const std::string& a, const std::string& b, const std::string& nameA = "first",
                                   const std::string& nameB = "second") {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = bool(std::getline(ia, la)), gb = bool(std::getline(ib, lb));
        if (!ga && !gb) return "no difference";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ":\n  " + nameA + ": " + (ga ? la : "<end>") + "\n  " + nameB + ": " +
                   (gb ? lb : "<end>");
    }
}

}  // namespace rktest
