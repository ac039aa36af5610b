/*
 * Sets up the game for the benchmarks without a visible window and paints single frames of it. The
 * work goes through global state: two kept surfaces, the display and shell fields that point at
 * them, the world, and the mobile list. The platform has to be started first; then a screen is
 * chosen, a game prepared and the camera aimed. A crowd comes after the game, because it is placed
 * by the player's position and the grid's free cells. A failed check ends the whole process
 * through setupFailed.
 */
#include "benchSupport.hpp"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/shell.hpp"
#include "base/display.hpp"
#include "base/tick.hpp"
#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "game/scene.hpp"
#include "game/score.hpp"
#include "persist/saveFile.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"
#include "render/particles.hpp"
#include "ui/pointer.hpp"
#include "ui/text.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

constexpr unsigned gameSeed = 12345;
constexpr float enemySize = 0.75f;
constexpr float bulletSize = 0.2f;

// Static storage starts as zeros, so each key reads as released.
Uint8 noKeys[SDLK_LAST];
SDL_Surface* fullHdScreen = nullptr;
SDL_Surface* uhdScreen = nullptr;
// Empty until the directory is made. The save slots keep a pointer into this string, so changing
// it would leave them with a stale path.
std::string saveDirectory;

SDL_Surface* makeScreen(int width, int height)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    require(s != nullptr, "cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " surface");
    return s;
}

Mobile* addMobile(MobileKind kind, float x, float y, float size)
{
    // New records go in at the head, so the list runs from the newest to the oldest.
    Mobile* m = new Mobile;
    m->kind = kind;
    m->x = x;
    m->y = y;
    m->size = size;
    m->next = mobileList.mobiles;
    mobileList.mobiles = m;
    return m;
}

}  // namespace

std::vector<Figure>& figures()
{
    // Built on the first call, so code that runs during static initialisation in another source
    // file can already add to it.
    static std::vector<Figure> all;
    return all;
}

std::string frameFigureName(const char* what, int width, int height)
{
    return std::string("frame/") + what + "/" + std::to_string(width) + "x" + std::to_string(height);
}

void setupFailed(const std::string& what)
{
    std::fprintf(stderr, "\nbenchmark set-up is broken, no figures are valid: %s\n", what.c_str());
    std::fflush(stderr);
    // Has to happen here, since abort runs neither destructors nor exit handlers.
    removeSaveDirectory();
    std::abort();
}

void startBenchPlatform()
{
    // Presenting needs a started video driver; the dummy one shows nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // SDL picks its driver while video starts, so the variable must be set before this call.
    require(SDL_Init(SDL_INIT_VIDEO) == 0, std::string("SDL_Init failed: ") + SDL_GetError());
    const char* failed = nullptr;
    require(initFonts(&failed), std::string("cannot open the font ") + (failed ? failed : "?") +
                                    " (run from the project root after scripts/setup.sh)");
}

void allocateScreens()
{
    if (fullHdScreen == nullptr) fullHdScreen = makeScreen(fullHdWidth, fullHdHeight);
    if (uhdScreen == nullptr) uhdScreen = makeScreen(uhdWidth, uhdHeight);
    // After a fork every page is copy-on-write again: write them all once more before any figure.
    SDL_FillRect(fullHdScreen, nullptr, SDL_MapRGB(fullHdScreen->format, 40, 0, 0));
    SDL_FillRect(uhdScreen, nullptr, SDL_MapRGB(uhdScreen->format, 40, 0, 0));
}

void useScreen(int width, int height)
{
    // Also repaints both screens on each call, so it belongs outside timed code.
    allocateScreens();
    // Any size other than 3840x2160 picks the full HD surface; 1280x720, for example, is then
    // stopped by the check below.
    SDL_Surface* s = width == uhdWidth && height == uhdHeight ? uhdScreen : fullHdScreen;
    require(s->w == width && s->h == height, "no kept screen of " + std::to_string(width) + "x" + std::to_string(height));
    display.screen = s;
    shell.keyState = noKeys;
    display.backgroundColour = SDL_MapRGB(s->format, 40, 0, 0);
    display.mouseX = static_cast<Uint16>(width / 2);
    display.mouseY = static_cast<Uint16>(height / 2);
    shell.leftHeld = false;
    shell.rightHeld = false;
}

void makeSaveDirectory()
{
    if (!saveDirectory.empty()) return;
    // The process id keeps two runs at the same time out of each other's directory.
    saveDirectory =
        (std::filesystem::temp_directory_path() / ("tarkonya_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(saveDirectory);
    saveSlots.saveDirectory = saveDirectory.c_str();
}

void removeSaveDirectory()
{
    if (saveDirectory.empty()) return;
    // With an error code, a failed removal throws no filesystem error, so setupFailed still
    // reaches its abort.
    std::error_code ignored;
    std::filesystem::remove_all(saveDirectory, ignored);
}

void prepareGame(const GameSettings& settings)
{
    freeMobiles();
    // Reseeded before each build, so equal settings meet the same std::rand sequence.
    std::srand(gameSeed);
    newGame(settings);
    const int x0 = settings.worldWidth / 2;
    const int y0 = static_cast<int>(player.playerY);
    // The range tests on y0 come first, because cellAt is then asked for rows y0 - 1 and y0.
    require(player.playerX == static_cast<float>(x0) && player.playerY == static_cast<float>(y0) && y0 >= 1 &&
                y0 < world.worldHeight && isSolid(cellAt(x0, y0 - 1)) && !isSolid(cellAt(x0, y0)),
            "after newGame the player does not stand on the ground of the middle column");
    // Density is a percentage of the world's height, rounded down: 50 at height 3000 gives 1500
    // particles a column, and 4,500,000 over 3000 columns.
    const int perColumn = static_cast<int>(static_cast<long long>(settings.particleDensity) * settings.worldHeight / 100);
    require(particleTable.particlesPerColumn == perColumn &&
                particleTable.particles.size() == static_cast<std::size_t>(perColumn) * settings.worldWidth,
            "the particle table does not match density " + std::to_string(settings.particleDensity));
    require(text.textSurface != nullptr, "the score text was not rendered");
    require(mobileList.mobiles == nullptr, "a new game starts with enemies or bullets");
}

void aimCamera(float distance)
{
    camera.camDistance = distance;
    // The view is derived from the distance, so it is recomputed after the distance changes and
    // before the camera follows the player.
    recomputeView();
    const Box box = playerBox();
    followPlayer(box.x, box.y, box.sizeX);
}

void placeCrowd(int enemies, int bullets)
{
    const int px = static_cast<int>(player.playerX);
    const int py = static_cast<int>(player.playerY);
    // Rings of cells around the player, nearest first, skipping the player's cell and its neighbours.
    for (int r = 2; r < 20 && (enemies > 0 || bullets > 0); ++r) {
        for (int dx = -r; dx <= r && (enemies > 0 || bullets > 0); ++dx) {
            for (int dy = -r; dy <= r && (enemies > 0 || bullets > 0); ++dy) {
                // Keeps just the rim of the square, 8r cells: 16 at r = 2. Inner cells belonged to
                // smaller rings, so no cell is used twice.
                if (std::abs(dx) != r && std::abs(dy) != r) continue;
                const int x = px + dx;
                const int y = py + dy;
                // Leaves out the world's outermost cells, which also keeps cellAt within the grid.
                if (x < 1 || y < 1 || x >= world.worldWidth - 1 || y >= world.worldHeight - 1) continue;
                if (cellAt(x, y) != CellCode::Empty) continue;
                // Alternate the kinds, so that both are spread over the rings.
                const bool enemy = enemies > 0 && (bullets == 0 || enemies >= bullets);
                // The larger remaining count goes first until the two are level: 2 enemies and 4
                // bullets are placed as bullet, bullet, enemy, bullet, enemy, bullet.
                if (enemy) {
                    // Centres the record in its cell: size 0.75 leaves 0.125 on each side, and a
                    // bullet's 0.2 leaves 0.4.
                    addMobile(MobileKind::Enemy, x + 0.5f * (1.0f - enemySize), y + 0.5f * (1.0f - enemySize), enemySize);
                    --enemies;
                } else {
                    addMobile(MobileKind::Bullet, x + 0.5f * (1.0f - bulletSize), y + 0.5f * (1.0f - bulletSize),
                              bulletSize);
                    --bullets;
                }
            }
        }
    }
    require(enemies == 0 && bullets == 0, "no room for the crowd around the player");
}

int mobileCount()
{
    int n = 0;
    for (const Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) ++n;
    return n;
}

void playFrame()
{
    // The play tick's own order: the frame's clear recorded, the particles stepped, the scene, the
    // score and the pointer drawn over it, and the frame painted.
    SDL_Surface* screen = display.screen;
    // Opens the recording that paintFrameBands ends, so everything drawn for the frame has to come
    // between the two.
    beginFrameBands(screen);
    // Both bounds are inclusive, hence the minus one: columns 0 to 1919 on a 1920-pixel screen.
    paintRectangle(screen, 0, screen->w - 1, 0, screen->h - 1, display.backgroundColour);
    stepSceneParticles(tickMs);
    renderWorld();
    drawScore();
    drawPointer(false);
    paintFrameBands();
}
