#include "render/camera.hpp"
// placeholder: not built yet
Camera camera;
void recomputeView() {}
void setMenuCamera(int& cols, int& rows) { cols = 0; rows = 0; }
int viewColumnCount() { return 0; }
void followPlayer(float, float, float) {}
bool updateZoom(int, bool) { return false; }
PixelPoint projectPoint(float, float, float) { return {0, 0}; }
void computeViewWindow() {}
