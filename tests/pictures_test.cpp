// The pictures themselves: the scripted walk over every screen at two sizes, each screen's frames
// hashed and held against the hashes stored here. A change to any picture fails it; a change meant
// to change a picture updates these values in the same commit, with the reason.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include "frameWalk.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"

namespace {

struct Stored {
    int w, h;
    std::uint64_t frames;           // every frame in order
    std::uint64_t perScreen[12];    // each screen's frames alone, by ScreenId
};

// The values on the platform they were taken on: classic SDL 1.2.15 and Debian 12's Roboto fonts.
// Elsewhere text edges differ by a step or two (sdl12-compat's blits, other glyph shapes).
constexpr SDL_version storedOn{1, 2, 15};
constexpr std::uint64_t storedFonts = 0xb907dbfb916bf310;
const Stored stored[] = {
    {640, 480, 0x9041a2f87c07207b,
     {0x0f5152ab08ab28f0, 0x8a4c52c508fb0507, 0xa7f55f5969525a7e, 0x5ec3207d65745ba1,
      0x7bed36cef4ffa904, 0x48138469ed382f2a, 0xc37d90ecd376f467, 0x4cdfe7bd90af4f93,
      0x71b54855f1ef0d9d, 0xcbf29ce484222325, 0x6b6702a8f4d23f7f, 0xe23e2b17e8750f7f}},
    {1023, 577, 0x99c395a213594f66,
     {0x4f170dc02c64d6ef, 0x32ddc0789c06f74e, 0x10a47607fcdbef77, 0xda53c46f641802cd,
      0x366a33fa7a979ea1, 0x2a9476a4751a6e3a, 0x8c8011d2a478a5ce, 0x29b2ac7bd9fdcf9a,
      0x0a5d3f3259621896, 0xcbf29ce484222325, 0xcdccb7c85ba55167, 0x72149e73827bb2c7}},
};

// The fonts' files, hashed, where the game looks for them or else in the project root.
std::uint64_t fontsHash()
{
    std::uint64_t h = frame_walk::fnvOffset;
    for (const FontSlot slot : {FontSlot::Small, FontSlot::Highlight}) {
        const std::string here = fontPath(slot);
        const std::uint64_t file = frame_walk::fileHash(testing_support::exists(here) ? here : TARKONYA_SOURCE_DIR "/" + here);
        frame_walk::mix(h, &file, sizeof file);
    }
    return h;
}

// Starts the walk over every screen at w x h in a child process, in a scratch directory of its own,
// which writes what it saw to out.
pid_t startWalk(int w, int h, std::FILE* out)
{
    std::fflush(out);
    const pid_t child = fork();
    if (child != 0) return child;
    if (!testing_support::reopenFontsInChild()) _exit(1);
    char dir[] = "/tmp/tarkonya-picturesXXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) _exit(1);
    frame_walk::emptyScratch();
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    frame_walk::Seen walked;
    frame_walk::Walk walk(screen, walked);
    frame_walk::startShell(screen, walk.keys, 20261221);
    frame_walk::runClock = 1800000000;   // a save's age is 0 s, as in the quick walk of frame_hash
    walk.walk();
    frame_walk::emptyScratch();
    rmdir("saves");
    const bool written = std::fwrite(&walked, sizeof walked, 1, out) == 1 && std::fflush(out) == 0;
    _exit(written && chdir("/") == 0 && rmdir(dir) == 0 ? 0 : 1);
}

// What the walk saw, once its child has ended.
frame_walk::Seen finishWalk(pid_t child, std::FILE* in)
{
    int status = 0;
    waitpid(child, &status, 0);
    std::rewind(in);
    frame_walk::Seen seen;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::fread(&seen, sizeof seen, 1, in) != 1) {
        ADD_FAILURE() << "the walk ended with status " << status;
    }
    std::fclose(in);
    return seen;
}

std::string hex(std::uint64_t v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016llx", static_cast<unsigned long long>(v));
    return buffer;
}

}  // namespace

TEST(Pictures, EveryScreenAtTwoSizesDrawsTheStoredFrames)
{
    testing_support::startDummyVideo();
    ASSERT_TRUE(testing_support::openFontsOnce());
    const SDL_version* linked = SDL_Linked_Version();
    if (linked->major != storedOn.major || linked->minor != storedOn.minor || linked->patch != storedOn.patch ||
        fontsHash() != storedFonts) {
        GTEST_SKIP() << "the pictures were stored on SDL 1.2.15 with fonts " << hex(storedFonts) << "; this is SDL "
                     << int(linked->major) << "." << int(linked->minor) << "." << int(linked->patch) << " with fonts "
                     << hex(fontsHash());
    }
    std::FILE* outs[std::size(stored)];
    pid_t walks[std::size(stored)];
    for (std::size_t n = 0; n < std::size(stored); ++n) {   // side by side
        outs[n] = std::tmpfile();
        ASSERT_NE(outs[n], nullptr);
        walks[n] = startWalk(stored[n].w, stored[n].h, outs[n]);
    }
    for (std::size_t n = 0; n < std::size(stored); ++n) {
        const Stored& s = stored[n];
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const frame_walk::Seen seen = finishWalk(walks[n], outs[n]);
        std::ostringstream now;   // the values as they are now, to be stored when a change is meant
        now << "{" << s.w << ", " << s.h << ", " << hex(seen.frames) << ",\n {";
        for (int screen = 0; screen < 12; ++screen) {
            now << (screen == 0 ? "" : screen % 4 == 0 ? ",\n  " : ", ") << hex(seen.perScreen[screen]);
        }
        now << "}},";
        EXPECT_EQ(seen.frames, s.frames) << now.str();
        for (int screen = 0; screen < 12; ++screen) {
            EXPECT_EQ(seen.perScreen[screen], s.perScreen[screen]) << "screen " << screen;
        }
    }
}
