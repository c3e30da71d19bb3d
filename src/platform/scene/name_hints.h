// "Did you mean …": the known names closest to a misspelt one, so an error
// about an unknown type, field, command or path can suggest the fix.
//
//     std::string hint = rk::didYouMean("Vehiclecontrol", typeNames);
//     // " (did you mean VehicleControl?)", or "" when nothing is close
#pragma once

#include <string>
#include <vector>

namespace rk {

// Edit distance: insertions, deletions and substitutions, one each.
size_t editDistance(const std::string& a, const std::string& b);

// Up to `most` candidates nearest to `word`, nearest first (ties in the
// candidates' order). A candidate counts as near when its distance is at
// most a quarter of the longer word's length (at least 2), or when one of the
// two starts with the other. Case is ignored, and a name that differs from
// `word` only in case comes first; `word` itself is never suggested.
std::vector<std::string> closestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t most = 3);

// " (did you mean A, B or C?)" for the closest names, or "" when none is near.
std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace rk
