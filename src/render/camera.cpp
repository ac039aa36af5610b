#include "render/camera.hpp"
#include <algorithm>
#include "base/display.hpp"
#include "render/viewCache.hpp"

Camera camera;

namespace {

// The eye looks at z = 0 through a plane nearDistance in front of it, nearHalfWidth to each side.
constexpr float nearDistance = 0.05f;
constexpr float nearHalfWidth = 0.07f;

int screenWidth() { return display.screen != nullptr ? display.screen->w : 0; }
int screenHeight() { return display.screen != nullptr ? display.screen->h : 0; }

// Truncation toward zero that cannot overflow: a point at the eye's own depth projects to infinity.
int truncPixel(float v)
{
    constexpr float limit = 1.0e9f;
    if (v != v) return 0;
    if (v < -limit) return -static_cast<int>(limit);
    if (v > limit) return static_cast<int>(limit);
    return static_cast<int>(v);
}

}  // namespace

void recomputeView()
{
    const float w = static_cast<float>(screenWidth());
    const float h = static_cast<float>(screenHeight());
    camera.projectionScale = (w * 0.5f) / nearHalfWidth;
    camera.viewCols = 2.0f * camera.camDistance * nearHalfWidth / nearDistance;
    camera.viewRows = w > 0.0f ? camera.viewCols * (h / w) : 0.0f;
    resizeViewCache(static_cast<int>(camera.viewCols) + 4, static_cast<int>(camera.viewRows) + 4);
}

void setMenuCamera(int& cols, int& rows)
{
    camera.camDistance = 25.0f;
    recomputeView();
    cols = static_cast<int>(camera.viewCols);
    rows = static_cast<int>(camera.viewRows);
    camera.camX = camera.viewCols * 0.5f;
    camera.camY = camera.viewRows * 0.5f;
}

int viewColumnCount()
{
    return static_cast<int>(camera.viewCols);
}

void followPlayer(float boxX, float boxY, float boxSizeX)
{
    camera.camX = (2.0f * boxX + boxSizeX) * 0.5f;
    // Never so low that the bottom of the view drops below y = 1.
    camera.camY = std::max(camera.viewRows * 0.5f, boxY) + 1.0f;
}

bool updateZoom(int stepMs, bool restart)
{
    camera.zoomElapsed = restart ? stepMs : camera.zoomElapsed + stepMs;
    const float t = static_cast<float>(3250 - camera.zoomElapsed) / 3250.0f;
    const float v = 11.0f * t * t * t + 14.0f;
    camera.camDistance = v > 14.0f ? v : 14.0f;
    recomputeView();
    return v > 14.0f;
}

namespace {

// What a projection reads from the camera and the screen, read once for a box's corners.
struct Axis {
    bool clip;
    float clipMin, clipMax;
    float centre;       // camX or camY
    float eye;          // camDistance
    float scale;        // projectionScale
    float half;         // half the screen's width or height, in whole pixels
};

Axis columnAxis()
{
    return Axis{camera.clipToCell, camera.cellClipMinX, camera.cellClipMaxX, camera.camX, camera.camDistance,
                camera.projectionScale, static_cast<float>(screenWidth() / 2)};
}

Axis rowAxis()
{
    return Axis{camera.clipToCell, camera.cellClipMinY, camera.cellClipMaxY, camera.camY, camera.camDistance,
                camera.projectionScale, static_cast<float>(screenHeight() / 2)};
}

inline int columnOf(const Axis& a, float x, float z)
{
    if (a.clip) x = std::max(a.clipMin, std::min(a.clipMax, x));
    const float d = z - a.eye;
    const float nx = nearDistance * (x - a.centre) / d;
    return truncPixel(a.half - a.scale * nx);
}

inline int rowOf(const Axis& a, float y, float z)
{
    if (a.clip) y = std::max(a.clipMin, std::min(a.clipMax, y));
    const float d = z - a.eye;
    const float ny = nearDistance * (y - a.centre) / d;
    return truncPixel(a.half + a.scale * ny);
}

}  // namespace

int projectX(float x, float z)
{
    return columnOf(columnAxis(), x, z);
}

int projectY(float y, float z)
{
    return rowOf(rowAxis(), y, z);
}

PixelPoint projectPoint(float x, float y, float z)
{
    return PixelPoint{projectX(x, z), projectY(y, z)};
}

void projectColumns(float x0, float x1, float z0, float z1, int* px)
{
    // One call for the four, the camera read once, lets the divisions overlap.
    const Axis a = columnAxis();
    px[0] = columnOf(a, x0, z0);
    px[1] = columnOf(a, x1, z0);
    px[2] = columnOf(a, x0, z1);
    px[3] = columnOf(a, x1, z1);
}

void projectRows(float y0, float y1, float z0, float z1, int* py)
{
    const Axis a = rowAxis();
    py[0] = rowOf(a, y0, z0);
    py[1] = rowOf(a, y1, z0);
    py[2] = rowOf(a, y0, z1);
    py[3] = rowOf(a, y1, z1);
}

void computeViewWindow()
{
    camera.windowMinX = static_cast<int>(camera.camX - camera.viewCols * 0.5f) - 1;
    camera.windowMaxX = static_cast<int>(camera.camX + camera.viewCols * 0.5f) + 1;
    camera.windowMinY = static_cast<int>(camera.camY - camera.viewRows * 0.5f - 1.0f);
    camera.windowMaxY = static_cast<int>(camera.camY + camera.viewRows * 0.5f + 1.0f);
}
