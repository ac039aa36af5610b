// The frame-hash run: a fixed-seed walk through every screen on a 640x480 off-screen surface,
// driven by synthetic events through the shell as a player would, hashing every frame drawn and
// the leaderboard file written at the end. A change meant to keep the pictures prints the same
// two hashes before and after it.
// Usage (from the project root, where the fonts are): frame_hash SCRATCH_DIR
// The run saves and writes its leaderboard in SCRATCH_DIR, which it empties of both first.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/menuBackdrop.hpp"
#include "app/shell.hpp"
#include "base/display.hpp"
#include "persist/saveFile.hpp"
#include "render/frameBands.hpp"
#include "ui/mainMenu.hpp"
#include "ui/menu.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/text.hpp"
#include "world/settings.hpp"

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr std::uint64_t fnvOffset = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

struct Run {
    std::uint64_t frames = fnvOffset;   // every frame's rows, in order
    int frameCount = 0;
    int perScreen[16] = {};
    Uint8 keys[SDLK_LAST] = {};
};
Run run;

void mix(std::uint64_t& hash, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * fnvPrime;
}

SDL_Event blank(Uint8 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// One tick through the shell, then the frame it drew into the hash.
void tick()
{
    const int screen = static_cast<int>(shell.currentScreen);
    routeEvent(blank(SDL_USEREVENT));
    SDL_Surface* s = display.screen;
    for (int y = 0; y < s->h; ++y) mix(run.frames, static_cast<const Uint8*>(s->pixels) + y * s->pitch, s->w * 4u);
    ++run.frameCount;
    ++run.perScreen[screen & 15];
}

void ticks(int n)
{
    for (int i = 0; i < n; ++i) tick();
}

void moveTo(int x, int y)
{
    SDL_Event e = blank(SDL_MOUSEMOTION);
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    routeEvent(e);
}

void button(Uint8 type, Uint8 which)
{
    SDL_Event e = blank(type);
    e.button.button = which;
    routeEvent(e);
}

// A left click at percent (px, py) of the screen, with a frame between moving and pressing.
void clickPercent(int px, int py)
{
    moveTo(width * px / 100, height * py / 100);
    tick();
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    tick();
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    tick();
}

void clickItem(const MenuItem& item) { clickPercent(item.target.cx, item.target.cy); }

void press(SDLKey sym, Uint16 unicode)
{
    SDL_Event e = blank(SDL_KEYDOWN);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    routeEvent(e);
}

void escape()
{
    press(SDLK_ESCAPE, 27);
    tick();
}

// Holds key for n ticks.
void hold(SDLKey key, int n)
{
    run.keys[key] = 1;
    ticks(n);
    run.keys[key] = 0;
}

std::uint64_t fileHash(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint64_t hash = fnvOffset;
    mix(hash, bytes.data(), bytes.size());
    return hash;
}

// The walk: every screen, play with every action, a save and its load, a death and a name.
void walk()
{
    const auto& mainItems = mainMenuItems;
    ticks(40);   // the main menu
    clickItem(mainItems[2]);   // settings: drag the first slider to the left and back
    ticks(10);
    moveTo(width / 2, height * 30 / 100);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    for (int x = width / 2; x > width / 4; x -= 8) {
        moveTo(x, height * 30 / 100);
        tick();
    }
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    gameSettings = GameSettings{};   // play in the default world, whatever the slider gave
    gameSettings.enemyInterval = 1500;
    ticks(10);
    escape();
    clickItem(mainItems[4]);   // help
    ticks(30);
    escape();
    clickItem(mainItems[3]);   // leaderboard, still empty
    ticks(20);
    escape();

    clickItem(mainItems[0]);   // a new game: run, jump, shoot, slow time
    ticks(120);
    hold(SDLK_d, 120);
    run.keys[SDLK_d] = 1;
    hold(SDLK_w, 30);
    run.keys[SDLK_d] = 0;
    hold(SDLK_a, 60);
    for (int i = 0; i < 5; ++i) clickPercent(70 - 10 * i, 40);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    hold(SDLK_d, 60);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    escape();   // pause, save, resume
    ticks(20);
    clickItem(pauseMenuItems[1]);
    ticks(20);
    escape();
    hold(SDLK_d, 40);
    escape();   // pause and leave for the main menu
    clickItem(pauseMenuItems[3]);
    ticks(20);

    clickItem(mainItems[1]);   // the load menu: the save just made
    ticks(30);
    clickPercent(50, 10);
    // Play the loaded game, standing still until an enemy ends it.
    for (int i = 0; i < 3000 && shell.currentScreen != ScreenId::DeathFade; ++i) tick();
    for (int i = 0; i < 400 && shell.currentScreen == ScreenId::DeathFade; ++i) tick();
    ticks(30);   // name entry: a name, a wrong key, a deletion, and done
    const char* name = "Teszt";
    for (const char* c = name; *c != '\0'; ++c) {
        press(static_cast<SDLKey>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c), static_cast<Uint16>(*c));
        ticks(3);
    }
    press(SDLK_BACKSPACE, 8);
    ticks(3);
    press(SDLK_RETURN, 13);
    ticks(20);
    clickItem(mainItems[3]);   // the leaderboard with the score
    ticks(30);
    escape();
    ticks(10);
}

}  // namespace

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
    mkdir("saves", 0755);
    for (int n = 0; n < saveSlotCount; ++n) deleteSave(n);
    std::remove("rang.lst");

    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    display.screen = screen;
    display.backgroundColour = SDL_MapRGB(screen->format, 40, 0, 0);
    shell.keyState = run.keys;
    frameBands.keepsFrames = true;   // as on the game's own screen: each frame is painted over the last
    std::srand(20261221);
    resetMenuBackdrop();
    shell.currentScreen = ScreenId::MainMenu;
    walk();

    std::printf("frames %d:", run.frameCount);
    for (int s = 0; s < 16; ++s) {
        if (run.perScreen[s] != 0) std::printf(" %d:%d", s, run.perScreen[s]);
    }
    std::printf("\nframes %016llx\nrang.lst %016llx\n", static_cast<unsigned long long>(run.frames),
                static_cast<unsigned long long>(fileHash("rang.lst")));
    return 0;
}
