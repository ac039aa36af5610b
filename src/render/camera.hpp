#pragma once
// The camera, the perspective projection, the intro zoom, the cell clip and the view window.

struct Camera {
    float camX = 0.0f;             // world x at the screen's horizontal centre
    float camY = 0.0f;             // world y at the screen's vertical centre
    float camDistance = 0.0f;      // z of the eye
    float viewCols = 0.0f;         // cells across the plane z = 0
    float viewRows = 0.0f;
    float projectionScale = 0.0f;  // pixels per unit on the projection plane
    int zoomElapsed = 0;           // ms since the intro zoom began
    bool clipToCell = false;       // clamp projected points into the cell bounds below
    float cellClipMinX = 0.0f;
    float cellClipMaxX = 0.0f;
    float cellClipMinY = 0.0f;
    float cellClipMaxY = 0.0f;
    int windowMinX = 0;            // cells the scene walks this frame, bounds inclusive
    int windowMaxX = 0;
    int windowMinY = 0;
    int windowMaxY = 0;
};
extern Camera camera;

struct PixelPoint {
    int px;
    int py;
};

// Recomputes scale and view size from the screen and camDistance, and resizes the view cache.
void recomputeView();
// The menu camera (distance 25, centred on a world one view in size); gives the view in whole cells.
void setMenuCamera(int& cols, int& rows);
// Number of whole columns in the view.
int viewColumnCount();
// Points the camera at the player's box.
void followPlayer(float boxX, float boxY, float boxSizeX);
// Advances (or restarts) the intro zoom by stepMs; true while it still runs.
bool updateZoom(int stepMs, bool restart);
// Screen pixel of a world point, honouring the cell clip.
PixelPoint projectPoint(float x, float y, float z);
// The column and the row of projectPoint, apart: px depends only on x and z, py on y and z.
int projectX(float x, float z);
int projectY(float y, float z);
// The columns of x0 and x1 at z0, then at z1: {x0 z0, x1 z0, x0 z1, x1 z1}.
void projectColumns(float x0, float x1, float z0, float z1, int* px);
// The rows of y0 and y1 at z0, then at z1, in the same order.
void projectRows(float y0, float y1, float z0, float z1, int* py);
// Sets the view window from the camera.
void computeViewWindow();
