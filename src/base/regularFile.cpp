#include "base/regularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFd(const char* path, int flags, mode_t mode, bool* present)
{
    // Without O_NONBLOCK a FIFO would hold the game in open() until some other end came along.
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (present != nullptr) *present = fd >= 0;
    if (fd < 0) return -1;
    struct stat st;
    // A regular file's reads and writes never wait; the flag is taken off again so they behave as always.
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status == -1 ||
        ((flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* openRegularFile(const char* path, bool* present)
{
    const int fd = openRegularFd(path, O_RDONLY, 0, present);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}
