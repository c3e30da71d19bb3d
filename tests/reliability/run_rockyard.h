// Runs the real rockyard binary for the reliability tests: arguments passed
// as they are (no shell), stdout and stderr captured, how it ended reported.
#pragma once

#include <string>
#include <vector>

namespace rktest {

struct RunResult {
    int exitCode = -1;   // when it exited
    int signal = 0;      // when a signal ended it (a crash: SIGSEGV, SIGABRT, ...)
    std::string out, err;
    // Empty when the run ended on its own terms; otherwise what went wrong:
    // a signal, or a sanitizer report (the debug build's sanitizers exit
    // with a plain code, which would otherwise pass for a refusal).
    std::string fault() const;
};

// Runs RK_ROCKYARD_BIN with `args` in `workDir`, with `env` ("NAME=VALUE")
// added to the environment, and no standard input.
RunResult runRockyard(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& env = {});

// The same, started in the background (for runs beside each other).
class RunningRockyard {
public:
    RunningRockyard(const std::vector<std::string>& args, const std::string& workDir,
                    const std::vector<std::string>& env = {});
    ~RunningRockyard();  // waits when not waited for yet
    RunningRockyard(const RunningRockyard&) = delete;
    RunningRockyard& operator=(const RunningRockyard&) = delete;
    bool running() const;
    int pid() const { return pid_; }
    // What it has written to stderr so far.
    std::string errSoFar() const;
    RunResult wait();
private:
    int pid_ = -1;
    std::string outName_, errName_;
    RunResult result_;
};

}  // namespace rktest
