// The frame-hash run: the fixed-seed walk through every screen (tests/frameWalk.hpp) on a 640x480
// off-screen surface, hashing every frame drawn and the leaderboard file written at the end. A
// change meant to keep the pictures prints the same two hashes before and after it.
// Usage (from the project root, where the fonts are): frame_hash SCRATCH_DIR
// The run saves and writes its leaderboard in SCRATCH_DIR, which it empties of both first.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frameWalk.hpp"
#include "ui/text.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame_hash SCRATCH_DIR\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const char* failed = nullptr;
    if (!initFonts(&failed)) {
        std::fprintf(stderr, "frame_hash: cannot open %s; run it from the project root\n", failed ? failed : "the fonts");
        return 1;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    frame_walk::emptyScratch();

    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    frame_walk::Seen seen;
    frame_walk::Walk walk(screen, seen);
    frame_walk::startShell(screen, walk.keys, 20261221);
    walk.walk();

    std::printf("frames %d:", seen.frameCount);
    for (int s = 0; s < 16; ++s) {
        if (seen.screenFrames[s] != 0) std::printf(" %d:%d", s, seen.screenFrames[s]);
    }
    std::printf("\nframes %016llx\nrang.lst %016llx\n", static_cast<unsigned long long>(seen.frames),
                static_cast<unsigned long long>(frame_walk::fileHash("rang.lst")));
    return 0;
}
