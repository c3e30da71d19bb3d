#include "reliability/run_rockyard.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace rktest {

namespace {

// Gives an empty string when the file cannot be opened.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The signal is tested first because a killed run also has exitCode -1 and would otherwise read as
// one that did not run. Sanitizer marks are searched for whatever the exit code, so a run that
// exits with 0 after a "runtime error:" still counts as a fault.
std::string RunResult::fault() const {
    if (signal) return "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    if (exitCode < 0) return "did not run: " + err;
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"})
        if (err.find(mark) != std::string::npos) return std::string("sanitizer report (") + mark + ")";
    return "";
}

RunningRockyard::RunningRockyard(const std::vector<std::string>& args, const std::string& workDir,
                                 const std::vector<std::string>& env) {
    // Output goes to files rather than pipes, so a chatty child can never
    // block on a full pipe while we wait for it.
    char outName[] = "/tmp/rk_rel_out_XXXXXX";
    char errName[] = "/tmp/rk_rel_err_XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0) {
        result_.err = "mkstemp failed";
        return;
    }
    outName_ = outName;
    errName_ = errName;

    std::vector<std::string> argStore;
    argStore.push_back(RK_ROCKYARD_BIN);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());

    // A group of its own: a test may stop a run (SIGSTOP) while others end,
    // and a stopped process in a group with no parent outside it (ctest
    // starts each test in a session of its own) is sent SIGHUP.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    close(outFd);
    close(errFd);
    if (rc == 0) {
        pid_ = pid;
    } else {
        result_.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    }
}

bool RunningRockyard::running() const {
    if (pid_ < 0) return false;
    siginfo_t info{};
    // Looks without reaping, so wait() still collects the exit status.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

std::string RunningRockyard::errSoFar() const { return errName_.empty() ? result_.err : slurp(errName_); }

RunResult RunningRockyard::wait() {
    if (pid_ >= 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (WIFEXITED(status)) result_.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
        result_.out = slurp(outName_);
        result_.err = slurp(errName_);
    }
    if (!outName_.empty()) std::remove(outName_.c_str());
    if (!errName_.empty()) std::remove(errName_.c_str());
    outName_.clear();
    errName_.clear();
    return result_;
}

RunningRockyard::~RunningRockyard() { wait(); }

RunResult runRockyard(const std::vector<std::string>& args, const std::string& workDir,
                      const std::vector<std::string>& env) {
    return RunningRockyard(args, workDir, env).wait();
}

}  // namespace rktest
