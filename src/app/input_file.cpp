#include "app/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rk::app {

bool readInputFile(const std::string& path, std::string* bytes, std::string* problem) {
    bytes->clear();
    // O_NONBLOCK: opening a FIFO nobody writes to must not hang before the
    // type check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *problem = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *problem = "it is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *problem = "it is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxInputFileBytes) {
        *problem = "it is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MB";
        return false;
    }
    // The file may grow while we read; stop one byte past the limit.
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *problem = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        bytes->append(buf, static_cast<size_t>(n));
        if (bytes->size() > kMaxInputFileBytes) {
            bytes->clear();
            *problem = "it is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MB";
            return false;
        }
    }
    return true;
}

}  // namespace rk::app
