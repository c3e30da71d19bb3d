// One running game owns a store file at a time. Every process keeps its own
// copy of the values and writes whole keys from it, so two writers would
// undo each other's progress; the owner holds an advisory lock on the file
// for as long as its store is open and any other process only reads.
//
// The lock belongs to the process: a store opened again by the process that
// holds it shares the same lock (tests and the soak reopen their own file).
#pragma once

#include <memory>
#include <string>

namespace rk {

class StoreLock {
public:
    enum class Outcome {
        Held,           // this process owns the file now
        HeldElsewhere,  // another process owns it; read, never write
        Unsupported,    // no lock could be taken here (the file cannot be
                        // opened, or the file system has no locks); the
                        // store goes on as before, SQLite's own locks only
    };
    struct Result {
        Outcome outcome = Outcome::Unsupported;
        std::shared_ptr<StoreLock> lock;  // set when Held
        bool created = false;             // the file did not exist before
    };

    // Opens (creating when missing) and locks the file at `path`.
    static Result take(const std::string& path);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // The file this lock was taken on is still the one at its path (a store
    // moved aside leaves the lock on the moved file).
    bool stillAt(const std::string& path) const;

private:
    StoreLock(int fd, unsigned long long dev, unsigned long long ino) : fd_(fd), dev_(dev), ino_(ino) {}
    int fd_;
    unsigned long long dev_, ino_;
};

}  // namespace rk
