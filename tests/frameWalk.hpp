#pragma once
// The scripted walk through every screen, driven by synthetic events through the shell as a player
// would: menus, a slider dragged, play with every action, a save and its load, a death, a name typed,
// the leaderboard. frame_hash prints its hashes; the picture test keeps them.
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
#include "world/settings.hpp"

namespace frame_walk {

// The wall clock the tests' walks run on (tests/runClock.cpp), so that the load menu's ages of the
// saves come out the same in every run; -1, the system's. frame_hash runs on the system's.
inline long long runClock = -1;

constexpr std::uint64_t fnvOffset = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

inline void mix(std::uint64_t& hash, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * fnvPrime;
}

// The hash of a frame's pixels, row by row (not the bytes past them).
inline std::uint64_t frameHash(const SDL_Surface* s, std::uint64_t hash = fnvOffset)
{
    for (int y = 0; y < s->h; ++y) mix(hash, static_cast<const Uint8*>(s->pixels) + y * s->pitch, s->w * 4u);
    return hash;
}

inline std::uint64_t fileHash(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint64_t hash = fnvOffset;
    mix(hash, bytes.data(), bytes.size());
    return hash;
}

inline SDL_Event blank(Uint8 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// What a walk saw: every frame's rows in order, and each screen's frames alone.
struct Seen {
    std::uint64_t frames = fnvOffset;
    std::uint64_t perScreen[16];
    int frameCount = 0;
    int screenFrames[16] = {};
    Seen()
    {
        for (auto& h : perScreen) h = fnvOffset;
    }
};

// A walk over a width x height screen, which the shell draws on; frames go into seen.
class Walk {
public:
    Walk(SDL_Surface* screen, Seen& seen) : seen_(seen), width_(screen->w), height_(screen->h) {}
    Uint8 keys[SDLK_LAST] = {};

    // One tick through the shell, then the frame it drew into the hashes.
    void tick()
    {
        const int screen = static_cast<int>(shell.currentScreen) & 15;
        routeEvent(blank(SDL_USEREVENT));
        const SDL_Surface* s = display.screen;
        seen_.frames = frameHash(s, seen_.frames);
        seen_.perScreen[screen] = frameHash(s, seen_.perScreen[screen]);
        ++seen_.frameCount;
        ++seen_.screenFrames[screen];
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
        moveTo(width_ * px / 100, height_ * py / 100);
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
        keys[key] = 1;
        ticks(n);
        keys[key] = 0;
    }

    // The walk: every screen, play with every action, a save and its load, a death and a name.
    void walk()
    {
        const auto& mainItems = mainMenuItems;
        ticks(40);   // the main menu
        clickItem(mainItems[2]);   // settings: drag the first slider to the left and back
        ticks(10);
        moveTo(width_ / 2, height_ * 30 / 100);
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        for (int x = width_ / 2; x > width_ / 4; x -= 8) {
            moveTo(x, height_ * 30 / 100);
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
        keys[SDLK_d] = 1;
        hold(SDLK_w, 30);
        keys[SDLK_d] = 0;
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

private:
    Seen& seen_;
    int width_, height_;
};

// Empties the saves and the leaderboard of the working directory, where a walk writes them.
inline void emptyScratch()
{
    mkdir("saves", 0755);
    for (int n = 0; n < saveSlotCount; ++n) deleteSave(n);
    std::remove("rang.lst");
}

// Sets the shell up as the game starts it, on screen (the fonts open), with the walk's keys and seed.
inline void startShell(SDL_Surface* screen, Uint8* keys, unsigned seed)
{
    display.screen = screen;
    display.backgroundColour = SDL_MapRGB(screen->format, 40, 0, 0);
    display.mouseX = display.mouseY = 0;
    shell.keyState = keys;
    shell.leftHeld = shell.rightHeld = shell.clickConsumed = false;
    frameBands.keepsFrames = true;   // as on the game's own screen: each frame is painted over the last
    forgetFrames();
    gameSettings = GameSettings{};
    std::srand(seed);
    resetMenuBackdrop();
    shell.currentScreen = ScreenId::MainMenu;
}

}  // namespace frame_walk
