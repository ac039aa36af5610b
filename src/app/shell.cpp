#include "app/shell.hpp"
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "app/displayLink.hpp"
#include "app/framePresent.hpp"
#include "app/menuBackdrop.hpp"
#include "app/platformStart.hpp"
#include "base/display.hpp"
#include "base/tick.hpp"
#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/scene.hpp"
#include "game/score.hpp"
#include "persist/leaderboard.hpp"
#include "persist/leaderboardScreen.hpp"
#include "persist/loadMenu.hpp"
#include "persist/saveFile.hpp"
#include "render/frameBands.hpp"
#include "render/particles.hpp"
#include "render/viewCache.hpp"
#include "ui/deathScreen.hpp"
#include "ui/helpScreen.hpp"
#include "ui/keyNames.hpp"
#include "ui/mainMenu.hpp"
#include "ui/nameEntry.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/pointer.hpp"
#include "ui/screenUnit.hpp"
#include "ui/settingsScreen.hpp"
#include "ui/text.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

Shell shell;

namespace {

// Set by a stop signal; the event loop then ends the game as if it had been quit.
volatile sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

// SIGINT, SIGTERM and SIGHUP end the game through its teardown, so the display and the pointer are
// given back. A signal the game was started with ignored (nohup, a background job) stays ignored.
// Installed before SDL starts, SDL leaves them alone instead of turning them into its quit event.
void installStopHandlers()
{
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous{};
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) sigaction(sig, &action, nullptr);
    }
    // Past a file-size limit a write then fails (EFBIG) and the save reports it, instead of the game dying.
    signal(SIGXFSZ, SIG_IGN);
}

// Whether the press's translated character is the one whose key name is "escape".
bool isEscapePress(const SDL_Event& event)
{
    return std::strcmp(keyNameForCharacter(event.key.keysym.unicode), "escape") == 0;
}

// What changes on the way besides the screen: the rows of the transition table name these.
void consumeClick() { shell.clickConsumed = true; }   // the press that opened the settings drags nothing
void showLeaderboard() { readLeaderboard(); }
void leaveLoadMenu() { forgetFailedLoad(); }
void resumePlay() { renderScoreText(); }            // the menus' texts replaced the score's surface
void pausePlay() { clearSaveNote(); }
void saveFromPause() { noteSave(saveGame(gameSettings)); }
void leavePlay() { resetMenuBackdrop(); }

void beginFade()
{
    startDeathFade();
    clearName();
}

// A stop signal ends the game whether the leaderboard takes the score or not.
void recordScore()
{
    appendLeaderboardEntry(enteredName(), scoreState.score);
}

void finishGame()
{
    scoreState.playerHit = false;
    resetMenuBackdrop();
}

// What Return or Escape on the name entry reports: the score recorded, and the name done; or the
// leaderboard could not take it and the entry says so, where Return tries again and Escape leaves
// without it.
ScreenEvent endNameEntry(bool escape)
{
    if (escape && nameEntry.recordFailed) return ScreenEvent::NameDone;
    return appendLeaderboardEntry(enteredName(), scoreState.score) ? ScreenEvent::NameDone : ScreenEvent::RecordFailed;
}

struct Transition {
    ScreenId from;
    ScreenEvent event;
    ScreenId to;
    void (*enter)();   // null: nothing but the screen changes
};

// Every transition of the screen flow. NewGame and StartLoaded prepare a game in their one tick.
// A stop signal ends the game on every screen; on the last two its row records the score first.
constexpr Transition transitions[] = {
    {ScreenId::MainMenu, ScreenEvent::NewGameChosen, ScreenId::NewGame, nullptr},
    {ScreenId::MainMenu, ScreenEvent::LoadChosen, ScreenId::LoadMenu, nullptr},
    {ScreenId::MainMenu, ScreenEvent::SettingsChosen, ScreenId::SettingsMenu, consumeClick},
    {ScreenId::MainMenu, ScreenEvent::LeaderboardChosen, ScreenId::LeaderboardScreen, showLeaderboard},
    {ScreenId::MainMenu, ScreenEvent::HelpChosen, ScreenId::HelpScreen, nullptr},
    {ScreenId::MainMenu, ScreenEvent::QuitChosen, ScreenId::Quit, nullptr},
    {ScreenId::MainMenu, ScreenEvent::EscapePressed, ScreenId::Quit, nullptr},

    {ScreenId::SettingsMenu, ScreenEvent::BackChosen, ScreenId::MainMenu, nullptr},
    {ScreenId::SettingsMenu, ScreenEvent::EscapePressed, ScreenId::MainMenu, nullptr},
    {ScreenId::HelpScreen, ScreenEvent::BackChosen, ScreenId::MainMenu, nullptr},
    {ScreenId::HelpScreen, ScreenEvent::EscapePressed, ScreenId::MainMenu, nullptr},
    {ScreenId::LeaderboardScreen, ScreenEvent::BackChosen, ScreenId::MainMenu, nullptr},
    {ScreenId::LeaderboardScreen, ScreenEvent::EscapePressed, ScreenId::MainMenu, nullptr},

    {ScreenId::LoadMenu, ScreenEvent::BackChosen, ScreenId::MainMenu, leaveLoadMenu},
    {ScreenId::LoadMenu, ScreenEvent::EscapePressed, ScreenId::MainMenu, leaveLoadMenu},
    {ScreenId::LoadMenu, ScreenEvent::SaveLoaded, ScreenId::StartLoaded, nullptr},

    {ScreenId::NewGame, ScreenEvent::GameReady, ScreenId::Playing, nullptr},
    {ScreenId::NewGame, ScreenEvent::EscapePressed, ScreenId::MainMenu, nullptr},
    {ScreenId::StartLoaded, ScreenEvent::GameReady, ScreenId::Playing, nullptr},
    {ScreenId::StartLoaded, ScreenEvent::EscapePressed, ScreenId::MainMenu, nullptr},

    {ScreenId::Playing, ScreenEvent::EscapePressed, ScreenId::PauseMenu, pausePlay},
    {ScreenId::Playing, ScreenEvent::PlayerHit, ScreenId::DeathFade, beginFade},

    {ScreenId::PauseMenu, ScreenEvent::ResumeChosen, ScreenId::Playing, resumePlay},
    {ScreenId::PauseMenu, ScreenEvent::EscapePressed, ScreenId::Playing, resumePlay},
    {ScreenId::PauseMenu, ScreenEvent::SaveChosen, ScreenId::PauseMenu, saveFromPause},
    {ScreenId::PauseMenu, ScreenEvent::LoadChosen, ScreenId::LoadMenu, leavePlay},
    {ScreenId::PauseMenu, ScreenEvent::MainMenuChosen, ScreenId::MainMenu, leavePlay},

    {ScreenId::DeathFade, ScreenEvent::FadeOver, ScreenId::NameEntry, nullptr},
    {ScreenId::DeathFade, ScreenEvent::EscapePressed, ScreenId::NameEntry, nullptr},
    {ScreenId::DeathFade, ScreenEvent::StopRequested, ScreenId::Quit, recordScore},

    {ScreenId::NameEntry, ScreenEvent::NameDone, ScreenId::MainMenu, finishGame},
    {ScreenId::NameEntry, ScreenEvent::RecordFailed, ScreenId::NameEntry, noteRecordFailed},
    {ScreenId::NameEntry, ScreenEvent::StopRequested, ScreenId::Quit, recordScore},
};

// The name entry's record lives here, with the ending that records the score on the leaderboard.
constexpr ScreenEvent nameEntryReports[] = {ScreenEvent::NameDone, ScreenEvent::RecordFailed};
const ScreenUnit nameEntryUnit{
    .step = [](const TickInput&) {
        stepNameEntry();
        return TickReport{};
    },
    .draw = [](const TickInput& in) { drawNameEntry(in.score); },
    .key = [](uint16_t unicode) { return editName(unicode) ? endNameEntry(false) : ScreenEvent::None; },
    .escape = [] { return endNameEntry(true); },   // ends the name as Return does
    .reports = nameEntryReports,
};

// Quit ends the loop before its first tick; it answers nothing.
const ScreenUnit quitUnit{};

// The record of every screen. A screen of ScreenId without one stops the build.
constexpr ScreenUnits screenUnits = [] {
    ScreenUnits units{};
    units.give(ScreenId::MainMenu, mainMenuUnit);
    units.give(ScreenId::SettingsMenu, settingsUnit);
    units.give(ScreenId::HelpScreen, helpUnit);
    units.give(ScreenId::PauseMenu, pauseMenuUnit);
    units.give(ScreenId::Playing, playingUnit);
    units.give(ScreenId::NameEntry, nameEntryUnit);
    units.give(ScreenId::DeathFade, deathFadeUnit);
    units.give(ScreenId::LeaderboardScreen, leaderboardUnit);
    units.give(ScreenId::LoadMenu, loadMenuUnit);
    units.give(ScreenId::Quit, quitUnit);
    units.give(ScreenId::NewGame, newGameUnit);
    units.give(ScreenId::StartLoaded, startLoadedUnit);
    return units;
}();
static_assert(everyScreenHasAUnit(screenUnits), "a screen of ScreenId has no record in screenUnits");

const ScreenUnit& currentUnit() { return *screenUnits.units[int(shell.currentScreen)]; }

// The frozen scene under the pause menu and the fade: a step of no time moves nothing, but a particle
// still on the ground (never drawn since the world was made) starts again at the top, as in every frame.
void drawBackdrop(Backdrop backdrop)
{
    switch (backdrop) {
    case Backdrop::None:
        break;
    case Backdrop::MenuParticles:
        stepMenuParticles(tickMs);
        break;
    case Backdrop::FrozenScene:
        stepSceneParticles(0);
        renderWorld();
        break;
    }
}

}  // namespace

int runGame()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    installStopHandlers();
    shell.cursor = initVideo();
    startTicks();
    // sdl12-compat fills through SDL 2, which streams whole cache lines and beats the game's own
    // fill at a whole screen; classic SDL's fill is the slower one.
    shell.clearThroughSdl = onSdl12Compat();
    // Nothing but the game paints its screens, which hold each frame until the next.
    frameBands.keepsFrames = true;
    shell.keyState = SDL_GetKeyState(nullptr);
    resetMenuBackdrop();
    shell.currentScreen = ScreenId::MainMenu;
    // The tick wakes the wait on every screen, so a stop signal is seen within a tick.
    // The whole-game benchmark reads how many ticks the loop keeps up with in play, on the main
    // menu and on the settings screen: every 50th on each is printed with its time, as it happens,
    // since a game that falls behind may drop the input that would end it.
    const bool printTicks = std::getenv("TARKONYA_TICK_COUNT") != nullptr;
    struct TickCount {
        ScreenId screen;
        const char* name;   // the line reads "NAME tick N at MS ms"
        Uint32 ticks;
    };
    TickCount tickCounts[] = {{ScreenId::Playing, "play", 0}, {ScreenId::MainMenu, "menu", 0},
                              {ScreenId::SettingsMenu, "settings", 0}};
    while (shell.currentScreen != ScreenId::Quit) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        SDL_WaitEvent(&event);
        if (stopRequested != 0) {
            onStopRequest();
            break;
        }
        if (printTicks && event.type == SDL_USEREVENT) {
            for (TickCount& count : tickCounts) {
                if (count.screen != shell.currentScreen || ++count.ticks % 50 != 0) continue;
                std::printf("%s tick %u at %u ms, sent %llu pixels\n", count.name, static_cast<unsigned>(count.ticks),
                            static_cast<unsigned>(SDL_GetTicks()), sentPixels());
                std::fflush(stdout);
            }
        }
        routeEvent(event);
    }
    teardown();
    return 0;
}

SDL_Cursor* initVideo()
{
    openFullscreen();
    SDL_WM_SetCaption("Tarkonya", "Dovrenka: Tarkonya");
    // An all-zero mask makes the system pointer invisible; the game draws its own.
    Uint8 data[128] = {0};
    Uint8 mask[128] = {0};
    SDL_Cursor* cursor = SDL_CreateCursor(data, mask, 32, 32, 0, 0);
    SDL_SetCursor(cursor);
    const char* failedPath = nullptr;
    if (!initFonts(&failedPath)) {
        // Without text the game cannot be played.
        std::fprintf(stderr, "Nem sikerult megnyitni a betutipust: %s\n", failedPath != nullptr ? failedPath : "");
        closeFonts();
        SDL_FreeCursor(cursor);
        SDL_Quit();   // gives the display its mode back
        std::exit(1);
    }
    SDL_WM_GrabInput(static_cast<SDL_GrabMode>(2));   // SDL_GRAB_FULLSCREEN
    return cursor;
}

void routeEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (isEscapePress(event)) {
            onEscape();
        } else {
            onKey(event);
        }
        break;
    case SDL_MOUSEMOTION:
        display.mouseX = event.motion.x;
        display.mouseY = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            onClick();
            shell.leftHeld = true;
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            shell.rightHeld = true;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_RIGHT) {
            shell.rightHeld = false;
        } else if (event.button.button == SDL_BUTTON_LEFT) {
            shell.clickConsumed = false;
            shell.leftHeld = false;
        }
        break;
    case SDL_USEREVENT: {
        if (display.screen == nullptr) break;
        // For the frame, the screen may be the window's own framebuffer; every frame is drawn whole.
        SDL_Surface* const video = display.screen;
        display.screen = beginFrame(video);
        // The play and the menus drawn over the clear alone record their clear and everything drawn
        // over it, the pointer last, and paint it at the end of the tick, writing only what changes.
        if (currentUnit().clear == FrameClear::Bands) {
            beginFrameBands(display.screen);
            paintRectangle(display.screen, 0, display.screen->w - 1, 0, display.screen->h - 1, display.backgroundColour);
        } else {
            clearScreen(display.backgroundColour);
        }
        onTick(shell.leftHeld, shell.rightHeld, shell.clickConsumed);
        presentFrame(video);
        display.screen = video;
        break;
    }
    case SDL_QUIT:
        // A closed window changes nothing, the game ends only from its main menu; but once the
        // display is gone, nothing could show the game any more.
        if (displayLost()) endWithLostDisplay();
        break;
    case SDL_VIDEOEXPOSE:
    case SDL_VIDEORESIZE:
    case SDL_ACTIVEEVENT:
        // Uncovered, restored or resized, the window may no longer show the last frames.
        framesLost();
        break;
    default:
        break;
    }
}

void clearScreen(Uint32 pixel)
{
    if (display.screen == nullptr) return;
    clearAtOnce(display.screen, pixel, shell.clearThroughSdl);
}

void followEvent(ScreenEvent event)
{
    for (const Transition& row : transitions) {
        if (row.from != shell.currentScreen || row.event != event) continue;
        shell.currentScreen = row.to;
        if (row.enter != nullptr) row.enter();
        return;
    }
}

ScreenId nextScreen(ScreenId screen, ScreenEvent event)
{
    for (const Transition& row : transitions)
        if (row.from == screen && row.event == event) return row.to;
    return ScreenId::Count;
}

const ScreenUnit& screenUnit(ScreenId screen)
{
    return *screenUnits.units[int(screen)];
}

void onTick(bool leftHeld, bool rightHeld, bool clickConsumed)
{
    const ScreenUnit& unit = currentUnit();
    const TickInput input{rightHeld, shell.keyState, scoreState.score};
    drawBackdrop(unit.backdrop);
    const TickReport report = unit.step != nullptr ? unit.step(input) : TickReport{};
    if (unit.draw != nullptr) unit.draw(input);
    if (unit.held != nullptr && leftHeld && !clickConsumed) unit.held();
    if (!scoreState.playerHit) drawPointer(report.slow);
    paintFrameBands();   // the frame recorded since its clear
    followEvent(report.event);
}

void onClick()
{
    const ScreenUnit& unit = currentUnit();
    if (unit.click != nullptr) followEvent(unit.click());
}

void onEscape()
{
    const ScreenUnit& unit = currentUnit();
    followEvent(unit.escape != nullptr ? unit.escape() : ScreenEvent::EscapePressed);
}

void onKey(const SDL_Event& event)
{
    const ScreenUnit& unit = currentUnit();
    if (unit.key != nullptr) followEvent(unit.key(event.key.keysym.unicode));
}

void onStopRequest()
{
    followEvent(ScreenEvent::StopRequested);
}

void teardown()
{
    freeMobiles();
    freeColumnPalettes();
    freeWorldGrid();
    freeViewCache();
    freeParticles();
    freeTextSurface();
    closeFonts();
    stopTicks();
    if (shell.cursor != nullptr) SDL_FreeCursor(shell.cursor);
    shell.cursor = nullptr;
    closeFramePresent();
    closeFrameBands();
    SDL_Quit();
}
