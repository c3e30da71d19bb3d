#include "platform/core/printable.h"

#include <gtest/gtest.h>

TEST(Printable, EscapesWhatCouldBreakOrForgeALine) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text, spaces & ünïcödé", "plain text, spaces & ünïcödé"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"say \"hi\"", "say \\x22hi\\x22"},
        {"back\\x0a", "back\\x5cx0a"},  // not to be read as an escaped newline
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(rk::printable(c.in), c.out) << c.in;
}
