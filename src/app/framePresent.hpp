#pragma once
// How a tick's frame reaches the display. On classic SDL the frame is drawn on the video surface
// and shown with SDL_UpdateRect. On sdl12-compat with SDL 2's software renderer, that would convert
// the whole frame twice and clear the window once more per tick; there the frame is drawn straight
// into SDL 2's window framebuffer instead, whenever it has the video surface's size and pixel format.
//
// That steps past a rule: SDL 2 documents SDL_GetWindowSurface as not to be combined with its
// rendering API on the same window, and sdl12-compat renders into this window. The path relies on
// two things SDL 2 does not promise: that its software renderer draws into that very framebuffer and
// shows it with SDL_UpdateWindowSurface, as this path does, and that sdl12-compat draws its own copy
// of the screen over it only when asked to (SDL_UpdateRect, SDL_Flip), which this path never does.
// Should a later SDL break either, the player is protected this far: every frame asks for the
// framebuffer anew and checks it against the video surface, and any other renderer, a framebuffer of
// another size or format, or none at all sends the frame sdl12-compat's own way, which always shows
// it; and TARKONYA_DIRECT_FRAMES=0 in the environment turns the path off altogether.
//
// On a Wayland window that framebuffer is itself an OpenGL texture of SDL 3's, costly without a GPU:
// there, while the window keeps the video surface's size, frames go instead into the game's own
// Wayland buffers (app/waylandBuffers), unless TARKONYA_WAYLAND_BUFFERS=0.
//
// Of a frame only the tiles that changed since what the display holds are sent (the frame record's
// changed tiles, merged into few rectangles); the whole frame where that is not known: the first,
// one after another way or surface, after the display lost what it showed (exposed, restored).
#include <SDL.h>
#include <vector>
#include "render/changedTiles.hpp"

// The size and pixel layout of a surface, as far as frames drawn on one must fit the other.
struct FrameShape {
    int w = 0;
    int h = 0;
    int pitch = 0;
    int bitsPerPixel = 0;
    int bytesPerPixel = 0;
    Uint32 rMask = 0;
    Uint32 gMask = 0;
    Uint32 bMask = 0;
};

// Whether a framebuffer of shape frame holds a frame of the video surface's shape byte for byte:
// the same size, 32-bit pixels of the same channel masks, rows an SDL 1.2 pitch (16 bits) can describe.
bool framebufferFits(const FrameShape& frame, const FrameShape& video);
// Whether the SDL 1.2 surface over the framebuffer (its pixels and pitch) no longer describes it.
bool wrapperOutdated(const void* wrapperPixels, int wrapperPitch, const void* framePixels, int framePitch);
// Finds out once, after the video mode is set, whether frames can go straight to the window.
void openFramePresent(SDL_Surface* videoSurface);
// The surface to draw this tick's whole frame on: the window's framebuffer, or else videoSurface.
SDL_Surface* beginFrame(SDL_Surface* videoSurface);
// Shows the frame drawn since beginFrame on the display.
void presentFrame(SDL_Surface* videoSurface);
// Sets rects to rectangles, at most mostRects, that cover the changed tiles of a w x h frame and
// little else: runs of tiles in a row joined over gaps of up to gapTiles, runs alike in rows one under
// another joined; each row of tiles in one run where that makes too many, their bounding box where
// even those are.
void mergeTiles(const ChangedTiles& changed, int w, int h, int gapTiles, int mostRects, std::vector<SDL_Rect>& rects);
// How many pixels the display has been sent so far, in parts and whole frames (the benchmarks read it).
unsigned long long sentPixels();
// The display no longer holds what it was shown (exposed, restored): the next frame goes whole.
void framesLost();
// Releases what openFramePresent and beginFrame hold; frames then go through SDL_UpdateRect again.
// With TARKONYA_FRAME_COUNT set, first prints how many frames took each way.
void closeFramePresent();
