// A CI-sized soak of the real program: every level for a short stretch of
// random play, with the binary's own checks (finite poses and velocities,
// memory, the store). The memory check is the one most worth catching here:
// reloading the play scene a few dozen times is where a leak shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <cstdlib>
#include <string>

#include "app/soak.h"
#include "reliability/run_rockyard.h"

namespace {

TEST(Soak, EveryLevelHoldsItsChecksUnderRandomPlay) {
    // The sanitizer's quarantine of freed memory would read as growth; turn
    // it off so that the memory check measures the program. The child gets
    // our environment first, so the option goes into ours for the run (a
    // later option in the list wins over an earlier one).
    const char* inherited = std::getenv("ASAN_OPTIONS");
    const std::string saved = inherited ? inherited : "";
    setenv("ASAN_OPTIONS", (saved.empty() ? std::string() : saved + ":").append("quarantine_size_mb=0").c_str(), 1);
    auto r = rktest::runRockyard({"soak", "--minutes-per-level", "0.5", "--seed", "7"}, ".");
    if (inherited) setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(r.fault(), "") << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("soak: all checks held"), std::string::npos) << r.out;
    // 10 s of warm-up a level, 30 s a level, and level 1 once more at the end.
    EXPECT_NE(r.out.find("game time played: 430.0 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("peak RSS:"), std::string::npos) << r.out;
}

TEST(Soak, RefusesBadFlags) {
    for (std::vector<std::string> args : {std::vector<std::string>{"soak", "--minutes-per-level", "-1"},
                                          {"soak", "--level", "11"},
                                          {"soak", "--seed", "x"},
                                          {"soak", "extra"}}) {
        auto r = rktest::runRockyard(args, ".");
        EXPECT_EQ(r.fault(), "") << args[1];
        EXPECT_EQ(r.exitCode, 2) << args[1];
        EXPECT_NE(r.err.find("rockyard soak:"), std::string::npos) << r.err;
    }
}

TEST(SoakMemory, GrowthIsMeasuredAfterWarmUpBetweenFirstAndLastTenth) {
    struct Case {
        std::vector<uint64_t> samples;
        double growth;
    };
    std::vector<uint64_t> flatAfterWarmup(100, 200);
    for (int i = 0; i < 10; ++i) flatAfterWarmup[i] = 50 + i;  // warm-up climb, ignored
    std::vector<uint64_t> leak(100);
    for (int i = 0; i < 100; ++i) leak[i] = 1000 + uint64_t(i) * 10;
    const Case cases[] = {
        {{}, 0},
        {{100}, 0},
        {flatAfterWarmup, 0},
        // after warm-up: i = 10..99; first tenth i = 10..18 (mean 1140), last i = 91..99 (mean 1950)
        {leak, (1950.0 - 1140.0) / 1140.0},
    };
    for (auto& c : cases) EXPECT_NEAR(rk::app::memoryGrowth(c.samples), c.growth, 1e-9) << c.samples.size();
}

TEST(SoakMemory, TheSameLevelIsComparedAtBothEnds) {
    using rk::app::sameLevelGrowth;
    EXPECT_EQ(sameLevelGrowth({}, {100}), 0);
    EXPECT_EQ(sameLevelGrowth({100}, {}), 0);
    EXPECT_NEAR(sameLevelGrowth({100, 100}, {100, 100}), 0, 1e-12);
    EXPECT_NEAR(sameLevelGrowth({90, 110}, {105, 115}), 0.1, 1e-12);
    EXPECT_NEAR(sameLevelGrowth({200}, {190}), -0.05, 1e-12);
}

}  // namespace
