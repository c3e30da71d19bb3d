// The input tape reader on arbitrary bytes: a tape is read whole into
// entries or refused with one "LINE: what" message. Never a crash, a leak or
// undefined behaviour; an accepted tape has a frame and lines in order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tape_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<rk::app::TapeEntry> entries;
    std::string problem;
    const bool ok = rk::app::readTape(text, &entries, &problem);
    rkfuzz::requireMessage(!ok, problem, "readTape");
    if (!ok) {
        const size_t colon = problem.find(": ");
        if (colon == std::string::npos || colon == 0 || problem.find_first_not_of("0123456789") != colon) {
            std::fprintf(stderr, "readTape: a problem without LINE: %s\n", problem.c_str());
            std::abort();
        }
        return 0;
    }
    int last = 1;
    bool framed = false;
    for (const rk::app::TapeEntry& e : entries) {
        if (e.line <= last) {
            std::fprintf(stderr, "readTape: entry on line %d after line %d\n", e.line, last);
            std::abort();
        }
        last = e.line;
        framed = framed || e.kind == rk::app::TapeEntry::Kind::Frame;
    }
    if (!framed) {
        std::fprintf(stderr, "readTape: accepted a tape with no frame\n");
        std::abort();
    }
    return 0;
}
