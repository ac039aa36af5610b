#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "app/menuBackdrop.hpp"
#include "app/platformStart.hpp"
#include "app/shell.hpp"
#include "app/tickSchedule.hpp"
#include "game/score.hpp"
#include "persist/leaderboardScreen.hpp"
#include "persist/saveFile.hpp"
#include "render/frameBands.hpp"
#include "testSupport.hpp"
#include "ui/helpScreen.hpp"
#include "ui/mainMenu.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/pointer.hpp"
#include "ui/screenUnit.hpp"
#include "ui/settingsScreen.hpp"
#include "ui/text.hpp"
#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "render/particles.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

namespace {

// The symbol defaults to unknown, so a caller can send a bare translated character and show that
// it is enough by itself.
SDL_Event keyPress(Uint16 unicode, SDLKey sym = SDLK_UNKNOWN)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

// SDL 1.2 keeps motion coordinates in unsigned 16-bit fields, hence the casts; a negative argument
// would wrap to a large position.
SDL_Event motion(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

// A button event; its own coordinates are deliberately elsewhere than the pointer.
SDL_Event button(Uint8 type, Uint8 which, int x = 7, int y = 7)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.type = type;
    e.button.button = which;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

// For events whose type is all that matters here, above all SDL_USEREVENT, which makes the shell
// run one tick.
SDL_Event ofType(Uint8 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

// The shell on an off-screen 1000x800 screen, at the main menu with nothing held.
// (A fixture named after the module would clash with the shell's own record.)
class Flow {
public:
    // Points display.screen at surface_, so that what routeEvent draws can be read back through
    // pixel. The background (40, 0, 0) reappears as 0x280000 in the pixel checks, since 40 is
    // 0x28.
    Flow()
    {
        testing_support::startDummyVideo();
        surface_ = testing_support::makeSurface(1000, 800);
        testing_support::fillSurface(surface_, 0, 0, 0);
        display.screen = surface_;
        shell.currentScreen = ScreenId::MainMenu;
        display.mouseX = 0;
        display.mouseY = 0;
        shell.leftHeld = shell.rightHeld = shell.clickConsumed = false;
        display.backgroundColour = SDL_MapRGB(surface_->format, 40, 0, 0);
        scoreState.playerHit = false;
        pauseMenu = PauseMenu{};
    }
    // The globals outlive the object: display.screen is cleared before the surface it points at is
    // freed, and the screen returns to the main menu for the next test.
    ~Flow()
    {
        scoreState.playerHit = false;
        freeTextSurface();
        display.screen = nullptr;
        SDL_FreeSurface(surface_);
        shell.currentScreen = ScreenId::MainMenu;
    }
    Uint32 pixel(int x, int y) const { return testing_support::pixelAt(surface_, x, y); }
    SDL_Surface* surface_ = nullptr;
};

void route(const SDL_Event& e)
{
    routeEvent(e);
}

// The motion has to come first, because a press is tested at the last motion position and not at
// the button event's own. The release ends the press, so neither leftHeld nor clickConsumed
// carries over into the next click.
void clickAt(int x, int y)
{
    route(motion(x, y));
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    route(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
}

void escape()
{
    route(keyPress(27, SDLK_ESCAPE));
}

// Gives back what a test's game allocated, and the settings it started with.
void endGame(const GameSettings& savedSettings)
{
    gameSettings = savedSettings;
    freeMobiles();
    freeColumnPalettes();
    freeWorldGrid();
    freeParticles();
}

// The pixel row of main menu item k's centre on the 1000x800 screen.
int itemY(int k)
{
    return mainMenuItems[k].target.cy * 8;
}

}  // namespace

TEST(Shell, EscapeOnTheMainMenuQuits)
{
    Flow flow;
    escape();
    EXPECT_EQ(shell.currentScreen, ScreenId::Quit);
}

TEST(Shell, OnlyTheEscapeCharacterCountsAsEscape)
{
    Flow flow;
    // Keys are told apart by their translated character: a press without one is no Escape.
    route(keyPress(0, SDLK_ESCAPE));
    route(keyPress('a', SDLK_a));
    route(keyPress(336));    // "Ő", beyond the key-name table
    route(keyPress(65535));
    route(keyPress(13, SDLK_RETURN));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    // The same character without any key symbol does quit, so the symbol plays no part in the
    // decision.
    route(keyPress(27));
    EXPECT_EQ(shell.currentScreen, ScreenId::Quit);
}

TEST(Shell, MainMenuItemsLeadToTheirScreens)
{
    Flow flow;
    const ScreenId targets[6] = {ScreenId::NewGame,           ScreenId::LoadMenu,   ScreenId::SettingsMenu,
                                 ScreenId::LeaderboardScreen, ScreenId::HelpScreen, ScreenId::Quit};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        shell.currentScreen = ScreenId::MainMenu;
        clickAt(500, itemY(k));
        EXPECT_EQ(shell.currentScreen, targets[k]);
    }
}

TEST(Shell, ClicksOutsideTheItemsDoNothing)
{
    Flow flow;
    // Between the first two items, on the first one's lower edge, on the left and right edges, above all.
    const ClickTarget first = mainMenuItems[0].target;
    const ClickTarget last = mainMenuItems[5].target;
    const int gapY = ((first.cy + first.hh) * 8 + (mainMenuItems[1].target.cy - mainMenuItems[1].target.hh) * 8) / 2;
    ASSERT_GT(gapY, (first.cy + first.hh) * 8);
    for (auto [x, y] : {std::pair{500, gapY}, {500, (first.cy + first.hh) * 8}, {(first.cx - first.hw) * 10, itemY(0)},
                        {(last.cx + last.hw) * 10, itemY(5)}, {500, 100}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        clickAt(x, y);
        EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    }
}

TEST(Shell, AClickIsTestedAtTheLastMotionPosition)
{
    Flow flow;
    // Before any motion the pointer is (0, 0), whatever the button event says.
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, itemY(5)));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    route(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, itemY(5)));

    route(motion(500, itemY(0)));
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, itemY(5)));
    EXPECT_EQ(shell.currentScreen, ScreenId::NewGame);
    EXPECT_EQ(display.mouseX, 500);
    EXPECT_EQ(display.mouseY, itemY(0));
}

TEST(Shell, OtherButtonsAndTheQuitRequestChangeNothing)
{
    Flow flow;
    route(motion(500, itemY(5)));   // over "Kilépés"
    for (Uint8 which : {Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_WHEELUP), Uint8(SDL_BUTTON_WHEELDOWN)}) {
        SCOPED_TRACE(int(which));
        route(button(SDL_MOUSEBUTTONDOWN, which));
        EXPECT_FALSE(shell.leftHeld);
        EXPECT_FALSE(shell.rightHeld);
        route(button(SDL_MOUSEBUTTONUP, which));
    }
    route(ofType(SDL_QUIT));
    route(ofType(SDL_ACTIVEEVENT));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_FALSE(shell.clickConsumed);
}

TEST(Shell, ButtonsAreTrackedAndTheSettingsPressIsConsumed)
{
    Flow flow;
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(shell.rightHeld);
    route(motion(500, itemY(2)));
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(shell.currentScreen, ScreenId::SettingsMenu);
    EXPECT_TRUE(shell.leftHeld);
    EXPECT_TRUE(shell.clickConsumed);
    // Releasing the right button leaves the left alone, and the other way round.
    route(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(shell.rightHeld);
    EXPECT_TRUE(shell.leftHeld);
    EXPECT_TRUE(shell.clickConsumed);
    route(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(shell.leftHeld);
    EXPECT_FALSE(shell.clickConsumed);
    // A new press on the settings screen is not consumed.
    route(motion(500, 300));
    route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(shell.leftHeld);
    EXPECT_FALSE(shell.clickConsumed);
    EXPECT_EQ(shell.currentScreen, ScreenId::SettingsMenu);
}

TEST(Shell, EscapeFollowsTheScreenFlow)
{
    Flow flow;
    struct Case {
        ScreenId from;
        bool hit;
        ScreenId to;
    };
    // Besides the way back from each screen, the table holds the two cases where Escape must
    // change nothing: a player already hit but still on the Playing screen, and a shell that is
    // already quitting.
    const Case cases[] = {
        {ScreenId::SettingsMenu, false, ScreenId::MainMenu},
        {ScreenId::HelpScreen, false, ScreenId::MainMenu},
        {ScreenId::LeaderboardScreen, false, ScreenId::MainMenu},
        {ScreenId::LoadMenu, false, ScreenId::MainMenu},
        {ScreenId::NewGame, false, ScreenId::MainMenu},
        {ScreenId::StartLoaded, false, ScreenId::MainMenu},
        {ScreenId::PauseMenu, false, ScreenId::Playing},
        {ScreenId::Playing, false, ScreenId::PauseMenu},
        {ScreenId::Playing, true, ScreenId::Playing},   // hit, not yet noticed by the tick
        {ScreenId::DeathFade, true, ScreenId::NameEntry},
        {ScreenId::Quit, false, ScreenId::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        shell.currentScreen = c.from;
        scoreState.playerHit = c.hit;
        // Both flags are set beforehand, so the check after entering the pause menu passes only if
        // opening it clears the messages of an earlier save.
        pauseMenu.justSaved = pauseMenu.saveFailed = true;
        escape();
        EXPECT_EQ(shell.currentScreen, c.to);
        if (c.to == ScreenId::PauseMenu) {
            EXPECT_FALSE(pauseMenu.justSaved);
            EXPECT_FALSE(pauseMenu.saveFailed);
        }
    }
}

TEST(Shell, BackButtonsReturnToTheMainMenu)
{
    Flow flow;
    for (ScreenId from : {ScreenId::SettingsMenu, ScreenId::HelpScreen, ScreenId::LeaderboardScreen}) {
        SCOPED_TRACE(static_cast<int>(from));
        shell.currentScreen = from;
        clickAt(500, (backButton.target.cy + backButton.target.hh) * 8);   // the lower edge of "Visszalépés"
        EXPECT_EQ(shell.currentScreen, from);
        clickAt(500, backButton.target.cy * 8);
        EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    }
}

TEST(Shell, PlayingClicksShootUntilThePlayerIsHit)
{
    Flow flow;
    // The list must be empty at the start, or the null check after the ignored click would say
    // nothing about that click.
    freeMobiles();
    shell.currentScreen = ScreenId::Playing;
    scoreState.score = 5;
    // Hit but not yet noticed by the tick: the click is ignored.
    scoreState.playerHit = true;
    clickAt(500, 400);
    EXPECT_EQ(scoreState.score, 5);
    EXPECT_EQ(mobileList.mobiles, nullptr);
    scoreState.playerHit = false;
    clickAt(500, 400);
    // A shot costs one point, 5 to 4, and leaves a mobile in the list.
    EXPECT_EQ(scoreState.score, 4);
    EXPECT_NE(mobileList.mobiles, nullptr);
    EXPECT_EQ(shell.currentScreen, ScreenId::Playing);
    freeMobiles();
    scoreState.score = 0;
}

TEST(Shell, TransientScreensAndTheFadeIgnoreClicks)
{
    Flow flow;
    for (ScreenId from : {ScreenId::NewGame, ScreenId::StartLoaded, ScreenId::DeathFade, ScreenId::NameEntry}) {
        SCOPED_TRACE(static_cast<int>(from));
        shell.currentScreen = from;
        for (const MenuItem& item : mainMenuItems) clickAt(500, item.target.cy * 8);
        EXPECT_EQ(shell.currentScreen, from);
    }
}

TEST(Shell, PauseMenuItemsResumeOrLeave)
{
    Flow flow;
    struct Case {
        int y;
        ScreenId to;
    };
    // Each item's centre, and the gap between the first two, on this 800-row screen.
    auto centre = [](int k) { return pauseMenuItems[k].target.cy * 8; };
    const int gapY = (pauseMenuItems[0].target.cy + pauseMenuItems[0].target.hh) * 8 + 4;
    ASSERT_LT(gapY, (pauseMenuItems[1].target.cy - pauseMenuItems[1].target.hh) * 8);
    for (const Case c : {Case{centre(0), ScreenId::Playing}, Case{centre(2), ScreenId::LoadMenu},
                         Case{centre(3), ScreenId::MainMenu}, Case{gapY, ScreenId::PauseMenu},
                         Case{100, ScreenId::PauseMenu}}) {
        SCOPED_TRACE(c.y);
        shell.currentScreen = ScreenId::PauseMenu;
        clickAt(500, c.y);
        EXPECT_EQ(shell.currentScreen, c.to);
    }
}

TEST(Shell, TheSaveItemReportsWhetherTheSaveWasWritten)
{
    Flow flow;
    const GameSettings savedSettings = gameSettings;
    gameSettings.worldWidth = 10;
    gameSettings.worldHeight = 20;
    newGame(gameSettings);
    const char* directory = saveSlots.saveDirectory;
    ::mkdir("shell-test-saves", 0755);

    struct Case {
        const char* directory;
        bool written;
    };
    for (const Case c : {Case{"shell-test-saves", true}, Case{"no-such-directory", false}}) {
        SCOPED_TRACE(c.directory);
        saveSlots.saveDirectory = c.directory;
        shell.currentScreen = ScreenId::PauseMenu;
        pauseMenu = PauseMenu{};
        clickAt(500, pauseMenuItems[1].target.cy * 8);   // "Pálya elmentése"
        EXPECT_EQ(shell.currentScreen, ScreenId::PauseMenu);
        EXPECT_EQ(pauseMenu.justSaved, c.written);
        EXPECT_EQ(pauseMenu.saveFailed, !c.written);
    }
    saveSlots.saveDirectory = "shell-test-saves";
    EXPECT_EQ(::access(slotPath(0).c_str(), R_OK), 0);
    std::remove(slotPath(0).c_str());
    ::rmdir("shell-test-saves");
    saveSlots.saveDirectory = directory;
    endGame(savedSettings);
}

TEST(Shell, ANewGameStartsPlayOnItsTick)
{
    Flow flow;
    const GameSettings savedSettings = gameSettings;
    gameSettings.worldWidth = 10;
    gameSettings.worldHeight = 20;
    clickAt(500, itemY(0));
    ASSERT_EQ(shell.currentScreen, ScreenId::NewGame);
    route(ofType(SDL_USEREVENT));
    EXPECT_EQ(shell.currentScreen, ScreenId::Playing);
    EXPECT_EQ(world.worldWidth, 10);
    EXPECT_EQ(world.worldHeight, 20);
    EXPECT_EQ(scoreState.score, 10);
    endGame(savedSettings);
    resetMenuBackdrop();
}

TEST(Shell, TheFirstPlayFrameShowsThePlayer)
{
    Flow flow;
    const GameSettings savedSettings = gameSettings;
    const char* directory = saveSlots.saveDirectory;
    const std::string saves = testing_support::processFileName("shell-first-frame", "");
    ::mkdir(saves.c_str(), 0755);
    saveSlots.saveDirectory = saves.c_str();
    // A world far wider than the menu's view: from the menu's camera the player is off screen.
    gameSettings = GameSettings{300, 300, 3, 450, 6000};
    std::srand(11);
    newGame(gameSettings);
    // The save puts the player elsewhere than a new game does, standing on the ground there.
    player.playerX = 231.5f;
    player.playerY = static_cast<float>(groundHeight(231));
    ASSERT_TRUE(saveGame(gameSettings));
    Uint8 keys[SDLK_LAST] = {};
    shell.keyState = keys;

    struct Case {
        const char* name;
        void (*start)();   // from the main menu, with the menu's camera, to the tick before the first Playing frame
    };
    const Case cases[] = {
        {"new game", [] { clickAt(500, itemY(0)); }},
        {"loaded game",
         [] {
             clickAt(500, itemY(1));
             route(ofType(SDL_USEREVENT));   // the load menu lists the save
             clickAt(500, 80);               // its row at 10 %
             ASSERT_EQ(shell.currentScreen, ScreenId::StartLoaded);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMenuBackdrop();
        shell.currentScreen = ScreenId::MainMenu;
        c.start();
        route(motion(990, 10));            // the pointer out of the way
        route(ofType(SDL_USEREVENT));      // NewGame or StartLoaded: play starts
        ASSERT_EQ(shell.currentScreen, ScreenId::Playing);
        route(ofType(SDL_USEREVENT));      // the first Playing frame
        // The player's front face, close to the centre of the screen.
        int front = 0;
        for (int y = 300; y < 500; ++y) {
            for (int x = 400; x < 600; ++x) front += flow.pixel(x, y) == 0xC81414u;
        }
        EXPECT_GT(front, 40);
    }

    shell.keyState = nullptr;
    std::remove(slotPath(0).c_str());
    ::rmdir(saves.c_str());
    saveSlots.saveDirectory = directory;
    endGame(savedSettings);
    resetMenuBackdrop();
}

TEST(Shell, ResumingRendersTheScoreTextAgain)
{
    Flow flow;
    ASSERT_TRUE(testing_support::openFontsOnce());
    scoreState.score = 42;
    int w = 0, h = 0;
    TTF_SizeUTF8(fontFor(FontSlot::Normal), "Pontszámod: 42", &w, &h);
    for (bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape);
        shell.currentScreen = ScreenId::PauseMenu;
        drawText(u"Játék folytatása", 50, 37, FontSlot::Highlight);
        if (byEscape) {
            escape();
        } else {
            clickAt(500, pauseMenuItems[0].target.cy * 8);
        }
        EXPECT_EQ(shell.currentScreen, ScreenId::Playing);
        ASSERT_NE(text.textSurface, nullptr);
        EXPECT_EQ(text.textSurface->w, w);
        EXPECT_EQ(text.textSurface->h, h);
    }
    scoreState.score = 0;
}

TEST(Shell, ATickClearsTheScreenAndDrawsThePointerLast)
{
    Flow flow;
    // A colour that is neither the background nor the pointer, so the checks below can pass only
    // where the tick has painted.
    testing_support::fillSurface(flow.surface_, 9, 9, 9);
    route(motion(200, 100));
    route(ofType(SDL_USEREVENT));
    EXPECT_EQ(flow.pixel(2, 797), 0x280000u);
    EXPECT_EQ(flow.pixel(200, 100), 0xFFFF00u);
    // The pointer reaches 10 pixels right of and below its position: (210, 110) is still yellow,
    // while (211, 100) is background again.
    EXPECT_EQ(flow.pixel(210, 110), 0xFFFF00u);
    EXPECT_EQ(flow.pixel(211, 100), 0x280000u);

    // Once the player is hit no pointer is drawn.
    scoreState.playerHit = true;
    route(ofType(SDL_USEREVENT));
    EXPECT_EQ(flow.pixel(200, 100), 0x280000u);
}

TEST(Shell, MenuFramesPaintedOverTheLastShowWhatTheirScreensDrawAtOnce)
{
    // Each menu tick is recorded over its clear and painted over the last frame on a screen that keeps
    // its frames, writing only the tiles that change. Drawn at once, the same frame must come out the
    // same, as the cubes fall, the pointer moves onto items and off them, a knob is dragged and the
    // screen changes.
    Flow flow;
    ASSERT_TRUE(testing_support::openFontsOnce());
    const GameSettings savedSettings = gameSettings;
    resetMenuBackdrop();
    SDL_Surface* atOnce = testing_support::makeSurface(1000, 800);
    frameBands.keepsFrames = true;
    forgetFrames();
    struct Step {
        const char* what;
        int x, y;
        enum { Move, Click, Press, Release, Escape } action;
        int ticks;
    };
    const int densityY = sliderPlace(2).lineY * 8;   // the particle density's line
    const Step steps[] = {
        {"the main menu", 100, 100, Step::Move, 3},
        {"onto an item", 500, itemY(2), Step::Move, 2},
        {"onto another", 500, itemY(0), Step::Move, 2},
        {"the settings", 500, itemY(2), Step::Click, 3},
        {"a knob held", 500, densityY, Step::Press, 1},
        {"and dragged", 700, densityY, Step::Move, 3},
        {"and let go", 700, densityY, Step::Release, 2},
        {"back", 700, densityY, Step::Escape, 2},
        {"the help", 500, itemY(4), Step::Click, 2},
        {"back again", 500, itemY(4), Step::Escape, 2},
        {"the leaderboard", 500, itemY(3), Step::Click, 2},
    };
    const int tiles = ((1000 + KeptFrame::tileColumns - 1) / KeptFrame::tileColumns) *
                      ((800 + KeptFrame::tileRows - 1) / KeptFrame::tileRows);
    bool first = true;
    for (const Step& step : steps) {
        route(motion(step.x, step.y));
        if (step.action == Step::Click) clickAt(step.x, step.y);
        if (step.action == Step::Press) route(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
        if (step.action == Step::Release) route(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
        if (step.action == Step::Escape) escape();
        for (int t = 0; t < step.ticks; ++t) {
            SCOPED_TRACE(testing::Message() << step.what << ", tick " << t);
            const GameSettings drawn = gameSettings;   // a held knob is dragged after the frame is drawn
            route(ofType(SDL_USEREVENT));
            EXPECT_EQ(frameBands.keptBands > 0, !first);
            // On a screen that stays, what the cubes and the pointer pass over: some 100 tiles of 3150.
            // (Two screens changed in turn would rest the hashes for a few frames.)
            if (first) {
                EXPECT_EQ(frameBands.writtenTiles, 0);
            } else if (t > 0) {
                EXPECT_LT(frameBands.writtenTiles, tiles / 16);
            }
            first = false;
            display.screen = atOnce;
            SDL_FillRect(atOnce, nullptr, display.backgroundColour);
            switch (shell.currentScreen) {
            case ScreenId::MainMenu:
                drawMainMenu();
                break;
            case ScreenId::SettingsMenu:
                drawSettings(drawn);
                break;
            case ScreenId::HelpScreen:
                drawHelp();
                break;
            case ScreenId::LeaderboardScreen:
                drawLeaderboard();
                break;
            default:
                ADD_FAILURE() << "not a menu";
            }
            drawPointer(false);
            display.screen = flow.surface_;
            EXPECT_EQ(testing_support::differingPixels(flow.surface_, atOnce), 0);
        }
    }
    EXPECT_NE(gameSettings.particleDensity, savedSettings.particleDensity);   // the knob moved
    frameBands.keepsFrames = false;
    forgetFrames();
    gameSettings = savedSettings;
    SDL_FreeSurface(atOnce);
}

TEST(Shell, TheMenuClearPaintsWhatSdlFillRectPaintsEitherWay)
{
    testing_support::startDummyVideo();
    SDL_Surface* const saved = display.screen;
    const int depths[] = {8, 16, 24, 32};
    // The clip covers x 1 to 1293 and y 2 to 18 of a 1300 by 20 surface. That leaves 1 column on
    // the left, 6 on the right, 2 rows above and 1 below which neither way of clearing may touch.
    const SDL_Rect clip{1, 2, 1293, 17};
    for (const int depth : depths) {
        for (const bool throughSdl : {false, true}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << (throughSdl ? ", through SDL" : ", the game's fill"));
            SDL_Surface* ours = SDL_CreateRGBSurface(SDL_SWSURFACE, 1300, 20, depth, 0, 0, 0, 0);
            SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 1300, 20, depth, 0, 0, 0, 0);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(reference, nullptr);
            for (SDL_Surface* s : {ours, reference}) {
                // Both surfaces start with the same bytes, row padding included. The memcmp over
                // whole pitches therefore also catches a write outside the clip, not just a wrong
                // colour within it.
                std::memset(s->pixels, 0x5A, static_cast<std::size_t>(s->pitch) * s->h);
                SDL_SetClipRect(s, &clip);
            }
            // One mapped value serves both surfaces, since they are created with the same depth
            // and masks.
            const Uint32 pixel = SDL_MapRGB(ours->format, 40, 0, 0);
            shell.clearThroughSdl = throughSdl;
            display.screen = ours;
            clearScreen(pixel);
            SDL_FillRect(reference, nullptr, pixel);
            EXPECT_EQ(std::memcmp(ours->pixels, reference->pixels, static_cast<std::size_t>(ours->pitch) * ours->h), 0);
            SDL_FreeSurface(ours);
            SDL_FreeSurface(reference);
        }
    }
    shell.clearThroughSdl = false;
    // The last surface drawn on has been freed, so display.screen must not go on pointing at it.
    display.screen = saved;
}

TEST(Shell, EveryPixelOfAPlayFrameIsClearedOrPainted)
{
    Flow flow;
    std::srand(5);
    newGame(GameSettings{300, 300, 3, 450, 6000});
    startPlay();
    shell.currentScreen = ScreenId::Playing;
    // The first frame of the zoom, and one from after it with the player run off to the right.
    for (const int ticks : {1, 80}) {
        Uint8 keys[SDLK_LAST] = {};
        keys[SDLK_d] = 1;
        shell.keyState = keys;
        // Runs the frames before the measured one. The first round measures frame 1; the second
        // runs 79 more and measures the next, which is frame 81 of the game.
        for (int i = 1; i < ticks; ++i) route(ofType(SDL_USEREVENT));
        // Marks the whole screen with 0x010203. Any pixel that still has this colour after the
        // tick was neither cleared nor painted over.
        testing_support::fillSurface(flow.surface_, 1, 2, 3);
        route(ofType(SDL_USEREVENT));
        ASSERT_EQ(shell.currentScreen, ScreenId::Playing);
        int stale = 0, sky = 0;
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 1000; ++x) {
                stale += flow.pixel(x, y) == 0x010203u;
                sky += flow.pixel(x, y) == 0x280000u;
            }
        }
        EXPECT_EQ(stale, 0) << ticks;
        // Asks for a good share of background among the 800,000 pixels, so the check covers frames
        // in which clearing matters and not just ones painted full.
        EXPECT_GT(sky, 10000) << ticks;
        // The key table belongs to this round of the loop, so the shell must let go of it before
        // it disappears.
        shell.keyState = nullptr;
    }
    freeMobiles();
}

TEST(Shell, EscapeBeforeTheNewGameTickCancelsIt)
{
    Flow flow;
    clickAt(500, itemY(0));
    ASSERT_EQ(shell.currentScreen, ScreenId::NewGame);
    escape();
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    route(ofType(SDL_USEREVENT));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
}

TEST(Shell, TheTimerOnlyPostsATick)
{
    Flow flow;
    SDL_Event e;
    // Empties the queue, so that the polls below see only what onTimer posts.
    while (SDL_PollEvent(&e)) {
    }
    const ScreenId before = shell.currentScreen;
    // Without a timetable the same interval comes back, which tells SDL to keep the timer running
    // at 20 ms. SDL 1.2 may call this from another thread, so it leaves the screen alone and hands
    // the work to the event loop.
    EXPECT_EQ(onTimer(20, nullptr), 20u);
    EXPECT_EQ(shell.currentScreen, before);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_USEREVENT);
    EXPECT_EQ(e.user.code, 0);
    EXPECT_EQ(SDL_PollEvent(&e), 0);

    // With a timetable the wait runs to the next due time, here two intervals past 10 s from now.
    TickSchedule schedule;
    const Uint32 now = SDL_GetTicks();
    startTickSchedule(schedule, 20, now + 10000);
    const Uint32 wait = onTimer(20, &schedule);
    // The due time is 10000 + 2 * 20 = 10040 ms after now. Some time may pass before onTimer reads
    // the clock, so the wait can be shorter than that but not longer; the lower bound allows for
    // about a second of delay.
    EXPECT_LE(wait, 10040u);
    EXPECT_GT(wait, 9000u);
    EXPECT_EQ(schedule.due, now + 10040);
    EXPECT_EQ(shell.currentScreen, before);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_USEREVENT);
    EXPECT_EQ(SDL_PollEvent(&e), 0);
}

TEST(Shell, ChoosesAModeEvenWhenAnySizeIsAllowed)
{
    Flow flow;
    // The dummy driver allows any size and reports no desktop size.
    int w = 0, h = 0;
    chooseVideoMode(w, h);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    // Either outcome is accepted, depending on what SDL reports: a known current size must be
    // taken over as it is, and without one the choice falls back to 1024 by 768.
    if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
        EXPECT_EQ(w, info->current_w);
        EXPECT_EQ(h, info->current_h);
    } else {
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
    }
}

TEST(Shell, EveryScreenHasARowForWhatItReports)
{
    // A screen reports only events the transition table has a row for from it; every screen but
    // Quit answers Escape, and none but Quit is left without a way out.
    for (int k = 0; k < screenCount; ++k) {
        const ScreenId screen = static_cast<ScreenId>(k);
        SCOPED_TRACE(k);
        for (ScreenEvent event : screenUnit(screen).reports) {
            EXPECT_NE(event, ScreenEvent::None);
            EXPECT_NE(nextScreen(screen, event), ScreenId::Count) << "event " << static_cast<int>(event);
        }
        if (screen == ScreenId::Quit) {
            EXPECT_EQ(nextScreen(screen, ScreenEvent::EscapePressed), ScreenId::Count);
            EXPECT_TRUE(screenUnit(screen).reports.empty());
        } else if (screenUnit(screen).escape == nullptr) {
            EXPECT_NE(nextScreen(screen, ScreenEvent::EscapePressed), ScreenId::Count);
        }
    }
}
