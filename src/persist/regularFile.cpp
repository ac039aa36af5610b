#include "persist/regularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* openRegularFile(const char* path, bool* present)
{
    // Without O_NONBLOCK a FIFO would hold the game in open() until some writer came along.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (present != nullptr) *present = fd >= 0;
    if (fd < 0) return nullptr;
    struct stat st;
    // A regular file's reads never wait; the flag is taken off again so they behave as always.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}
