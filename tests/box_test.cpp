#include <gtest/gtest.h>
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "game/player.hpp"
#include "render/box.hpp"
#include "render/boxStamp.hpp"
#include "render/frameBands.hpp"
#include "render/camera.hpp"
#include "game/scene.hpp"
#include "testSupport.hpp"
#include "world/generator.hpp"
#include "world/settings.hpp"

namespace {

using testing_support::PaintedFace;
std::vector<PaintedFace>& painted = testing_support::paintedFaces;
constexpr auto recordFace = &testing_support::recordPaintedFace;

const Rgba topColour{1, 2, 3, 255};
const Rgba frontColour{4, 5, 6, 255};
const Rgba sideColour{7, 8, 9, 255};

Box makeBox(float x, float y, float z, float sx, float sy, float sz)
{
    Box b;
    b.x = x;
    b.y = y;
    b.z = z;
    b.sizeX = sx;
    b.sizeY = sy;
    b.sizeZ = sz;
    b.top = topColour;
    b.front = frontColour;
    b.side = sideColour;
    b.present = true;
    return b;
}

std::vector<Face> facesOf(const std::vector<PaintedFace>& list)
{
    std::vector<Face> faces;
    for (const PaintedFace& f : list) faces.push_back(f.face);
    return faces;
}

// The eye at (10, 20), distance 14, on a 1000x800 screen; faces recorded instead of painted.
class BoxScene {
public:
    BoxScene()
    {
        surface_ = testing_support::makeSurface(1000, 800);
        testing_support::fillSurface(surface_, 0, 0, 0);
        display.screen = surface_;
        camera = Camera{};
        camera.camX = 10.0f;
        camera.camY = 20.0f;
        camera.camDistance = 14.0f;
        recomputeView();
        painted.clear();
        boxDrawing.paintFace = recordFace;
    }
    ~BoxScene()
    {
        boxDrawing.paintFace = nullptr;
        camera = Camera{};
        freeViewCache();
        display.screen = nullptr;
        SDL_FreeSurface(surface_);
    }
    Uint32 pixel(int x, int y) const { return testing_support::pixelAt(surface_, x, y); }
    // How many pixels of the scene differ from reference, a surface of the same size.
    int differingFrom(SDL_Surface* reference) const
    {
        int differing = 0;
        for (int y = 0; y < surface_->h; ++y) {
            for (int x = 0; x < surface_->w; ++x) {
                if (pixel(x, y) != testing_support::pixelAt(reference, x, y)) ++differing;
            }
        }
        return differing;
    }

private:
    SDL_Surface* surface_;
};

}  // namespace


TEST(Box, UnitBoxRightOfAndBelowTheEyeShowsLeftTopFront)
{
    BoxScene scene;
    const Box b = makeBox(12.0f, 17.0f, 0.0f, 1, 1, 1);
    drawBox(b, BoxFaces{});
    ASSERT_EQ(facesOf(painted), (std::vector<Face>{Face::Left, Face::Top, Face::Front}));

    // Each face carries its corners in polygon order, projected as projectPoint does.
    const float cx[8] = {12, 13, 13, 12, 12, 13, 13, 12};
    const float cy[8] = {17, 17, 18, 18, 17, 17, 18, 18};
    const float cz[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int order[3][4] = {{0, 3, 7, 4}, {3, 7, 6, 2}, {4, 5, 6, 7}};
    const Rgba colours[3] = {sideColour, topColour, frontColour};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(painted[f].colour, colours[f]) << f;
        for (int i = 0; i < 4; ++i) {
            const int c = order[f][i];
            const PixelPoint p = projectPoint(cx[c], cy[c], cz[c]);
            EXPECT_EQ(painted[f].xs[i], p.px) << f << " " << i;
            EXPECT_EQ(painted[f].ys[i], p.py) << f << " " << i;
        }
    }
}

TEST(Box, FacesFollowTheEyeStrictlyAndTheEnabledEntries)
{
    BoxScene scene;
    struct Case {
        const char* name;
        Box box;
        BoxFaces faces;
        std::vector<Face> expected;
    };
    const BoxFaces all{};
    BoxFaces frontOnly{false, false, false, false, true};
    BoxFaces none{false, false, false, false, false};
    BoxFaces noTop{true, true, true, false, true};
    Box absent = makeBox(12.0f, 17.0f, 0.0f, 1, 1, 1);
    absent.present = false;
    const Case cases[] = {
        {"above and left", makeBox(7.0f, 22.0f, 0.0f, 1, 1, 1), all, {Face::Bottom, Face::Right, Face::Front}},
        {"straddles camX", makeBox(9.5f, 17.0f, 0.0f, 1, 1, 1), all, {Face::Top, Face::Front}},
        {"straddles camY", makeBox(12.0f, 19.5f, 0.0f, 1, 1, 1), all, {Face::Left, Face::Front}},
        {"around the eye", makeBox(9.5f, 19.5f, 0.0f, 1, 1, 1), all, {Face::Front}},
        {"left edge at camX", makeBox(10.0f, 17.0f, 0.0f, 1, 1, 1), all, {Face::Top, Face::Front}},
        {"right edge at camX", makeBox(9.0f, 22.0f, 0.0f, 1, 1, 1), all, {Face::Bottom, Face::Front}},
        {"bottom edge at camY", makeBox(12.0f, 20.0f, 0.0f, 1, 1, 1), all, {Face::Left, Face::Front}},
        {"top edge at camY", makeBox(12.0f, 19.0f, 0.0f, 1, 1, 1), all, {Face::Left, Face::Front}},
        {"front entry only", makeBox(12.0f, 17.0f, 0.0f, 1, 1, 1), frontOnly, {Face::Front}},
        {"top entry cleared", makeBox(12.0f, 17.0f, 0.0f, 1, 1, 1), noTop, {Face::Left, Face::Front}},
        {"all entries cleared", makeBox(12.0f, 17.0f, 0.0f, 1, 1, 1), none, {}},
        {"not present", absent, all, {Face::Left, Face::Top, Face::Front}},
    };
    for (const Case& c : cases) {
        painted.clear();
        drawBox(c.box, c.faces);
        EXPECT_EQ(facesOf(painted), c.expected) << c.name;
    }
}

TEST(Box, CellClipCutsCornersButNotTheVisibilityTests)
{
    BoxScene scene;
    camera.cellClipMinX = 4.995f;
    camera.cellClipMaxX = 6.005f;
    camera.cellClipMinY = 3.0f;
    camera.cellClipMaxY = 4.0f;
    camera.clipToCell = true;
    camera.camY = 10.0f;
    const Box wide = makeBox(3.5f, 3.0f, 0.0f, 3.5f, 1.0f, 1.0f);
    const Box cut = makeBox(4.995f, 3.0f, 0.0f, 6.005f - 4.995f, 1.0f, 1.0f);

    // Eye left of the box: the left face shows, on the cell boundary.
    camera.camX = 3.0f;
    drawBox(wide, BoxFaces{});
    const std::vector<PaintedFace> wideFaces = painted;
    painted.clear();
    drawBox(cut, BoxFaces{});
    ASSERT_EQ(facesOf(wideFaces), (std::vector<Face>{Face::Left, Face::Top, Face::Front}));
    ASSERT_EQ(facesOf(painted), facesOf(wideFaces));
    for (std::size_t f = 0; f < painted.size(); ++f) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(wideFaces[f].xs[i], painted[f].xs[i]) << f << " " << i;
            EXPECT_EQ(wideFaces[f].ys[i], painted[f].ys[i]) << f << " " << i;
        }
    }

    // Eye between the box's own left edge and the clip: the whole box straddles it, so no left face.
    camera.camX = 4.5f;
    painted.clear();
    drawBox(wide, BoxFaces{});
    EXPECT_EQ(facesOf(painted), (std::vector<Face>{Face::Top, Face::Front}));
    painted.clear();
    drawBox(cut, BoxFaces{});
    EXPECT_EQ(facesOf(painted), (std::vector<Face>{Face::Left, Face::Top, Face::Front}));
    // The clip leaves the camera as it was.
    EXPECT_TRUE(camera.clipToCell);
    EXPECT_EQ(camera.camX, 4.5f);
}

TEST(Box, FacesWhollyOffScreenAreSkipped)
{
    BoxScene scene;
    // 25.5 pixels per cell at z = 0: x = 60 is far right of the screen, y = 60 far above it.
    const Box farRight = makeBox(60.0f, 17.0f, 0.0f, 1, 1, 1);
    const Box farAbove = makeBox(12.0f, 60.0f, 0.0f, 1, 1, 1);
    const Box farLeft = makeBox(-40.0f, 17.0f, 0.0f, 1, 1, 1);
    drawBox(farRight, BoxFaces{});
    drawBox(farAbove, BoxFaces{});
    drawBox(farLeft, BoxFaces{});
    EXPECT_TRUE(painted.empty());
    // Wholly below the screen: top face and front both off the bottom edge.
    drawBox(makeBox(12.0f, -30.0f, 0.0f, 1, 1, 1), BoxFaces{});
    EXPECT_TRUE(painted.empty());
}

TEST(Box, CoordinatesStayWithinSixteenBits)
{
    BoxScene scene;
    // A front face just before the eye: it covers the right part of the screen and reaches
    // tens of thousands of pixels beyond it.
    const Box nearEye = makeBox(9.99f, 19.99f, 13.8f, 12.0f, 12.0f, 0.1f);
    drawBox(nearEye, BoxFaces{true, true, true, true, true});
    ASSERT_EQ(facesOf(painted), (std::vector<Face>{Face::Front}));
    const PixelPoint far = projectPoint(21.99f, 31.99f, 13.9f);
    ASSERT_GT(far.px, 32767);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(painted[0].xs[i]), 16000) << i;
        EXPECT_LE(std::abs(painted[0].ys[i]), 16000) << i;
    }

    // Painted for real, the face fills the screen right of and above the eye's centre.
    boxDrawing.paintFace = nullptr;
    drawBox(nearEye, BoxFaces{});
    EXPECT_EQ(scene.pixel(999, 0), 0x040506u);
    EXPECT_EQ(scene.pixel(600, 300), 0x040506u);
    EXPECT_EQ(scene.pixel(999, 398), 0x040506u);
    EXPECT_EQ(scene.pixel(100, 300), 0x000000u);
}

TEST(Box, SkippingOffScreenFacesLeavesThePictureUnchanged)
{
    BoxScene scene;
    boxDrawing.paintFace = nullptr;
    camera.camX = 0.0f;
    camera.camY = 0.0f;
    SDL_Surface* reference = testing_support::makeSurface(1000, 800);
    testing_support::fillSurface(reference, 0, 0, 0);

    // Small boxes scattered around the screen's borders (19.6 cells right, 15.68 up at z = 0).
    std::srand(4242);
    auto rnd = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand() % 10000) / 10000.0f; };
    for (int n = 0; n < 2000; ++n) {
        const int edge = n % 4;
        float x = rnd(-21.0f, 21.0f), y = rnd(-17.0f, 17.0f);
        if (edge == 0) x = rnd(-20.0f, -19.3f);
        if (edge == 1) x = rnd(19.3f, 20.0f);
        if (edge == 2) y = rnd(-16.0f, -15.4f);
        if (edge == 3) y = rnd(15.4f, 16.0f);
        Box b = makeBox(x, y, rnd(0.0f, 1.0f), rnd(0.02f, 0.3f), rnd(0.02f, 0.3f), 0.1f);
        const Uint8 shade = static_cast<Uint8>(40 + n % 200);
        b.top = Rgba{shade, 200, 10, 255};
        b.front = Rgba{10, shade, 200, 255};
        b.side = Rgba{200, 10, shade, 255};
        drawBox(b, BoxFaces{});

        // The same faces painted straight onto the reference, nothing skipped.
        const float x1 = b.x + b.sizeX, y1 = b.y + b.sizeY, z1 = b.z + b.sizeZ;
        const PixelPoint p[8] = {projectPoint(b.x, b.y, b.z), projectPoint(x1, b.y, b.z), projectPoint(x1, y1, b.z),
                                 projectPoint(b.x, y1, b.z),  projectPoint(b.x, b.y, z1), projectPoint(x1, b.y, z1),
                                 projectPoint(x1, y1, z1),    projectPoint(b.x, y1, z1)};
        const int corners[5][4] = {{0, 4, 5, 1}, {0, 3, 7, 4}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 5, 6, 7}};
        const bool shown[5] = {b.y > 0.0f, b.x > 0.0f, 0.0f > x1, 0.0f > y1, true};
        const Rgba colours[5] = {b.side, b.side, b.side, b.top, b.front};
        for (int f = 0; f < 5; ++f) {
            if (!shown[f]) continue;
            Sint16 xs[4], ys[4];
            for (int i = 0; i < 4; ++i) {
                xs[i] = static_cast<Sint16>(p[corners[f][i]].px);
                ys[i] = static_cast<Sint16>(p[corners[f][i]].py);
            }
            const Rgba c = colours[f];
            filledPolygonRGBA(reference, xs, ys, 4, c.r, c.g, c.b, c.a);
            aapolygonRGBA(reference, xs, ys, 4, c.r, c.g, c.b, c.a);
        }
    }
    const int differing = scene.differingFrom(reference);
    SDL_FreeSurface(reference);
    EXPECT_EQ(differing, 0);
}

// Small boxes far from the eye, as the particles are: many of their side faces shrink to a run
// of one column or row inside the front, and leaving those out must not change a pixel.
TEST(Box, FacesHiddenByTheFrontAreLeftOutWithoutChangingThePicture)
{
    BoxScene scene;
    camera.camX = 0.0f;
    camera.camY = 0.0f;
    camera.camDistance = 25.0f;
    recomputeView();
    SDL_Surface* reference = testing_support::makeSurface(1000, 800);
    testing_support::fillSurface(reference, 0, 0, 0);

    std::srand(777);
    auto rnd = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand() % 10000) / 10000.0f; };
    int hidden = 0;
    for (int n = 0; n < 3000; ++n) {
        const float size = rnd(0.03f, 0.13f);
        Box b = makeBox(rnd(-6.0f, 6.0f), rnd(-5.0f, 5.0f), static_cast<float>(1 + n % 13), size, size, size * 0.5f);
        const Uint8 shade = static_cast<Uint8>(40 + n % 200);
        // Every tenth front is see-through: nothing may be left out under it.
        b.front = Rgba{10, shade, 200, static_cast<Uint8>(n % 10 == 0 ? 128 : 255)};
        b.top = Rgba{shade, 200, 10, 255};
        b.side = Rgba{200, 10, shade, 255};

        // The faces as a recording painter sees them, every one, painted onto the reference.
        boxDrawing.paintFace = recordFace;
        painted.clear();
        drawBox(b, BoxFaces{});
        const PaintedFace* front = nullptr;
        for (const PaintedFace& f : painted) {
            if (f.face == Face::Front) front = &f;
            filledPolygonRGBA(reference, f.xs, f.ys, 4, f.colour.r, f.colour.g, f.colour.b, f.colour.a);
            aapolygonRGBA(reference, f.xs, f.ys, 4, f.colour.r, f.colour.g, f.colour.b, f.colour.a);
        }
        if (front != nullptr && front->colour.a == 255 && front->ys[0] != front->ys[2]) {
            const auto [fx0, fx1] = std::minmax(front->xs[0], front->xs[2]);
            const auto [fy0, fy1] = std::minmax(front->ys[0], front->ys[2]);
            for (const PaintedFace& f : painted) {
                if (&f == front) continue;
                const bool oneColumn = f.xs[0] == f.xs[1] && f.xs[1] == f.xs[2] && f.xs[2] == f.xs[3];
                const bool oneRow = f.ys[0] == f.ys[1] && f.ys[1] == f.ys[2] && f.ys[2] == f.ys[3];
                const auto [x0, x1] = std::minmax({f.xs[0], f.xs[1], f.xs[2], f.xs[3]});
                const auto [y0, y1] = std::minmax({f.ys[0], f.ys[1], f.ys[2], f.ys[3]});
                if ((oneColumn || oneRow) && x0 >= fx0 && x1 <= fx1 && y0 >= fy0 && y1 <= fy1) ++hidden;
            }
        }

        boxDrawing.paintFace = nullptr;
        drawBox(b, BoxFaces{});
    }
    EXPECT_GT(hidden, 300);   // the case is common, not a rarity the picture could hide
    const int differing = scene.differingFrom(reference);
    SDL_FreeSurface(reference);
    EXPECT_EQ(differing, 0);
}

// Small boxes of one colour, as the particles are, painted from the stamps of their shapes: on a
// screen of noise (so that every blend of an outline's edge shows), at once and in bands of a few
// rows, the picture must be SDL_gfx's fill and outline of every face the box shows.
TEST(Box, SmallBoxesOfOneColourPaintFromStampsAsSdlGfxPaintsTheirFaces)
{
    struct Case {
        const char* name;
        int bandRows;   // 0: painted at once
    };
    const Case cases[] = {{"at once", 0}, {"bands of 3 rows", 3}, {"bands of 16 rows", 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxScene scene;
        camera.camX = 0.0f;
        camera.camY = 0.0f;
        camera.camDistance = 25.0f;
        recomputeView();
        clearStamps();
        SDL_Surface* reference = testing_support::makeSurface(1000, 800);
        std::srand(2024);
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 1000; ++x) {
                const Uint32 noise = SDL_MapRGB(reference->format, static_cast<Uint8>(std::rand()),
                                                static_cast<Uint8>(std::rand()), static_cast<Uint8>(std::rand()));
                static_cast<Uint32*>(reference->pixels)[y * reference->pitch / 4 + x] = noise;
                static_cast<Uint32*>(display.screen->pixels)[y * display.screen->pitch / 4 + x] = noise;
            }
        }
        auto rnd = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand() % 10000) / 10000.0f; };
        const int gameBandBytes = frameBands.bandBytes;
        if (c.bandRows > 0) {
            frameBands.bandBytes = c.bandRows * display.screen->pitch;
            beginFrameBands(display.screen);
        }
        for (int n = 0; n < 6000; ++n) {
            // Sizes from particles far away to boxes of a dozen pixels, over the whole screen and its borders.
            const float size = n % 5 == 0 ? rnd(0.1f, 0.45f) : rnd(0.03f, 0.13f);
            Box b = makeBox(rnd(-12.5f, 12.5f), rnd(-10.2f, 10.2f), static_cast<float>(1 + n % 13), size, size,
                            size * 0.5f);
            const Rgba colour = n % 3 == 0 ? Rgba{static_cast<Uint8>(std::rand()), static_cast<Uint8>(std::rand()),
                                                  static_cast<Uint8>(std::rand()), 255}
                                           : Rgba{220, 220, 220, 255};
            b.top = b.front = b.side = colour;

            boxDrawing.paintFace = recordFace;
            painted.clear();
            drawBox(b, BoxFaces{});
            for (const PaintedFace& f : painted) {
                filledPolygonRGBA(reference, f.xs, f.ys, 4, f.colour.r, f.colour.g, f.colour.b, f.colour.a);
                aapolygonRGBA(reference, f.xs, f.ys, 4, f.colour.r, f.colour.g, f.colour.b, f.colour.a);
            }
            boxDrawing.paintFace = nullptr;
            drawBox(b, BoxFaces{});
        }
        if (c.bandRows > 0) paintFrameBands();
        frameBands.bandBytes = gameBandBytes;
        // Most boxes take a stamp, and most stamps serve more than one box.
        EXPECT_GT(boxStamps.stamps.size(), 300u);
        EXPECT_LT(boxStamps.stamps.size(), 4000u);
        const int differing = scene.differingFrom(reference);
        SDL_FreeSurface(reference);
        EXPECT_EQ(differing, 0);
    }
}
