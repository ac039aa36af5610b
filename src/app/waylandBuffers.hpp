#pragma once
// Frames shown on a Wayland compositor through shared-memory buffers of the game's own, attached
// to the surface of SDL's window. SDL 3's Wayland driver has no software framebuffer: its window
// surface is a texture drawn by OpenGL, which without a GPU costs Mesa's llvmpipe some 30-40 ms of
// CPU per 1920x1080 frame (an upload, a filtered full-screen draw on several threads, a copy back
// into shared memory). A wl_shm buffer is what that path hands the compositor in the end; copying
// the frame's changed parts into buffers of the game's own skips the rest.
//
// Only the surface's content is taken over: SDL keeps the window, its role, its size and scale,
// the pointer and the keyboard, and commits of its own keep the buffer last attached. SDL is never
// asked to show its framebuffer again once a frame has gone this way, so the two never alternate.
// libwayland-client is not linked: it is found in the process, where SDL 3 has loaded it.
//
// Where the compositor offers sub-surfaces, the frames go onto a sub-surface of the game's own that
// covers SDL's surface, opaque, taking no input (the pointer and keyboard stay SDL's), which the game
// alone commits: SDL 3's frame callback damages the whole of its own surface on every frame, and
// that damage rides on every commit of that surface. SDL's surface keeps a buffer of its own
// beneath, committed once. On weston the sub-surface is a grid of them: weston bounds the damage of
// a sub-surface by its bounding box, so the falling cubes of the menus, scattered over the screen,
// would cost it nearly a whole frame each time; a cell's bounding box is small, and a cell nothing
// changed in is not committed at all. Sway, mutter and KWin take a sub-surface's damage as it is and
// pay for each sub-surface more: there the grid is one cell. Each cell has buffers of its own: where
// the window is one cell the game draws its frames straight into them (a copy measured dearer in
// play at 3840x2160 on sway: a median 6.4 % of a core against 5.0 %, five rounds in turn); a cell
// of the grid takes a copy of the parts of the frame that changed since that buffer was filled.
#include <cstdint>
#include <vector>

// A rectangle of a buffer's pixels.
struct BufferRect {
    int x, y, w, h;
};

// The side of a cell of the grid in pixels, a multiple of the frame's tiles.
constexpr int waylandCellSize = 128;
// The cells of a w x h frame, size x size pixels (narrower at the right, lower at the bottom), row by row.
void gridCells(int w, int h, int size, std::vector<BufferRect>& cells);
// The parts of the count rectangles of rects that lie in cell, in the cell's own coordinates.
void cellDamage(const BufferRect* rects, int count, const BufferRect& cell, std::vector<BufferRect>& parts);

// The wl_shm format that holds 32-bit pixels of these channel masks byte for byte, or -1 for none
// (XRGB8888, which every compositor offers, or XBGR8888).
int64_t shmFormatFor(uint32_t rMask, uint32_t gMask, uint32_t bMask);
// Whether buffers of shape w x h can take the frames of a window w x h pixels large: the same size,
// and rows an SDL 1.2 pitch (16 bits) can describe.
bool buffersFitWindow(int w, int h, int windowW, int windowH);
// The index of the first buffer the compositor is not holding among count, or -1 if it holds all.
int freeBuffer(const bool* held, int count);

// Connects to the compositor of display (a wl_display) on an event queue of its own and makes the
// buffers of w x h pixels in format for surface (a wl_surface), and with ownSurface (SDL shows the
// surface unscaled, at the display's own size) the sub-surfaces over it; false, with nothing held, when the
// compositor lacks the format or anything fails.
bool openWaylandBuffers(void* display, void* surface, int w, int h, uint32_t format, bool ownSurface);
// What showWaylandFrame sent: whether every cell that changed was committed (false when a cell's
// buffers were all held, that cell following with the next frame, or no buffers are open), and the
// pixels and rectangles damaged.
struct WaylandShown {
    bool whole = false;
    unsigned long long pixels = 0;
    unsigned long rects = 0;
};
// Where the window is one cell, the pixels and row pitch of a buffer free for the next frame to be
// drawn straight into, which showWaylandFrame then shows as it is; nullptr on the grid (the frame is
// drawn elsewhere, and its changed parts copied) or while the compositor holds every buffer (the
// frame is then drawn elsewhere and not shown).
void* waylandDrawBuffer(int& pitch);
// Shows the frame at pixels (w x h, rows pitch bytes apart) where the count rectangles of rects
// changed since the last frame shown (all of it where rects is nullptr): each cell they touch gets a
// free buffer of its own, brought up to the frame (one cell: the buffer the frame was drawn into, if
// any), damaged by what changed since the compositor's buffer of the cell, and committed.
WaylandShown showWaylandFrame(const void* pixels, int pitch, const BufferRect* rects, int count);
// Destroys the buffers and the queue; frames then go SDL's way again.
void closeWaylandBuffers();
