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

int projectX(float x, float z)
{
    if (camera.clipToCell) x = std::max(camera.cellClipMinX, std::min(camera.cellClipMaxX, x));
    const float d = z - camera.camDistance;
    const float nx = nearDistance * (x - camera.camX) / d;
    const float halfW = static_cast<float>(screenWidth() / 2);
    return truncPixel(halfW - camera.projectionScale * nx);
}

int projectY(float y, float z)
{
    if (camera.clipToCell) y = std::max(camera.cellClipMinY, std::min(camera.cellClipMaxY, y));
    const float d = z - camera.camDistance;
    const float ny = nearDistance * (y - camera.camY) / d;
    const float halfH = static_cast<float>(screenHeight() / 2);
    return truncPixel(halfH + camera.projectionScale * ny);
}

PixelPoint projectPoint(float x, float y, float z)
{
    return PixelPoint{projectX(x, z), projectY(y, z)};
}

void projectColumns(float x0, float x1, float z0, float z1, int* px)
{
    // One call for the four lets the divisions overlap.
    px[0] = projectX(x0, z0);
    px[1] = projectX(x1, z0);
    px[2] = projectX(x0, z1);
    px[3] = projectX(x1, z1);
}

void projectRows(float y0, float y1, float z0, float z1, int* py)
{
    py[0] = projectY(y0, z0);
    py[1] = projectY(y1, z0);
    py[2] = projectY(y0, z1);
    py[3] = projectY(y1, z1);
}

void computeViewWindow()
{
    camera.windowMinX = static_cast<int>(camera.camX - camera.viewCols * 0.5f) - 1;
    camera.windowMaxX = static_cast<int>(camera.camX + camera.viewCols * 0.5f) + 1;
    camera.windowMinY = static_cast<int>(camera.camY - camera.viewRows * 0.5f - 1.0f);
    camera.windowMaxY = static_cast<int>(camera.camY + camera.viewRows * 0.5f + 1.0f);
}
