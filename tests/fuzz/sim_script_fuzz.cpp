// The sim script parser on a script of arbitrary bytes: it turns the text
// into checked commands or lists what is wrong, each problem as
// "NAME:LINE: problem". Never a crash, a leak or undefined behaviour, and a
// refused script always says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sim_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    rk::app::SimScript script = rk::app::parseSimScript(text, "fuzz.sim", problems);
    for (const std::string& p : problems) {
        rkfuzz::requireMessage(true, p, "parseSimScript");
        // A problem that does not say where is of little use in a long script.
        if (p.rfind("fuzz.sim:", 0) != 0) {
            std::fprintf(stderr, "parseSimScript: a problem without SCRIPT:LINE: %s\n", p.c_str());
            std::abort();
        }
    }
    if (!problems.empty()) return 0;
    // An accepted script: every command carries the line it came from.
    for (const rk::app::SimCommand& c : script.commands) {
        if (c.line < 1) {
            std::fprintf(stderr, "parseSimScript: command \"%s\" has line %d\n", c.source.c_str(), c.line);
            std::abort();
        }
    }
    return 0;
}
