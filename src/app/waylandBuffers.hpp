#pragma once
// Frames shown on a Wayland compositor through shared-memory buffers of the game's own, attached
// to the surface of SDL's window. SDL 3's Wayland driver has no software framebuffer: its window
// surface is a texture drawn by OpenGL, which without a GPU costs Mesa's llvmpipe some 30-40 ms of
// CPU per 1920x1080 frame (an upload, a filtered full-screen draw on several threads, a copy back
// into shared memory). A wl_shm buffer is what that path hands the compositor in the end; drawing
// the frame straight into one skips the rest.
//
// Only the surface's content is taken over: SDL keeps the window, its role, its size and scale,
// the pointer and the keyboard, and commits of its own keep the buffer last attached. SDL is never
// asked to show its framebuffer again once a frame has gone this way, so the two never alternate.
// libwayland-client is not linked: it is found in the process, where SDL 3 has loaded it.
//
// Where the compositor offers sub-surfaces, the frames go onto a sub-surface of the game's own, as
// large as SDL's surface, opaque, taking no input (the pointer and keyboard stay SDL's), which the
// game alone commits: SDL 3's frame callback damages the whole of its own surface on every frame,
// and that damage rides on every commit of that surface. SDL's surface keeps a fourth buffer beneath,
// committed once; the frames' own damage is only what changed.
#include <cstdint>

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
// surface unscaled, at the display's own size) the sub-surface over it; false, with nothing held,
// when the compositor lacks the format or anything fails.
bool openWaylandBuffers(void* display, void* surface, int w, int h, uint32_t format, bool ownSurface);
// The pixels and row pitch of a buffer free for the next frame, or nullptr while the compositor
// holds all of them (the frame is then drawn elsewhere and not shown).
void* nextWaylandBuffer(int& pitch);
// A rectangle of a buffer's pixels.
struct BufferRect {
    int x, y, w, h;
};
// Attaches the buffer given by the last nextWaylandBuffer, damages the count rectangles of rects (all
// of it where rects is nullptr) and commits it.
void showWaylandBuffer(const BufferRect* rects = nullptr, int count = 0);
// Leaves the buffer given by the last nextWaylandBuffer unshown: the compositor's stays.
void keepWaylandBuffer();
// Destroys the buffers and the queue; frames then go SDL's way again.
void closeWaylandBuffers();
