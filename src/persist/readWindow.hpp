#pragma once
// The bytes of a file as a reader sees them: a window onto them, topped up from the file as the
// reader goes on, so that a file of any length is read in the same small memory. Without a file
// the window is all the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

struct ReadWindow {
    const char* p = nullptr;
    const char* end = nullptr;
    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t total = 0;            // bytes taken from the file so far
    std::size_t limit = SIZE_MAX;     // a file longer than this is a fault
    std::size_t cap = SIZE_MAX;       // no byte of the file past this many is read
    bool failed = false;              // the file could not be read, or is longer than limit
    bool cut = false;                 // the file goes on past cap

    explicit ReadWindow(std::string_view bytes) : p(bytes.data()), end(bytes.data() + bytes.size()) {}
    // Reads file, or its first readCap bytes, through a window of the given size and takes its first bytes.
    ReadWindow(std::FILE* f, std::size_t window, std::size_t fileLimit = SIZE_MAX, std::size_t readCap = SIZE_MAX);
    ReadWindow(const ReadWindow&) = delete;   // p and end point into buffer
    ReadWindow& operator=(const ReadWindow&) = delete;

    // Makes at least n bytes available at p, unless the bytes end sooner.
    void ensure(std::size_t n)
    {
        if (std::size_t(end - p) < n && file != nullptr) refill();
    }
    // Whether a byte is left at p.
    bool more()
    {
        ensure(1);
        return p != end;
    }
    // Keeps the bytes from p on, moved to the window's start, and fills the rest from the file.
    void refill();
};
