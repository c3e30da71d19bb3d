#include "platform/scene/name_hints.h"

#include <algorithm>
#include <cctype>

namespace rk {

size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t swap = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, swap});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower((unsigned char)c));
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return prefix.size() <= s.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<std::string> closestNames(const std::string& word, const std::vector<std::string>& candidates,
                                      size_t most) {
    struct Near {
        size_t distance;
        size_t order;
    };
    const std::string w = lower(word);
    std::vector<Near> near;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::string& name = candidates[i];
        if (name == word || name.empty()) continue;
        const std::string n = lower(name);
        // A case slip is the nearest miss there is.
        size_t d = n == w ? 0 : editDistance(w, n) + 1;
        const size_t limit = std::max<size_t>(2, std::max(w.size(), n.size()) / 4) + 1;
        const bool prefix = w.size() >= 3 && (startsWith(n, w) || startsWith(w, n));
        if (d > limit && !prefix) continue;
        if (d > limit) d = limit + 1;  // prefixes after the close spellings
        near.push_back({d, i});
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
    std::vector<std::string> out;
    for (const Near& n : near) {
        if (out.size() == most) break;
        if (std::find(out.begin(), out.end(), candidates[n.order]) == out.end()) out.push_back(candidates[n.order]);
    }
    return out;
}

std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    const std::vector<std::string> names = closestNames(word, candidates);
    if (names.empty()) return "";
    std::string s = " (did you mean ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += i + 1 == names.size() ? " or " : ", ";
        s += names[i];
    }
    return s + "?)";
}

}  // namespace rk
