#pragma once
// Shared fixtures: an off-screen screen surface, the fonts, and the dummy video driver.
#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h>
#include "base/display.hpp"
#include "render/box.hpp"
#include "ui/text.hpp"

namespace testing_support {

// Starts SDL's video subsystem on the dummy driver once per process (key names need it).
inline void startDummyVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
    }
}

// Opens the four fonts; true when all opened. The game looks for them in the working directory;
// tests started anywhere else (the build tree, by hand) take them from the project root.
inline bool openFontsHereOrFromRoot()
{
    const char* failed = nullptr;
    if (initFonts(&failed)) return true;
    std::vector<char> here(4096);
    if (getcwd(here.data(), here.size()) == nullptr || chdir(TARKONYA_SOURCE_DIR) != 0) return false;
    const bool fromRoot = initFonts(&failed);   // an open font keeps its file, whatever the directory
    return chdir(here.data()) == 0 && fromRoot;
}

// In a child process just forked, opens the fonts anew: the parent's share their files' offsets with
// every other child, and glyphs read by two processes at once come out torn.
inline bool reopenFontsInChild()
{
    closeFonts();
    return openFontsHereOrFromRoot();
}

// Opens the four fonts once per process; true when all opened.
inline bool openFontsOnce()
{
    static bool opened = openFontsHereOrFromRoot();
    return opened;
}

// A 32-bit ARGB surface of the given size.
inline SDL_Surface* makeSurface(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}

// A file name of this test process's own: ctest runs test cases side by side in one directory.
inline std::string processFileName(const std::string& stem, const std::string& extension)
{
    return stem + "_" + std::to_string(getpid()) + extension;
}

// The whole content of a file ("" when it cannot be read).
inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces a file's content with bytes.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Whether a file (or directory) exists.
inline bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// What can stand where the game looks for a file without being one.
enum class SpecialFile { Fifo, Directory };

inline const char* specialFileName(SpecialFile kind) { return kind == SpecialFile::Fifo ? "FIFO" : "directory"; }

// Puts a FIFO or an empty directory at path (std::remove takes either away again).
inline bool makeSpecialFile(SpecialFile kind, const std::string& path)
{
    return kind == SpecialFile::Fifo ? mkfifo(path.c_str(), 0644) == 0 : mkdir(path.c_str(), 0755) == 0;
}

// Ends the test process if the code under it waits in a blocking open: a hang fails instead of stalling the run.
struct HangGuard {
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// Colour of pixel (x, y) of a 32-bit surface as 0xRRGGBB.
inline Uint32 pixelAt(SDL_Surface* surface, int x, int y)
{
    const Uint32 raw = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    Uint8 r, g, b;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

// How many pixels two surfaces of the same size and format differ in.
inline int differingPixels(SDL_Surface* a, SDL_Surface* b)
{
    int n = 0;
    for (int y = 0; y < a->h; ++y) {
        const Uint32* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const Uint32* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) n += ra[x] != rb[x];
    }
    return n;
}

// Fills the whole surface with one colour.
inline void fillSurface(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
}

// One drawText call seen through the text trace.
struct DrawnText {
    std::u16string s;
    int x, y;
    FontSlot slot;
};
inline std::vector<DrawnText> drawnTexts;

// A text trace that keeps every call in drawnTexts.
inline void recordDrawnText(const char16_t* s, int x, int y, FontSlot slot)
{
    drawnTexts.push_back({s, x, y, slot});
}

// One face handed to the face painter.
struct PaintedFace {
    Face face;
    int16_t xs[4];
    int16_t ys[4];
    Rgba colour;
};
inline std::vector<PaintedFace> paintedFaces;

// A face painter that keeps every face in paintedFaces instead of painting it.
inline void recordPaintedFace(Face face, const int16_t* xs, const int16_t* ys, Rgba colour)
{
    paintedFaces.push_back({face, {xs[0], xs[1], xs[2], xs[3]}, {ys[0], ys[1], ys[2], ys[3]}, colour});
}

}  // namespace testing_support

// A test whose screen is an off-screen 1000x800 surface (resized with useScreen).
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { useScreen(1000, 800); }
    void TearDown() override
    {
        display.screen = nullptr;
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    // Replaces the screen with a new off-screen surface of the given size, cleared to black.
    void useScreen(int width, int height)
    {
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        surface_ = testing_support::makeSurface(width, height);
        testing_support::fillSurface(surface_, 0, 0, 0);
        display.screen = surface_;
    }
    Uint32 pixel(int x, int y) const { return testing_support::pixelAt(surface_, x, y); }
    SDL_Surface* surface_ = nullptr;
};

// A screen test with the fonts open; the kept text surface is freed after each test.
class FontScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(testing_support::openFontsOnce()) << "fonts missing from resources/";
    }
    void TearDown() override
    {
        freeTextSurface();
        ScreenTest::TearDown();
    }
};

// A screen test that sees every drawText call in testing_support::drawnTexts.
class TracedTextTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        testing_support::drawnTexts.clear();
        text.trace = testing_support::recordDrawnText;
    }
    void TearDown() override
    {
        text.trace = nullptr;
        freeTextSurface();
        ScreenTest::TearDown();
    }
};
