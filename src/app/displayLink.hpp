#pragma once
// The game's hold on the display it opened: its window kept fullscreen where SDL lost the
// compositor's fullscreen on the way (SDL 3 on Wayland makes its window anew when its framebuffer
// needs OpenGL, and the new one may never ask for fullscreen), and the end of the game once the
// connection to the display is lost (a compositor, Xwayland or X server gone with the desktop).
#include <SDL.h>
#include <cstdint>

// Whether SDL 2's window must be asked for fullscreen again: the video mode was set fullscreen and
// the window's flags (SDL 2's SDL_GetWindowFlags) no longer say it is.
bool fullscreenLost(bool videoFullscreen, uint32_t windowFlags);
// The wl_display and wl_surface of an SDL 2 window (sdl2 the library's handle); false where the
// window is not on Wayland or SDL 2 cannot tell.
bool waylandWindowParts(void* sdl2, void* window, void*& display, void*& surface);
// After the video mode is set: asks SDL again for fullscreen where its window lost it, and watches
// the connection to the display (Xlib's end of it, and the wl_display of a Wayland window).
void holdDisplay(SDL_Surface* videoSurface);
// Whether the connection to the display has been lost (SDL's quit event then means the desktop is gone).
bool displayLost();
// Says that the display was lost and ends the process with status 1, touching the display no more.
[[noreturn]] void endWithLostDisplay();
