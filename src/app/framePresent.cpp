#include "app/framePresent.hpp"
#include <dlfcn.h>
#include <signal.h>
#include "app/displayLink.hpp"
#include "app/waylandBuffers.hpp"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "render/faceFill.hpp"
#include "render/frameBands.hpp"

namespace {

// The little of SDL 2's interface used here, declared by hand: its headers cannot be included next
// to SDL 1.2's. The layouts are SDL 2's stable ABI.
struct Sdl2PixelFormat {
    Uint32 format;
    void* palette;
    Uint8 bitsPerPixel;
    Uint8 bytesPerPixel;
    Uint8 padding[2];
    Uint32 rMask;
    Uint32 gMask;
    Uint32 bMask;
    Uint32 aMask;
};
struct Sdl2Surface {
    Uint32 flags;
    Sdl2PixelFormat* format;
    int w;
    int h;
    int pitch;
    void* pixels;
};
struct Sdl2Rect {
    int x, y, w, h;
};
struct Sdl2DisplayMode {
    Uint32 format;
    int w;
    int h;
    int refreshRate;
    void* driverData;
};
struct Sdl2RendererInfo {
    const char* name;
    Uint32 flags;
    Uint32 numTextureFormats;
    Uint32 textureFormats[16];
    int maxTextureWidth;
    int maxTextureHeight;
};

constexpr int waylandWrapperCount = 3;

// Requests cost the display a round of their own: tiles a gap of up to this many apart go in one,
// and a frame goes in at most this many.
constexpr int gapTilesJoined = 1;
constexpr int mostRectsSent = 128;

// How the last frame reached the window: frames the other way left the target holding another copy.
enum class FrameWay { None, UpdateRect, Direct, Wayland };

struct FramePresent {
    void* sdl2 = nullptr;   // the SDL 2 library sdl12-compat runs on, when it does
    void* window = nullptr;
    Sdl2Surface* (*getWindowSurface)(void*) = nullptr;
    int (*updateWindowSurface)(void*) = nullptr;
    int (*updateWindowSurfaceRects)(void*, const Sdl2Rect*, int) = nullptr;
    void (*getWindowSizeInPixels)(void*, int*, int*) = nullptr;
    SDL_Surface* wrapper = nullptr;   // an SDL 1.2 surface over the framebuffer's pixels
    bool direct = false;   // this frame is drawn into the framebuffer
    bool waylandWindow = false;   // a Wayland window whose frames the game's own buffers can take
    void* waylandDisplay = nullptr;
    void* waylandSurface = nullptr;
    uint32_t shmFormat = 0;
    int (*getWindowDisplayIndex)(void*) = nullptr;
    int (*getDesktopDisplayMode)(int, Sdl2DisplayMode*) = nullptr;
    std::vector<BufferRect> bufferRects;
    bool wayland = false;   // those buffers are open: frames go into them
    SDL_Surface* waylandWrappers[waylandWrapperCount] = {};   // SDL 1.2 surfaces over a one-cell window's buffers
    bool waylandFrame = false;   // this frame goes to them
    SDL_Surface* drawn = nullptr;   // the surface this frame is drawn on
    FrameWay lastWay = FrameWay::None;
    bool compat = false;            // SDL 1.2 is sdl12-compat
    bool lost = true;               // the display holds nothing known: the next frame goes whole
    ChangedTiles changed;           // this frame's, from the frame record
    std::vector<SDL_Rect> rects;    // what is sent of it
    std::vector<Sdl2Rect> sdl2Rects;
    unsigned long long sentPixels = 0;   // counted for TARKONYA_FRAME_COUNT: what the display was sent
    unsigned long sentRects = 0;
    unsigned long sentFrames = 0;
    unsigned long directFrames = 0;   // counted for TARKONYA_FRAME_COUNT: tests read which way frames took
    unsigned long updateRectFrames = 0;
    unsigned long waylandFrames = 0;
    unsigned long waylandStraight = 0;   // of them, drawn straight into a buffer (one cell), not copied
    unsigned long waylandDropped = 0;   // shown only in part: the compositor held every buffer of a cell
};
FramePresent present;

// With TARKONYA_FRAME_PROBE=FILE, SIGUSR1 asks for the next frame shown to be written to FILE (BMP),
// after which the game stops itself (SIGSTOP): a test then compares the display with what the game
// drew, and lets it go on with SIGCONT.
volatile sig_atomic_t probeAsked = 0;
void onProbeSignal(int)
{
    probeAsked = 1;
}
const char* probeFile()
{
    const char* file = std::getenv("TARKONYA_FRAME_PROBE");
    return file != nullptr && file[0] != 0 ? file : nullptr;
}
void answerProbe()
{
    if (probeAsked == 0 || present.drawn == nullptr) return;
    probeAsked = 0;
    if (const char* file = probeFile()) SDL_SaveBMP(present.drawn, file);
    raise(SIGSTOP);
}

template <typename F>
bool resolve(F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(present.sdl2, name));
    return function != nullptr;
}

bool matches(const Sdl2Surface* frame, const SDL_Surface* video)
{
    if (frame == nullptr || frame->pixels == nullptr || frame->format == nullptr) return false;
    const Sdl2PixelFormat& f = *frame->format;
    const SDL_PixelFormat& v = *video->format;
    return framebufferFits({frame->w, frame->h, frame->pitch, f.bitsPerPixel, f.bytesPerPixel, f.rMask, f.gMask, f.bMask},
                           {video->w, video->h, video->pitch, v.BitsPerPixel, v.BytesPerPixel, v.Rmask, v.Gmask, v.Bmask});
}

// The player or a tester turned the path off.
bool directFramesOff()
{
    const char* value = std::getenv("TARKONYA_DIRECT_FRAMES");
    return value != nullptr && std::strcmp(value, "0") == 0;
}

// On a Wayland window whose pixels a wl_shm format holds as they are, frames go into buffers of the
// game's own instead of SDL's framebuffer (see app/waylandBuffers), whenever the window has the
// video surface's size. TARKONYA_WAYLAND_BUFFERS=0 keeps them in SDL's framebuffer.
void openWayland(SDL_Surface* videoSurface)
{
    const char* choice = std::getenv("TARKONYA_WAYLAND_BUFFERS");
    if (choice != nullptr && std::strcmp(choice, "0") == 0) return;
    void* display = nullptr;
    void* surface = nullptr;
    if (!resolve(present.getWindowSizeInPixels, "SDL_GetWindowSizeInPixels") ||
        !waylandWindowParts(present.sdl2, present.window, display, surface)) {
        return;
    }
    const SDL_PixelFormat& v = *videoSurface->format;
    const int64_t format = v.BytesPerPixel == 4 ? shmFormatFor(v.Rmask, v.Gmask, v.Bmask) : -1;
    if (format < 0) return;
    resolve(present.getWindowDisplayIndex, "SDL_GetWindowDisplayIndex");
    resolve(present.getDesktopDisplayMode, "SDL_GetDesktopDisplayMode");
    present.waylandWindow = true;
    present.waylandDisplay = display;
    present.waylandSurface = surface;
    present.shmFormat = static_cast<uint32_t>(format);
}

void closeWayland()
{
    for (SDL_Surface*& wrapper : present.waylandWrappers) {
        if (wrapper != nullptr) SDL_FreeSurface(wrapper);
        wrapper = nullptr;
    }
    closeWaylandBuffers();
    forgetFrames();   // new buffers may come where these were
    present.wayland = false;
}

// The SDL 1.2 surface over a Wayland buffer's pixels, made once for each buffer.
SDL_Surface* waylandWrapper(void* pixels, int pitch, SDL_Surface* videoSurface)
{
    for (SDL_Surface* wrapper : present.waylandWrappers) {
        if (wrapper != nullptr && wrapper->pixels == pixels) return wrapper;
    }
    for (SDL_Surface*& wrapper : present.waylandWrappers) {
        if (wrapper != nullptr) continue;
        const SDL_PixelFormat& v = *videoSurface->format;
        wrapper = SDL_CreateRGBSurfaceFrom(pixels, videoSurface->w, videoSurface->h, v.BitsPerPixel, pitch, v.Rmask, v.Gmask,
                                           v.Bmask, 0);
        return wrapper;
    }
    return nullptr;
}

// This frame's surface on the Wayland way, or nullptr when the frame is to go another way: where
// the window is one cell, a free buffer of it, drawn straight into; on the grid, or while the
// compositor holds every buffer, the video surface (the grid's cells then take a copy of its
// changed parts; a frame drawn there for one cell is not shown).
SDL_Surface* beginWaylandFrame(SDL_Surface* videoSurface)
{
    int windowW = 0;
    int windowH = 0;
    present.getWindowSizeInPixels(present.window, &windowW, &windowH);
    if (!buffersFitWindow(videoSurface->w, videoSurface->h, windowW, windowH)) {
        // SDL's framebuffer follows the window; until it fits again, its commits show the frames.
        if (present.wayland) closeWayland();
        return nullptr;
    }
    if (!present.wayland) {
        // A window at the display's own size is shown unscaled: a sub-surface over it shows the same.
        bool unscaled = false;
        Sdl2DisplayMode mode{};
        if (present.getWindowDisplayIndex != nullptr && present.getDesktopDisplayMode != nullptr) {
            const int index = present.getWindowDisplayIndex(present.window);
            unscaled = index >= 0 && present.getDesktopDisplayMode(index, &mode) == 0 && mode.w == windowW && mode.h == windowH;
        }
        present.wayland = openWaylandBuffers(present.waylandDisplay, present.waylandSurface, videoSurface->w,
                                             videoSurface->h, present.shmFormat, unscaled);
        // A compositor that lacks the format or refuses the buffers is not asked again.
        if (!present.wayland) {
            present.waylandWindow = false;
            return nullptr;
        }
    }
    present.waylandFrame = true;
    int pitch = 0;
    void* pixels = waylandDrawBuffer(pitch);
    SDL_Surface* wrapper = pixels != nullptr ? waylandWrapper(pixels, pitch, videoSurface) : nullptr;
    return wrapper != nullptr ? wrapper : videoSurface;
}

// The surface to draw this frame on (see beginFrame).
SDL_Surface* drawnSurface(SDL_Surface* videoSurface)
{
    present.direct = false;
    present.waylandFrame = false;
    if (present.window == nullptr || videoSurface == nullptr) return videoSurface;
    if (present.waylandWindow) {
        if (SDL_Surface* surface = beginWaylandFrame(videoSurface)) return surface;
    }
    Sdl2Surface* frame = present.getWindowSurface(present.window);
    if (!matches(frame, videoSurface)) return videoSurface;
    // SDL 2 makes a new framebuffer when the window changes; the wrapper follows it.
    if (present.wrapper == nullptr || wrapperOutdated(present.wrapper->pixels, present.wrapper->pitch, frame->pixels, frame->pitch)) {
        if (present.wrapper != nullptr) SDL_FreeSurface(present.wrapper);
        forgetFrames();   // a new framebuffer holds none of the frames drawn so far
        const SDL_PixelFormat& v = *videoSurface->format;
        present.wrapper = SDL_CreateRGBSurfaceFrom(frame->pixels, frame->w, frame->h, v.BitsPerPixel, frame->pitch,
                                                   v.Rmask, v.Gmask, v.Bmask, 0);
        if (present.wrapper == nullptr) return videoSurface;
    }
    present.direct = true;
    return present.wrapper;
}

}  // namespace

bool framebufferFits(const FrameShape& frame, const FrameShape& video)
{
    // With fewer than 32 bits a palette or a dither could differ.
    return frame.w == video.w && frame.h == video.h && frame.pitch <= 0xFFFF && video.bytesPerPixel == 4 &&
           frame.bytesPerPixel == 4 && frame.bitsPerPixel == video.bitsPerPixel && frame.rMask == video.rMask &&
           frame.gMask == video.gMask && frame.bMask == video.bMask;
}

bool wrapperOutdated(const void* wrapperPixels, int wrapperPitch, const void* framePixels, int framePitch)
{
    return wrapperPixels != framePixels || wrapperPitch != framePitch;
}

void openFramePresent(SDL_Surface* videoSurface)
{
    closeFramePresent();
    if (probeFile() != nullptr) signal(SIGUSR1, onProbeSignal);
    // Only sdl12-compat has this; under classic SDL frames keep their one way.
    using GetWindow = void* (*)();
    const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    present.compat = getWindow != nullptr;
    if (videoSurface == nullptr || directFramesOff() || getWindow == nullptr) return;
    present.sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (present.sdl2 == nullptr) return;
    void* (*getRenderer)(void*) = nullptr;
    int (*getRendererInfo)(void*, Sdl2RendererInfo*) = nullptr;
    if (!resolve(getRenderer, "SDL_GetRenderer") || !resolve(getRendererInfo, "SDL_GetRendererInfo") ||
        !resolve(present.getWindowSurface, "SDL_GetWindowSurface") ||
        !resolve(present.updateWindowSurface, "SDL_UpdateWindowSurface") ||
        !resolve(present.updateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects")) {
        closeFramePresent();
        return;
    }
    void* window = getWindow();
    void* renderer = window != nullptr ? getRenderer(window) : nullptr;
    Sdl2RendererInfo info{};
    // The software renderer draws into the window's framebuffer and shows it with
    // SDL_UpdateWindowSurface; with any other the framebuffer is not the way to the screen.
    if (renderer == nullptr || getRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strcmp(info.name, "software") != 0) {
        closeFramePresent();
        return;
    }
    present.window = window;
    openWayland(videoSurface);
}

SDL_Surface* beginFrame(SDL_Surface* videoSurface)
{
    present.drawn = drawnSurface(videoSurface);
    return present.drawn;
}

namespace {

// Sends the frame drawn since beginFrame to the display: what changed, or all of it.
void sendFrame(SDL_Surface* videoSurface)
{
    finishFills();   // the display reads the frame from another process
    const bool known = takeChangedTiles(present.drawn, present.changed);
    if (present.waylandFrame) {
        present.waylandFrame = false;
        const bool whole = !known || present.lost || present.lastWay != FrameWay::Wayland;
        present.lastWay = FrameWay::Wayland;
        present.lost = false;
        ++present.waylandFrames;
        ++present.sentFrames;
        if (present.drawn != videoSurface) ++present.waylandStraight;
        const SDL_Surface* frame = present.drawn;
        present.bufferRects.clear();
        if (whole) {
            present.bufferRects.push_back(BufferRect{0, 0, frame->w, frame->h});
        } else {
            mergeTiles(present.changed, frame->w, frame->h, gapTilesJoined, mostRectsSent, present.rects);
            for (const SDL_Rect& r : present.rects) present.bufferRects.push_back(BufferRect{r.x, r.y, r.w, r.h});
        }
        // Nothing changed: only cells a held buffer kept back are committed, if any.
        const WaylandShown shown =
            showWaylandFrame(frame->pixels, frame->pitch, present.bufferRects.data(), static_cast<int>(present.bufferRects.size()));
        if (!shown.whole) ++present.waylandDropped;
        present.sentPixels += shown.pixels;
        present.sentRects += shown.rects;
        return;
    }
    if (videoSurface == nullptr) return;
    const FrameWay way = present.direct ? FrameWay::Direct : FrameWay::UpdateRect;
    const bool whole = !known || present.lost || way != present.lastWay;
    present.lost = false;
    present.lastWay = way;
    std::vector<SDL_Rect>& rects = present.rects;
    if (whole) {
        rects.assign(1, SDL_Rect{0, 0, static_cast<Uint16>(videoSurface->w), static_cast<Uint16>(videoSurface->h)});
    } else {
        mergeTiles(present.changed, videoSurface->w, videoSurface->h, gapTilesJoined, mostRectsSent, rects);
    }
    ++present.sentFrames;
    present.sentRects += rects.size();
    for (const SDL_Rect& r : rects) present.sentPixels += static_cast<unsigned long long>(r.w) * r.h;
    if (present.direct) {
        if (whole) {
            present.updateWindowSurface(present.window);
        } else if (!rects.empty()) {
            present.sdl2Rects.clear();
            for (const SDL_Rect& r : rects) present.sdl2Rects.push_back(Sdl2Rect{r.x, r.y, r.w, r.h});
            present.updateWindowSurfaceRects(present.window, present.sdl2Rects.data(), static_cast<int>(rects.size()));
        }
        present.direct = false;
        ++present.directFrames;
        return;
    }
    if (whole) {
        SDL_UpdateRect(videoSurface, 0, 0, 0, 0);
    } else if (!rects.empty()) {
        SDL_UpdateRects(videoSurface, static_cast<int>(rects.size()), rects.data());
        // sdl12-compat copies part of the screen into its texture at once but shows it only at a
        // later pump of its events, and not sooner than the display's refresh after the last; its
        // SDL_Delay shows what waits at once, so the frame is on the display when this returns.
        if (present.compat) SDL_Delay(0);
    }
    ++present.updateRectFrames;
}

}  // namespace

void presentFrame(SDL_Surface* videoSurface)
{
    sendFrame(videoSurface);
    answerProbe();
}

void mergeTiles(const ChangedTiles& changed, int w, int h, int gapTiles, int mostRects, std::vector<SDL_Rect>& rects)
{
    constexpr int tw = KeptFrame::tileColumns, th = KeptFrame::tileRows;
    rects.clear();
    const int columns = changed.columns;
    // Runs of tiles, columns and rows both included; a run grows downwards while the row under it
    // has a run of the same columns.
    struct Run {
        int x0, x1, y0, y1;
    };
    static std::vector<Run> runs;
    static std::vector<std::size_t> above, here;   // the runs that end on the row above, and on this one
    runs.clear();
    above.clear();
    for (int r = 0; r < changed.rows; ++r) {
        const uint8_t* row = changed.tiles.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        here.clear();
        std::size_t a = 0;   // the runs above lie left to right, as this row's do
        for (int t = 0; t < columns; ++t) {
            if (row[t] == 0) continue;
            int e = t;
            for (int n = t + 1; n < columns && n - e <= gapTiles + 1; ++n) {
                if (row[n] != 0) e = n;
            }
            while (a < above.size() && runs[above[a]].x1 < t) ++a;
            if (a < above.size() && runs[above[a]].x0 == t && runs[above[a]].x1 == e) {
                runs[above[a]].y1 = r;
                here.push_back(above[a]);
            } else {
                runs.push_back(Run{t, e, r, r});
                here.push_back(runs.size() - 1);
            }
            t = e;
        }
        std::swap(above, here);
    }
    if (static_cast<int>(runs.size()) > mostRects) {
        if (gapTiles < columns) {
            mergeTiles(changed, w, h, columns, mostRects, rects);
            return;
        }
        Run box = runs[0];
        for (const Run& run : runs) {
            box.x0 = std::min(box.x0, run.x0), box.x1 = std::max(box.x1, run.x1);
            box.y0 = std::min(box.y0, run.y0), box.y1 = std::max(box.y1, run.y1);
        }
        runs.assign(1, box);
    }
    for (const Run& run : runs) {
        const int x0 = run.x0 * tw, y0 = run.y0 * th;
        const int x1 = std::min(run.x1 * tw + tw, w), y1 = std::min(run.y1 * th + th, h);
        if (x1 <= x0 || y1 <= y0) continue;
        rects.push_back(SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                                 static_cast<Uint16>(y1 - y0)});
    }
}

unsigned long long sentPixels()
{
    return present.sentPixels;
}

void framesLost()
{
    present.lost = true;
}

void closeFramePresent()
{
    if (std::getenv("TARKONYA_FRAME_COUNT") != nullptr && present.directFrames + present.updateRectFrames > 0) {
        std::printf("frames: %lu into the window framebuffer, %lu through SDL_UpdateRect\n", present.directFrames,
                    present.updateRectFrames);
        std::fflush(stdout);
    }
    if (std::getenv("TARKONYA_FRAME_COUNT") != nullptr && present.sentFrames > 0) {
        std::printf("sent: %llu pixels in %lu rectangles over %lu frames\n", present.sentPixels, present.sentRects,
                    present.sentFrames);
        std::fflush(stdout);
    }
    if (std::getenv("TARKONYA_FRAME_COUNT") != nullptr && present.waylandFrames + present.waylandDropped > 0) {
        std::printf("frames: %lu into the game's Wayland buffers, %lu not shown\n", present.waylandFrames, present.waylandDropped);
        if (present.waylandStraight > 0) std::printf("frames: %lu drawn straight into them\n", present.waylandStraight);
        std::fflush(stdout);
    }
    closeWayland();
    if (present.wrapper != nullptr) SDL_FreeSurface(present.wrapper);
    if (present.sdl2 != nullptr) dlclose(present.sdl2);
    present = FramePresent{};
}
