// Runs whose final state must not change unless a change means it to: the
// two determinism fixtures and two autopilot levels (a drive, and the level
// with the most bodies). The expected dumps were made by the program before
// a change and are compared byte for byte. When a change alters them on
// purpose, rewrite them with RK_UPDATE_GOLDEN=1 and say why in the commit.
//
// The autopilot dumps are large (the whole play scene), so they are kept
// gzip-compressed; the sim dumps are small and kept as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "reliability/run_rockyard.h"
#include "support/first_difference.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReliability = fs::weakly_canonical(fs::path(RK_TEST_FIXTURES) / "../reliability");

bool updating() {
    const char* v = std::getenv("RK_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs a shell-free gzip over a file (gzip is part of every Debian system).
std::string gzipPipe(const std::string& args) {
    std::string text;
    if (FILE* p = popen(("gzip " + args).c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

void compareWithGolden(const std::string& now, const fs::path& golden, bool compressed) {
    if (updating()) {
        if (compressed) {
            const fs::path plain = fs::path(golden).replace_extension("");
            std::ofstream(plain, std::ios::binary) << now;
            gzipPipe("-n -9 -f '" + plain.string() + "'");
        } else {
            std::ofstream(golden, std::ios::binary) << now;
        }
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing (RK_UPDATE_GOLDEN=1 writes it)";
    const std::string expected = compressed ? gzipPipe("-dc '" + golden.string() + "'") : readFile(golden);
    ASSERT_FALSE(expected.empty()) << golden << " could not be read";
    EXPECT_TRUE(expected == now) << golden.filename() << " differs at " << rktest::firstDifference(expected, now, "golden", "now");
}

TEST(GoldenDumps, SimFixturesMatch) {
    rk::test::TempDir dir;
    for (const char* name : {"yard_controls", "falling_bodies"}) {
        SCOPED_TRACE(name);
        const std::string fixtures = (kReliability / "fixtures").string();
        const rktest::RunResult r =
            rktest::runRockyard({"sim", fixtures + "/" + name + ".sim", "--scenes", fixtures}, dir.path());
        ASSERT_EQ(r.fault(), "") << r.err;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        compareWithGolden(r.out, kReliability / "golden" / (std::string(name) + ".dump"), false);
    }
}

TEST(GoldenDumps, AutopilotLevelsMatch) {
    rk::test::TempDir dir;
    for (int level : {1, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string out = dir.path() + "/level.dump";
        const rktest::RunResult r = rktest::runRockyard(
            {"autoplay", "--level", std::to_string(level), "--dump-on-exit", out, "--no-summary"}, dir.path());
        ASSERT_EQ(r.fault(), "") << r.err;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        compareWithGolden(readFile(out), kReliability / "golden" / ("autoplay_level_" + std::to_string(level) + ".dump.gz"),
                          true);
    }
}

}  // namespace
