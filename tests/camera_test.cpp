/*
 * Checks the camera's arithmetic against worked figures: the size of the view, the projection of
 * points to pixels, the intro zoom, following the player and the window of visible cells. The
 * camera, the view cache and the screen pointer are globals, so each test first builds a
 * CameraScreen, which supplies a surface and resets all three when it goes. A test then sets the
 * eye, through place or the function under test, and reads the results back from the globals.
 * Expected numbers depend on the surface size as well as the distance.
 */
#include <gtest/gtest.h>
#include <utility>
#include "render/camera.hpp"
#include "game/scene.hpp"
#include "testSupport.hpp"

namespace {

// An off-screen screen of the given size and a camera reset afterwards.
class CameraScreen {
public:
    explicit CameraScreen(int width = 1000, int height = 800) { use(width, height); }
    // Puts the globals back to their defaults for the next test. The screen pointer is cleared
    // before the surface it refers to is freed.
    ~CameraScreen()
    {
        camera = ::Camera{};
        freeViewCache();
        display.screen = nullptr;
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    // Swaps the owned surface for one of another size. The camera's view is not worked out again
    // here, so a call to place or setMenuCamera must follow before the new size counts.
    void use(int width, int height)
    {
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        surface_ = testing_support::makeSurface(width, height);
        display.screen = surface_;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The eye at distance d, looking at (x, y).
void place(float x, float y, float d)
{
    camera.camX = x;
    camera.camY = y;
    camera.camDistance = d;
    // Has to come after the distance is set, because the view size derives from it: distance 14
    // gives 2.8 * 14 = 39.2 columns.
    recomputeView();
}

}  // namespace

// The 70 columns are 2.8 times the distance 25, and the rows follow the screen's shape: 70 * 800 /
// 1000 = 56. The eye stands at half of each.
TEST(Camera, MenuCameraOn1000By800)
{
    CameraScreen screen;
    int cols = 0, rows = 0;
    setMenuCamera(cols, rows);
    EXPECT_EQ(cols, 70);
    EXPECT_EQ(rows, 56);
    EXPECT_FLOAT_EQ(camera.camX, 35.0f);
    EXPECT_FLOAT_EQ(camera.camY, 28.0f);
    EXPECT_EQ(camera.camDistance, 25.0f);
    EXPECT_FLOAT_EQ(camera.projectionScale, 500.0f / 0.07f);
    EXPECT_EQ(viewColumnCount(), 70);
    // The view cache holds the largest window: two cells of margin on each side.
    EXPECT_EQ(viewCache.cols, 74);
    EXPECT_EQ(viewCache.rows, 60);
}

TEST(Camera, MenuCameraOnAWideScreen)
{
    CameraScreen screen;
    screen.use(1920, 1080);
    int cols = 0, rows = 0;
    setMenuCamera(cols, rows);
    EXPECT_EQ(cols, 70);
    EXPECT_EQ(rows, 39);
    // 70 * 1080 / 1920 is 39.375. Only the returned row count is cut to 39; the eye is centred on
    // the uncut figure.
    EXPECT_FLOAT_EQ(camera.viewRows, 39.375f);
    EXPECT_FLOAT_EQ(camera.camY, 19.6875f);
}

TEST(Camera, TheEyesPointProjectsToTheIntegerCentre)
{
    CameraScreen screen;
    // The odd size matters: 1001 by 801 must give 500 and 400, the halves cut to whole pixels, at
    // every depth tried.
    for (const auto& size : {std::pair{1000, 800}, std::pair{1001, 801}, std::pair{1920, 1080}}) {
        screen.use(size.first, size.second);
        place(12.3f, 45.6f, 14.0f);
        for (float z : {0.0f, 1.0f, 13.065f, -5.0f}) {
            const PixelPoint p = projectPoint(12.3f, 45.6f, z);
            EXPECT_EQ(p.px, size.first / 2) << size.first << " z " << z;
            EXPECT_EQ(p.py, size.second / 2) << size.second << " z " << z;
        }
    }
}

TEST(Camera, ProjectionExamples)
{
    CameraScreen screen;
    place(20.0f, 30.0f, 14.0f);
    PixelPoint p = projectPoint(21.0f, 31.0f, 0.0f);
    // At z = 0 a cell measures 1000 / 39.2 = 25.51 pixels, so x is 525.51. Screen y grows
    // downward, so one cell up is 400 - 25.51 = 374.49.
    EXPECT_EQ(p.px, 525);
    EXPECT_EQ(p.py, 374);
    // Left of and below the eye: truncation goes toward zero, so 474.49 and 425.51 give 474 and 425.
    p = projectPoint(19.0f, 29.0f, 0.0f);
    EXPECT_EQ(p.px, 474);
    EXPECT_EQ(p.py, 425);
    // At distance 1 from the eye one cell measures W / 2.8 pixels.
    p = projectPoint(21.0f, 30.0f, 13.0f);
    EXPECT_EQ(p.px, 500 + 357);
}

TEST(Camera, CellClipClampsXAndYButNotZ)
{
    CameraScreen screen;
    place(5.0f, 3.5f, 14.0f);
    camera.cellClipMinX = 4.995f;
    camera.cellClipMaxX = 6.005f;
    camera.cellClipMinY = 3.0f;
    camera.cellClipMaxY = 4.0f;
    const PixelPoint unclipped = projectPoint(7.5f, 1.0f, 0.5f);

    camera.clipToCell = true;
    // x 7.5 is held at 6.005 and y 1.0 at 3.0, so the point must land exactly where the corner of
    // the clip does.
    const PixelPoint clipped = projectPoint(7.5f, 1.0f, 0.5f);
    const PixelPoint atBounds = projectPoint(6.005f, 3.0f, 0.5f);
    EXPECT_EQ(clipped.px, atBounds.px);
    EXPECT_EQ(clipped.py, atBounds.py);
    EXPECT_NE(clipped.px, unclipped.px);
    EXPECT_NE(clipped.py, unclipped.py);
    // The same x at z = 5 is 9 from the eye instead of 13.5, which moves it from pixel 526 to 539;
    // a clamped z would hide that.
    EXPECT_NE(projectPoint(6.005f, 3.0f, 5.0f).px, atBounds.px);

    camera.clipToCell = false;
    EXPECT_EQ(projectPoint(7.5f, 1.0f, 0.5f).px, unclipped.px);
}

TEST(Camera, ProjectingAtTheEyesDepthStaysDefined)
{
    CameraScreen screen;
    place(0.0f, 0.0f, 14.0f);
    // The division by zero gives infinities; they must land far off screen, not wrap or trap.
    const PixelPoint p = projectPoint(1.0f, -1.0f, 14.0f);
    // The signs are mirrored at this depth: a point right of and below the eye lands far to the
    // left and above.
    EXPECT_LT(p.px, -1000000);
    EXPECT_LT(p.py, -1000000);
    const PixelPoint q = projectPoint(-1.0f, 1.0f, 14.0f);
    EXPECT_GT(q.px, 1000000);
    EXPECT_GT(q.py, 1000000);
}

// The distances fit 14 + 11 * (1 - t / 3250)^3. Halfway, at 1625 ms, the cube is 0.125 and the
// distance 15.375.
TEST(Camera, IntroZoomCurve)
{
    CameraScreen screen;
    struct Row {
        int elapsed;
        float distance;
        bool running;
    } table[] = {
        {0, 25.0f, true},      {500, 20.664f, true},  {1000, 17.650f, true}, {1625, 15.375f, true},
        {2000, 14.626f, true}, {2500, 14.135f, true}, {3000, 14.005f, true}, {3250, 14.0f, false},
        {3300, 14.0f, false},  {9000, 14.0f, false},
    };
    EXPECT_TRUE(updateZoom(0, true));
    EXPECT_EQ(camera.camDistance, 25.0f);
    int elapsed = 0;
    for (const Row& row : table) {
        // updateZoom takes the time since the last call, while the table holds totals, so the
        // difference is passed.
        const bool running = updateZoom(row.elapsed - elapsed, false);
        elapsed = row.elapsed;
        // The count runs on after the zoom has ended: it reads 9000 in the last row, not 3250.
        EXPECT_EQ(camera.zoomElapsed, row.elapsed);
        EXPECT_NEAR(camera.camDistance, row.distance, 0.0006f) << row.elapsed;
        EXPECT_EQ(running, row.running) << row.elapsed;
        // Every change of distance rebuilds the view.
        EXPECT_FLOAT_EQ(camera.viewCols, 2.8f * camera.camDistance) << row.elapsed;
        EXPECT_EQ(viewCache.cols, static_cast<int>(camera.viewCols) + 4) << row.elapsed;
    }
    EXPECT_EQ(camera.camDistance, 14.0f);

    // A restart starts the curve over from the given step.
    EXPECT_TRUE(updateZoom(500, true));
    EXPECT_EQ(camera.zoomElapsed, 500);
    EXPECT_NEAR(camera.camDistance, 20.664f, 0.0006f);
}

TEST(Camera, FollowPlayerCentresOnTheBoxWithAFloor)
{
    CameraScreen screen;
    screen.use(1920, 1080);
    place(0.0f, 0.0f, 14.0f);
    ASSERT_FLOAT_EQ(camera.viewRows, 22.05f);
    followPlayer(100.0f, 0.0f, 0.4f);
    // Half the 0.4 size is added to x. In y, 0 is under the floor, which is half the 22.05 rows
    // plus 1; higher up, 30.5 simply becomes 31.5.
    EXPECT_FLOAT_EQ(camera.camX, 100.2f);
    EXPECT_FLOAT_EQ(camera.camY, 12.025f);
    followPlayer(-3.0f, 30.5f, 0.4f);   // the camera is not held inside the world
    EXPECT_FLOAT_EQ(camera.camX, -2.8f);
    EXPECT_FLOAT_EQ(camera.camY, 31.5f);
}

TEST(Camera, ViewWindowMarginsApplyAfterTruncationInXAndBeforeInY)
{
    CameraScreen screen;
    place(0.0f, 0.0f, 14.0f);
    // Set directly, after place, since recomputeView would replace them with sizes derived from
    // the distance.
    camera.viewCols = 1.0f;
    camera.viewRows = 1.0f;
    camera.camX = 0.7f;
    camera.camY = 0.7f;
    computeViewWindow();
    EXPECT_EQ(camera.windowMinX, -1);   // trunc(0.2) - 1
    // The order shows at negative values: 0.7 - 0.5 - 1 is cut toward zero to 0, whereas cutting
    // 0.2 first and then taking 1 off would give -1.
    EXPECT_EQ(camera.windowMinY, 0);    // trunc(-0.8)
    EXPECT_EQ(camera.windowMaxX, 2);    // trunc(1.2) + 1
    EXPECT_EQ(camera.windowMaxY, 2);    // trunc(2.2)

    int cols = 0, rows = 0;
    setMenuCamera(cols, rows);
    computeViewWindow();
    EXPECT_EQ(camera.windowMinX, -1);
    EXPECT_EQ(camera.windowMaxX, 71);
    EXPECT_EQ(camera.windowMinY, -1);
    EXPECT_EQ(camera.windowMaxY, 57);
    // The window must fit the cache: here it spans 73 by 59 cells against 74 by 60.
    EXPECT_LE(camera.windowMaxX - camera.windowMinX + 1, viewCache.cols);
    EXPECT_LE(camera.windowMaxY - camera.windowMinY + 1, viewCache.rows);
}
