#include "persist/readWindow.hpp"

#include <cstring>

ReadWindow::ReadWindow(std::FILE* f, std::size_t window, std::size_t fileLimit) : file(f), buffer(window), limit(fileLimit)
{
    p = end = buffer.data();
    refill();
}

void ReadWindow::refill()
{
    const std::size_t kept = std::size_t(end - p);
    std::memmove(buffer.data(), p, kept);
    const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
    total += got;
    if (std::ferror(file) || total > limit) failed = true;
    // Nothing more comes once the file ends or fails: the bytes then end at the window's end. What a
    // failed read did bring stays readable; a reader that cares checks failed when it is done.
    if (got == 0 || failed) file = nullptr;
    p = buffer.data();
    end = p + kept + got;
}
