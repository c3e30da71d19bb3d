#include "platform/prefs/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

namespace rk {

namespace {

using FileId = std::pair<unsigned long long, unsigned long long>;

// Locks this process holds, by file. flock() conflicts between two open
// descriptions of one file even within a process, so a second open of a
// file this process owns must reuse the first lock instead of taking one.
struct Registry {
    std::mutex mutex;
    std::map<FileId, std::weak_ptr<StoreLock>> held;
};

Registry& registry() {
    static Registry* r = new Registry();  // outlives every static store
    return *r;
}

bool idOf(int fd, FileId* id) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    *id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

bool idAt(const std::string& path, FileId* id) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

// Opens the file, creating it when missing; says whether it created it.
int openFile(const std::string& path, bool* created) {
    *created = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only file can be locked too
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *created = true;
            return fd;
        }
        if (errno != EEXIST) return -1;  // someone else created it just now: open theirs
    }
    return -1;
}

}  // namespace

StoreLock::Result StoreLock::take(const std::string& path) {
    Result result;
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    // A file moved aside between our open and our lock is not the store any
    // more: go again on whatever is at the path now.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool created = false;
        int fd = openFile(path, &created);
        if (fd < 0) return result;
        result.created = result.created || created;
        FileId id;
        if (!idOf(fd, &id)) {
            ::close(fd);
            return result;
        }
        auto known = reg.held.find(id);
        if (known != reg.held.end()) {
            if (auto lock = known->second.lock()) {
                ::close(fd);
                result.outcome = Outcome::Held;
                result.lock = std::move(lock);
                return result;
            }
            reg.held.erase(known);
        }
        int rc;
        do {
            rc = flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            result.outcome = busy ? Outcome::HeldElsewhere : Outcome::Unsupported;
            return result;
        }
        FileId now;
        if (!idAt(path, &now) || now != id) {
            ::close(fd);
            continue;
        }
        std::shared_ptr<StoreLock> lock(new StoreLock(fd, id.first, id.second));
        reg.held[id] = lock;
        result.outcome = Outcome::Held;
        result.lock = std::move(lock);
        return result;
    }
    return result;
}

StoreLock::~StoreLock() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    auto it = reg.held.find({dev_, ino_});
    if (it != reg.held.end() && it->second.expired()) reg.held.erase(it);
    ::close(fd_);  // closing the last descriptor releases the lock
}

bool StoreLock::stillAt(const std::string& path) const {
    FileId now;
    return idAt(path, &now) && now == FileId{dev_, ino_};
}

}  // namespace rk
