// Kept frames against painting at once: whatever sequence of the game's drawing operations a frame
// makes, on whichever surface it lands and whatever that surface held, the frame kept over the last
// one must come out byte for byte as the same sequence painted at once.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <tuple>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>
#include "app/shell.hpp"
#include "base/display.hpp"
#include "frameWalk.hpp"
#include "game/score.hpp"
#include "quadShapes.hpp"
#include "render/box.hpp"
#include "render/boxStamp.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"
#include "render/gfxShapes.hpp"
#include "render/viewCache.hpp"
#include "testSupport.hpp"
#include "ui/mainMenu.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/pointer.hpp"
#include "ui/settingsScreen.hpp"
#include "ui/text.hpp"

namespace {

using quad_shapes::between;

// The operations a frame is drawn with.
enum class OpKind { Rectangle, Face, SmallBox, RowLine, Disc, Ring, GfxBox, Text, Score, Pointer };

struct Op {
    OpKind kind;
    int v[8];
    Rgba colour;
};

struct Frame {
    Rgba clear;
    bool texts;             // a menu's frame, with texts among its operations
    std::vector<Op> body;   // in order, after the clear
};

const char16_t* const texts[] = {u"Indítás", u"Beállítások", u"Ranglista", u"Vissza", u"Pontszámod: 12",
                                 u"Szüneteltetés és mentés", u"A"};

// Now and then a translucent face, which SDL_gfx paints: its frame is painted whole.
Rgba randomColour(bool mayBeTranslucent)
{
    const Uint8 alpha = mayBeTranslucent && between(0, 999) == 0 ? static_cast<Uint8>(between(40, 254)) : 255;
    return Rgba{static_cast<Uint8>(between(0, 255)), static_cast<Uint8>(between(0, 255)),
                static_cast<Uint8>(between(0, 255)), alpha};
}

Op randomOp(OpKind kind, int w, int h)
{
    Op op{};
    op.kind = kind;
    op.colour = randomColour(kind == OpKind::Face);
    switch (kind) {
    case OpKind::Rectangle:
        op.v[0] = between(-20, w), op.v[2] = between(-20, h);
        op.v[1] = op.v[0] + between(-2, w / 2), op.v[3] = op.v[2] + between(-2, h / 3);
        break;
    case OpKind::Face: {
        const auto shape = static_cast<quad_shapes::Shape>(between(0, static_cast<int>(quad_shapes::Shape::Flat)));
        const quad_shapes::Quad q = quad_shapes::randomQuad(shape, w, h);
        for (int i = 0; i < 4; ++i) op.v[i] = q.xs[i], op.v[4 + i] = q.ys[i];
        break;
    }
    case OpKind::SmallBox:   // in hundredths of a cell: a particle's size at its depth
        op.v[0] = between(-1300, 1300), op.v[1] = between(-1100, 1100), op.v[2] = between(1, 13), op.v[3] = between(3, 40);
        break;
    case OpKind::RowLine:
    case OpKind::Disc:
    case OpKind::Ring:
        op.v[0] = between(-10, w + 10), op.v[1] = between(-10, h + 10), op.v[2] = between(0, w / 4);
        break;
    case OpKind::GfxBox:   // the pause menu's, the fade's and the name entry's boxes, and the pointer's
        op.v[0] = between(-10, w + 10), op.v[1] = between(-10, h + 10), op.v[2] = between(0, w / 3),
        op.v[3] = between(0, h / 3);
        op.colour.a = static_cast<Uint8>(between(0, 2) == 0 ? 255 : between(0, 255));
        break;
    case OpKind::Text:
        op.v[0] = between(0, static_cast<int>(std::size(texts)) - 1), op.v[1] = between(-5, 105),
        op.v[2] = between(-5, 105), op.v[3] = between(0, 3);
        break;
    case OpKind::Score:
        op.v[0] = between(-5, 2000);
        break;
    case OpKind::Pointer:
        op.v[0] = between(0, w + 10), op.v[1] = between(0, h + 10), op.v[2] = between(0, 1);
        break;
    }
    return op;
}

Uint32 gfxColour(Rgba c)
{
    return Uint32{c.r} << 24 | Uint32{c.g} << 16 | Uint32{c.b} << 8 | c.a;
}

void draw(SDL_Surface* s, const Op& op)
{
    switch (op.kind) {
    case OpKind::Rectangle:
        paintRectangle(s, op.v[0], op.v[1], op.v[2], op.v[3], SDL_MapRGB(s->format, op.colour.r, op.colour.g, op.colour.b));
        break;
    case OpKind::Face: {
        int16_t xs[4], ys[4];
        for (int i = 0; i < 4; ++i) xs[i] = static_cast<int16_t>(op.v[i]), ys[i] = static_cast<int16_t>(op.v[4 + i]);
        paintFace(s, xs, ys, op.colour);
        break;
    }
    case OpKind::SmallBox: {
        Box b;
        b.x = static_cast<float>(op.v[0]) / 100.0f;
        b.y = static_cast<float>(op.v[1]) / 100.0f;
        b.z = static_cast<float>(op.v[2]);
        b.sizeX = b.sizeY = static_cast<float>(op.v[3]) / 100.0f;
        b.sizeZ = b.sizeX * 0.5f;
        b.top = b.front = b.side = op.colour;
        b.present = true;
        drawBox(b, BoxFaces{});
        break;
    }
    case OpKind::RowLine:
        paintRowLine(s, static_cast<Sint16>(op.v[0]), static_cast<Sint16>(op.v[0] + op.v[2]), static_cast<Sint16>(op.v[1]),
                     gfxColour(op.colour));
        break;
    case OpKind::Disc:
        paintDisc(s, static_cast<Sint16>(op.v[0]), static_cast<Sint16>(op.v[1]), static_cast<Sint16>(op.v[2] / 4),
                  gfxColour(op.colour));
        break;
    case OpKind::Ring:
        paintRing(s, static_cast<Sint16>(op.v[0]), static_cast<Sint16>(op.v[1]), static_cast<Sint16>(op.v[2] / 4),
                  gfxColour(op.colour));
        break;
    case OpKind::GfxBox:
        paintBox(s, static_cast<Sint16>(op.v[0]), static_cast<Sint16>(op.v[1]), static_cast<Sint16>(op.v[0] + op.v[2]),
                 static_cast<Sint16>(op.v[1] + op.v[3]), gfxColour(op.colour));
        break;
    case OpKind::Text:
        drawText(texts[op.v[0]], op.v[1], op.v[2], static_cast<FontSlot>(op.v[3]));
        break;
    case OpKind::Score:
        setScore(op.v[0]);
        drawScore();
        break;
    case OpKind::Pointer:
        display.mouseX = static_cast<Uint16>(op.v[0]);
        display.mouseY = static_cast<Uint16>(op.v[1]);
        drawPointer(op.v[2] != 0);
        break;
    }
}

// Texts only on a menu's frames, and few, as there; now and then the score or the pointer, which
// the game draws last, anywhere in the frame.
OpKind randomBodyKind(bool texts)
{
    const int pick = between(0, 99);
    if (pick < 3) return pick < 2 ? OpKind::Score : OpKind::Pointer;
    if (texts && pick < 8) return OpKind::Text;
    return static_cast<OpKind>(between(0, static_cast<int>(OpKind::GfxBox)));
}

Frame randomFrame(int w, int h, int count, bool texts)
{
    Frame f;
    f.clear = between(0, 4) == 0 ? randomColour(false) : Rgba{40, 0, 0, 255};
    f.texts = texts;
    for (int n = 0; n < count; ++n) f.body.push_back(randomOp(randomBodyKind(f.texts), w, h));
    if (between(0, 2) != 0) f.body.push_back(randomOp(OpKind::Score, w, h));
    f.body.push_back(randomOp(OpKind::Pointer, w, h));
    return f;
}

// The next frame of a screen that stays: most often a few operations moved by a pixel, recoloured,
// replaced, swapped, left out or added, the pointer moved; now and then the same frame again, or
// another screen altogether.
Frame nextFrame(Frame f, int w, int h)
{
    const int change = between(0, 9);
    if (change == 0) return f;
    if (change == 1) return randomFrame(w, h, between(20, 150), between(0, 2) == 0);
    for (int k = between(1, 6); k > 0 && !f.body.empty(); --k) {
        Op& op = f.body[static_cast<std::size_t>(between(0, static_cast<int>(f.body.size()) - 1))];
        switch (between(0, 5)) {
        case 0:
            op.v[between(0, 3)] += between(0, 1) * 2 - 1;
            break;
        case 1:
            op.colour.g = static_cast<Uint8>(op.colour.g + 1);
            break;
        case 2:
            op = randomOp(randomBodyKind(f.texts), w, h);
            break;
        case 3:
            std::swap(op, f.body[static_cast<std::size_t>(between(0, static_cast<int>(f.body.size()) - 1))]);
            break;
        case 4:
            f.body.erase(f.body.begin() + (&op - f.body.data()));
            break;
        case 5:
            f.body.push_back(randomOp(randomBodyKind(f.texts), w, h));
            break;
        }
    }
    if (!f.body.empty() && f.body.back().kind == OpKind::Pointer && between(0, 1) == 0) {
        f.body.back() = randomOp(OpKind::Pointer, w, h);
    }
    return f;
}

// A 32-bit surface over memory of its own, its rows padding bytes longer than its pixels.
struct OwnSurface {
    OwnSurface(int w, int h, int padding) : memory(static_cast<std::size_t>(h) * static_cast<std::size_t>(w * 4 + padding))
    {
        // The same bytes for every surface of a shape, padding and all: both ways leave the padding as it is.
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<Uint8>(i * 37 ^ (i >> 7));
        surface = SDL_CreateRGBSurfaceFrom(memory.data(), w, h, 32, w * 4 + padding, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    }
    ~OwnSurface() { SDL_FreeSurface(surface); }
    OwnSurface(const OwnSurface&) = delete;
    OwnSurface& operator=(const OwnSurface&) = delete;
    // Forgets what it held, as a framebuffer made anew: its pixels, not its padding.
    void loseContents(unsigned seed)
    {
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w * 4; ++x) {
                memory[static_cast<std::size_t>(y * surface->pitch + x)] = static_cast<Uint8>((seed + x * 7 + y * 13) * 2654435761u >> 13);
            }
        }
    }
    std::vector<Uint8> memory;
    SDL_Surface* surface;
};

// Paints frame on s, kept over what s holds, or at once.
void paintFrame(SDL_Surface* s, const Frame& frame, bool kept)
{
    display.screen = s;
    display.backgroundColour = SDL_MapRGB(s->format, frame.clear.r, frame.clear.g, frame.clear.b);
    if (kept) beginFrameBands(s);
    paintRectangle(s, 0, s->w - 1, 0, s->h - 1, display.backgroundColour);
    for (const Op& op : frame.body) draw(s, op);
    if (kept) paintFrameBands();
}

// The drawing as the game sets it up: the fonts open, a camera that shows the small boxes at
// particles' sizes, surfaces that keep their frames.
class KeptFrames : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::startDummyVideo();
        ASSERT_TRUE(testing_support::openFontsOnce());
        camera = Camera{};
        camera.camDistance = 25.0f;
        recomputeView();
        clearStamps();
        frameBands.keepsFrames = true;
        forgetFrames();
    }
    void TearDown() override
    {
        frameBands.keepsFrames = false;
        frameBands.fault = KeptFault::None;
        forgetFrames();
        freeTextSurface();
        display.screen = nullptr;
        camera = Camera{};
        freeViewCache();
    }
};

struct Shape {
    int w, h, padding;
    int surfaces;   // painted on in turn
    int lostEvery;  // every so many frames, the surface painted on next has lost its contents; 0 never
};

int keptBands = 0;   // of the frames painted so far, the bands painted over a record of the last

// Paints frames in turn on the shape's surfaces, kept, and each at once on a surface of its own:
// the first frame whose bytes differ, or -1.
int firstDifferingFrame(const Shape& shape, const std::vector<Frame>& frames, int overlayAfter = -1)
{
    std::vector<std::unique_ptr<OwnSurface>> kept;
    for (int i = 0; i < shape.surfaces; ++i) kept.push_back(std::make_unique<OwnSurface>(shape.w, shape.h, shape.padding));
    OwnSurface atOnce(shape.w, shape.h, shape.padding);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        OwnSurface& target = *kept[n % kept.size()];
        if (shape.lostEvery > 0 && n % static_cast<std::size_t>(shape.lostEvery) == static_cast<std::size_t>(shape.lostEvery) - 1) {
            target.loseContents(static_cast<unsigned>(n));
        }
        paintFrame(target.surface, frames[n], true);
        paintFrame(atOnce.surface, frames[n], false);
        if (static_cast<int>(n) == overlayAfter) {
            // Drawn straight onto the screen, as a newcomer might draw an overlay after the frame.
            for (OwnSurface* s : {&target, &atOnce}) boxRGBA(s->surface, 10, 10, 60, 40, 255, 255, 255, 255);
        }
        if (target.memory != atOnce.memory) return static_cast<int>(n);
        keptBands += frameBands.keptBands;
    }
    return -1;
}

std::vector<Frame> randomFrames(int w, int h, int count, unsigned seed)
{
    std::srand(seed);
    std::vector<Frame> frames{randomFrame(w, h, 120, false)};
    while (static_cast<int>(frames.size()) < count) frames.push_back(nextFrame(frames.back(), w, h));
    return frames;
}

}  // namespace

TEST_F(KeptFrames, EveryFramePaintsWhatPaintingTheSameAtOnceDoes)
{
    struct Case {
        const char* name;
        Shape shape;
        int frames;
    };
    const Case cases[] = {
        {"640x480, one surface", {640, 480, 0, 1, 0}, 24},
        {"an odd width and padded rows, two surfaces in turn", {333, 251, 12, 2, 0}, 24},
        {"three surfaces in turn, one of them losing its contents", {1001, 301, 20, 3, 5}, 24},
        {"1920x1080, three surfaces in turn", {1920, 1080, 0, 3, 0}, 12},
        {"a short screen with padded rows", {517, 37, 4, 1, 7}, 24},
    };
    for (const Case& c : cases) {
        keptBands = 0;
        for (const unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            forgetFrames();
            const std::vector<Frame> frames = randomFrames(c.shape.w, c.shape.h, c.frames, seed);
            EXPECT_EQ(firstDifferingFrame(c.shape, frames), -1);
        }
        EXPECT_GT(keptBands, 0) << c.name;   // frames were painted over what the last left
    }
}

TEST_F(KeptFrames, AFaultInTheRecordOrInAnOverlayIsCaught)
{
    // A screen that stays: the same frame, then one face recoloured, then the same again.
    const Shape shape{640, 480, 0, 1, 0};
    std::srand(7);
    Frame still = randomFrame(shape.w, shape.h, 60, false);
    // Without texts, which may end the recording early and paint the rest at once.
    still.body.erase(std::remove_if(still.body.begin(), still.body.end(), [](const Op& op) { return op.kind == OpKind::Text; }),
                     still.body.end());
    still.body.push_back(Op{OpKind::Face, {100, 300, 300, 100, 100, 120, 300, 280}, Rgba{90, 160, 30, 255}});
    Frame recoloured = still;
    recoloured.body.back().colour.r = 91;
    const std::vector<Frame> frames{still, still, recoloured, recoloured};
    ASSERT_EQ(firstDifferingFrame(shape, frames), -1);

    struct Case {
        const char* name;
        KeptFault fault;
        int overlayAfter;
        int caughtAt;
    };
    const Case cases[] = {
        {"an overlay drawn without the recorder's knowledge", KeptFault::None, 1, 2},
        {"a face left out of its tiles' hash", KeptFault::FaceOutOfHash, -1, 2},
        {"a tile skipped whose paints changed", KeptFault::ChangedTileSkipped, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetFrames();
        frameBands.fault = c.fault;
        EXPECT_EQ(firstDifferingFrame(shape, frames, c.overlayAfter), c.caughtAt);
        frameBands.fault = KeptFault::None;
    }
}

namespace {

// One run of the real screens through the shell with seeded random input, in a process of its own
// (forked from this one, so that both runs start from the same state) in a scratch directory of its
// own: each frame's hash and the screen that drew it.
struct ScreenRun {
    std::vector<std::uint64_t> frames;
    std::vector<int> screens;
};

// The input of a player wandering through every screen: the menus' items, the settings' knobs,
// moves, jumps, shots and slow motion in play, the pause menu's items, a name typed.
class RandomPlayer {
public:
    RandomPlayer(SDL_Surface* screen, unsigned seed) : w_(screen->w), h_(screen->h), seed_(seed) {}
    Uint8 keys[SDLK_LAST] = {};

    // The input before one tick.
    void act()
    {
        const int r = next(1000);
        switch (shell.currentScreen) {
        case ScreenId::MainMenu:
            if (r < 30) {
                // Never Quit (the last item); a game in a small world, enemies coming soon.
                const MenuItem& item = mainMenuItems[next(static_cast<int>(std::size(mainMenuItems)) - 1)];
                if (item.choice == ScreenEvent::NewGameChosen) gameSettings = GameSettings{400, 300, 3, 450, 700};
                clickPercent(item.target.cx, item.target.cy);
            } else {
                wander();
            }
            break;
        case ScreenId::SettingsMenu:
            if (r < 20) {
                press(SDLK_ESCAPE, 27);
            } else if (r < 120) {
                const SliderPlace place = sliderPlace(next(settingCount));
                moveTo(next(w_), h_ * place.lineY / 100);
                button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
            } else if (r < 200) {
                button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
            } else {
                wander();
            }
            break;
        case ScreenId::HelpScreen:
        case ScreenId::LeaderboardScreen:
            if (r < 40) press(SDLK_ESCAPE, 27);
            else wander();
            break;
        case ScreenId::LoadMenu:
            if (r < 60) clickPercent(50, 10 + 10 * next(2));
            else if (r < 90) press(SDLK_ESCAPE, 27);
            else wander();
            break;
        case ScreenId::Playing:
            for (const SDLKey key : {SDLK_a, SDLK_d, SDLK_w}) {
                if (next(20) == 0) keys[key] = static_cast<Uint8>(1 - keys[key]);
            }
            if (r < 60) clickPercent(next(100), next(100));
            else if (r < 80) button(rightHeld_ ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), rightHeld_ = !rightHeld_;
            else if (r < 82) press(SDLK_ESCAPE, 27);
            else if (r < 300) wander();
            break;
        case ScreenId::PauseMenu: {
            std::fill(std::begin(keys), std::end(keys), 0);
            const MenuItem& item = pauseMenuItems[next(static_cast<int>(std::size(pauseMenuItems)))];
            if (r < 80) clickPercent(item.target.cx, item.target.cy);
            else wander();
            break;
        }
        case ScreenId::NameEntry:
            if (r < 250) press(static_cast<SDLKey>('a' + next(26)), static_cast<Uint16>('a' + next(26)));
            else if (r < 300) press(SDLK_BACKSPACE, 8);
            else if (r < 330) press(SDLK_RETURN, 13);
            break;
        default:   // the fade and the one-tick screens take no input; a screen added later is only watched
            break;
        }
    }

private:
    int next(int n)
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int>((seed_ >> 8) % static_cast<unsigned>(n));
    }
    void route(const SDL_Event& e) { routeEvent(e); }
    void moveTo(int x, int y)
    {
        SDL_Event e = frame_walk::blank(SDL_MOUSEMOTION);
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        route(e);
    }
    void wander() { moveTo(std::clamp(display.mouseX + next(61) - 30, 0, w_ - 1), std::clamp(display.mouseY + next(61) - 30, 0, h_ - 1)); }
    void button(Uint8 type, Uint8 which)
    {
        SDL_Event e = frame_walk::blank(type);
        e.button.button = which;
        route(e);
    }
    void clickPercent(int px, int py)
    {
        moveTo(w_ * px / 100, h_ * py / 100);
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    }
    void press(SDLKey sym, Uint16 unicode)
    {
        SDL_Event e = frame_walk::blank(SDL_KEYDOWN);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        route(e);
    }
    int w_, h_;
    unsigned seed_;
    bool rightHeld_ = false;
};

// Starts ticks of random play on a w x h screen, kept or painted at once, in a child process that
// writes each frame's screen and hash to out.
pid_t startScreens(int w, int h, unsigned seed, int ticks, bool atOnce, std::FILE* out)
{
    std::fflush(out);
    const pid_t child = fork();
    if (child != 0) return child;
    if (!testing_support::reopenFontsInChild()) _exit(1);
    char dir[] = "/tmp/tarkonya-screensXXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) _exit(1);
    frame_walk::emptyScratch();
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    RandomPlayer player(screen, seed);
    frame_walk::startShell(screen, player.keys, seed);
    frameBands.paintsAtOnce = atOnce;
    for (int t = 0; t < ticks && shell.currentScreen != ScreenId::Quit; ++t) {
        frame_walk::runClock = 1800000000 + t / 50;   // the saves' ages count up
        player.act();
        const std::uint64_t screenBefore = static_cast<std::uint64_t>(shell.currentScreen);
        routeEvent(frame_walk::blank(SDL_USEREVENT));
        const std::uint64_t record[2] = {screenBefore, frame_walk::frameHash(display.screen)};
        if (std::fwrite(record, sizeof record, 1, out) != 1) _exit(1);
    }
    frame_walk::emptyScratch();
    rmdir("saves");
    if (std::fflush(out) != 0 || chdir("/") != 0 || rmdir(dir) != 0) _exit(1);
    _exit(0);
}

// What the child wrote to in, once it has ended.
ScreenRun finishScreens(pid_t child, std::FILE* in)
{
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << "the run ended with status " << status;
    ScreenRun run;
    std::rewind(in);
    std::uint64_t record[2];
    while (std::fread(record, sizeof record, 1, in) == 1) {
        run.screens.push_back(static_cast<int>(record[0]));
        run.frames.push_back(record[1]);
    }
    std::fclose(in);
    return run;
}

}  // namespace

TEST_F(KeptFrames, TheScreensThroughTheShellShowWhatTheyDrawAtOnceFrameByFrame)
{
    // Every screen, reached by random input: play with moves, shots, slow motion and enemies, the
    // pause menu and its save and load, death, the name entry, every menu.
    const int ticks = 3000;
    for (const auto& [w, h, seed] : {std::tuple{640, 480, 11u}, std::tuple{1001, 700, 12u}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << ", seed " << seed);
        // Side by side, each from this process's state as it is now.
        std::FILE* keptOut = std::tmpfile();
        std::FILE* atOnceOut = std::tmpfile();
        ASSERT_TRUE(keptOut != nullptr && atOnceOut != nullptr);
        const pid_t keptRun = startScreens(w, h, seed, ticks, false, keptOut);
        const pid_t atOnceRun = startScreens(w, h, seed, ticks, true, atOnceOut);
        const ScreenRun kept = finishScreens(keptRun, keptOut);
        const ScreenRun atOnce = finishScreens(atOnceRun, atOnceOut);
        ASSERT_EQ(kept.screens, atOnce.screens);
        ASSERT_FALSE(kept.frames.empty());
        std::size_t differing = 0;
        for (std::size_t n = 0; n < kept.frames.size(); ++n) {
            if (kept.frames[n] != atOnce.frames[n] && differing++ < 3) {
                ADD_FAILURE() << "frame " << n << " of screen " << kept.screens[n] << " differs";
            }
        }
        EXPECT_EQ(differing, 0u);
        int seen[16] = {};
        for (const int s : kept.screens) ++seen[s & 15];
        for (int s = 0; s < 16; ++s) if (getenv("DBG") && seen[s]) fprintf(stderr, "screen %d: %d\n", s, seen[s]);
        for (const ScreenId s : {ScreenId::MainMenu, ScreenId::SettingsMenu, ScreenId::HelpScreen, ScreenId::PauseMenu,
                                 ScreenId::Playing, ScreenId::NameEntry, ScreenId::DeathFade, ScreenId::LeaderboardScreen,
                                 ScreenId::LoadMenu}) {
            EXPECT_GT(seen[static_cast<int>(s)], 0) << "screen " << static_cast<int>(s) << " never drawn";
        }
    }
}
