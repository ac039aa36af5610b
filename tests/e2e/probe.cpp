// A second program beside the game for the end-to-end tests.
//   e2e_probe version LIBRARY   prints the version an SDL library reports of itself (1.2, 2 or 3)
//   e2e_probe grab              tries to grab the keyboard and the pointer of $DISPLAY as another
//                               client would, and prints "keyboard=<result> pointer=<result>"
//   e2e_probe cover X Y W H MS  maps a window of its own over that rectangle of the screen, above
//                               every other (override-redirect), for MS milliseconds, then removes it
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Version {
    unsigned char major, minor, patch;
};

// SDL 1.2: const SDL_version* SDL_Linked_Version(); SDL 2: void SDL_GetVersion(SDL_version*);
// SDL 3: int SDL_GetVersion() as major * 1000000 + minor * 1000 + micro.
int printVersion(const char* path)
{
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    if (void* linked = dlsym(lib, "SDL_Linked_Version")) {
        const Version* v = reinterpret_cast<const Version* (*)()>(linked)();
        std::printf("%d.%d.%d\n", v->major, v->minor, v->patch);
        return 0;
    }
    void* get = dlsym(lib, "SDL_GetVersion");
    if (get == nullptr) {
        std::fprintf(stderr, "%s is no SDL library\n", path);
        return 1;
    }
    if (dlsym(lib, "SDL_CreateProperties") != nullptr) {
        const int v = reinterpret_cast<int (*)()>(get)();
        std::printf("%d.%d.%d\n", v / 1000000, v / 1000 % 1000, v % 1000);
    } else {
        Version v{};
        reinterpret_cast<void (*)(Version*)>(get)(&v);
        std::printf("%d.%d.%d\n", v.major, v.minor, v.patch);
    }
    return 0;
}

const char* grabResult(int status)
{
    switch (status) {
    case GrabSuccess: return "GrabSuccess";
    case AlreadyGrabbed: return "AlreadyGrabbed";
    case GrabInvalidTime: return "GrabInvalidTime";
    case GrabNotViewable: return "GrabNotViewable";
    case GrabFrozen: return "GrabFrozen";
    default: return "unknown";
    }
}

int tryGrabs()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    std::printf("keyboard=%s pointer=%s\n", grabResult(keyboard), grabResult(pointer));
    return 0;
}

int cover(int x, int y, int w, int h, int ms)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00FF00;   // a colour the game never fills with
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                                        static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    usleep(static_cast<useconds_t>(ms) * 1000);
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "version") == 0) return printVersion(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "grab") == 0) return tryGrabs();
    if (argc == 7 && std::strcmp(argv[1], "cover") == 0) {
        return cover(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    }
    std::fprintf(stderr, "usage: e2e_probe version LIBRARY | e2e_probe grab | e2e_probe cover X Y W H MS\n");
    return 2;
}
