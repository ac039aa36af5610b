#include "persist/readWindow.hpp"

#include <algorithm>
#include <cstring>

ReadWindow::ReadWindow(std::FILE* f, std::size_t window, std::size_t fileLimit, std::size_t readCap)
    : file(f), buffer(window), limit(fileLimit), cap(readCap)
{
    p = end = buffer.data();
    refill();
}

void ReadWindow::refill()
{
    const std::size_t kept = std::size_t(end - p);
    std::memmove(buffer.data(), p, kept);
    const std::size_t room = std::min(buffer.size() - kept, cap - total);
    const std::size_t got = room == 0 ? 0 : std::fread(buffer.data() + kept, 1, room, file);
    total += got;
    if (std::ferror(file) || total > limit) failed = true;
    if (total == cap && !failed && std::fgetc(file) != EOF) cut = true;
    // Nothing more comes once the file ends, fails or reaches the cap: the bytes then end at the
    // window's end. What a failed read did bring stays readable; a reader that cares checks failed
    // when it is done.
    if (got == 0 || failed || total == cap) file = nullptr;
    p = buffer.data();
    end = p + kept + got;
}
