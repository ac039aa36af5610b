#include "app/framePresent.hpp"
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "render/faceFill.hpp"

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
struct Sdl2RendererInfo {
    const char* name;
    Uint32 flags;
    Uint32 numTextureFormats;
    Uint32 textureFormats[16];
    int maxTextureWidth;
    int maxTextureHeight;
};

struct FramePresent {
    void* sdl2 = nullptr;   // the SDL 2 library sdl12-compat runs on, when it does
    void* window = nullptr;
    Sdl2Surface* (*getWindowSurface)(void*) = nullptr;
    int (*updateWindowSurface)(void*) = nullptr;
    SDL_Surface* wrapper = nullptr;   // an SDL 1.2 surface over the framebuffer's pixels
    bool direct = false;   // this frame is drawn into the framebuffer
    unsigned long directFrames = 0;   // counted for TARKONYA_FRAME_COUNT: tests read which way frames took
    unsigned long updateRectFrames = 0;
};
FramePresent present;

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
    if (videoSurface == nullptr || directFramesOff()) return;
    // Only sdl12-compat has this; under classic SDL frames keep their one way.
    using GetWindow = void* (*)();
    const auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    if (getWindow == nullptr) return;
    present.sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (present.sdl2 == nullptr) return;
    void* (*getRenderer)(void*) = nullptr;
    int (*getRendererInfo)(void*, Sdl2RendererInfo*) = nullptr;
    if (!resolve(getRenderer, "SDL_GetRenderer") || !resolve(getRendererInfo, "SDL_GetRendererInfo") ||
        !resolve(present.getWindowSurface, "SDL_GetWindowSurface") ||
        !resolve(present.updateWindowSurface, "SDL_UpdateWindowSurface")) {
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
}

SDL_Surface* beginFrame(SDL_Surface* videoSurface)
{
    present.direct = false;
    if (present.window == nullptr || videoSurface == nullptr) return videoSurface;
    Sdl2Surface* frame = present.getWindowSurface(present.window);
    if (!matches(frame, videoSurface)) return videoSurface;
    // SDL 2 makes a new framebuffer when the window changes; the wrapper follows it.
    if (present.wrapper == nullptr || wrapperOutdated(present.wrapper->pixels, present.wrapper->pitch, frame->pixels, frame->pitch)) {
        if (present.wrapper != nullptr) SDL_FreeSurface(present.wrapper);
        const SDL_PixelFormat& v = *videoSurface->format;
        present.wrapper = SDL_CreateRGBSurfaceFrom(frame->pixels, frame->w, frame->h, v.BitsPerPixel, frame->pitch,
                                                   v.Rmask, v.Gmask, v.Bmask, 0);
        if (present.wrapper == nullptr) return videoSurface;
    }
    present.direct = true;
    return present.wrapper;
}

void presentFrame(SDL_Surface* videoSurface)
{
    finishFills();   // the display reads the frame from another process
    if (present.direct) {
        present.updateWindowSurface(present.window);
        present.direct = false;
        ++present.directFrames;
        return;
    }
    if (videoSurface != nullptr) {
        SDL_UpdateRect(videoSurface, 0, 0, 0, 0);
        ++present.updateRectFrames;
    }
}

void closeFramePresent()
{
    if (std::getenv("TARKONYA_FRAME_COUNT") != nullptr && present.directFrames + present.updateRectFrames > 0) {
        std::printf("frames: %lu into the window framebuffer, %lu through SDL_UpdateRect\n", present.directFrames,
                    present.updateRectFrames);
        std::fflush(stdout);
    }
    if (present.wrapper != nullptr) SDL_FreeSurface(present.wrapper);
    if (present.sdl2 != nullptr) dlclose(present.sdl2);
    present = FramePresent{};
}
