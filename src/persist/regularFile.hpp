#pragma once
// Opening a save or the leaderboard for reading without ever waiting on the path.
#include <cstdio>

// Opens path for reading if it is a regular file. A FIFO, a device or a directory of that name is
// opened without blocking and refused, as unreadable. present, when given, tells whether the path
// opened at all (false: missing or not allowed).
std::FILE* openRegularFile(const char* path, bool* present = nullptr);
