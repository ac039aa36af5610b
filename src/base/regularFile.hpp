#pragma once
// Opening the player's files (fonts, saves, the leaderboard) by path without ever waiting on them.
#include <cstdio>
#include <sys/types.h>

// Opens path with open()'s flags and mode if it is a regular file, and returns its descriptor, or -1.
// A FIFO, a device or a directory of that name is refused at once, never waited on. present, when
// given, tells whether the path opened at all (false: missing or not allowed).
int openRegularFd(const char* path, int flags, mode_t mode = 0, bool* present = nullptr);
// Opens path for reading as a stream if it is a regular file, as openRegularFd refuses the rest.
std::FILE* openRegularFile(const char* path, bool* present = nullptr);
