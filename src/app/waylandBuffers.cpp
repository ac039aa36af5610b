#include "app/waylandBuffers.hpp"
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <climits>
#include <cstring>

namespace {

// The little of libwayland-client used here, declared by hand (its headers are not needed to build
// the game): the interfaces' layout and the requests' opcodes are the Wayland protocol's, stable.
struct WlInterface {
    const char* name;
    int version;
};
using Proxy = void;

constexpr uint32_t shmFormatXrgb8888 = 1;
constexpr uint32_t shmFormatXbgr8888 = 0x34324258;   // fourcc 'XB24'
constexpr uint32_t marshalDestroy = 1;   // WL_MARSHAL_FLAG_DESTROY
// Requests by opcode.
constexpr uint32_t displayGetRegistry = 1;
constexpr uint32_t registryBind = 0;
constexpr uint32_t shmCreatePool = 0;
constexpr uint32_t poolCreateBuffer = 0;
constexpr uint32_t poolDestroy = 1;
constexpr uint32_t bufferDestroy = 0;
constexpr uint32_t surfaceAttach = 1;
constexpr uint32_t surfaceDamage = 2;
constexpr uint32_t surfaceCommit = 6;
constexpr uint32_t surfaceDamageBuffer = 9;   // from wl_surface version 4
constexpr uint32_t surfaceDestroy = 0;
constexpr uint32_t surfaceSetOpaqueRegion = 4;
constexpr uint32_t surfaceSetInputRegion = 5;
constexpr uint32_t compositorCreateSurface = 0;
constexpr uint32_t compositorCreateRegion = 1;
constexpr uint32_t regionDestroy = 0;
constexpr uint32_t regionAdd = 1;
constexpr uint32_t subcompositorDestroy = 0;
constexpr uint32_t subcompositorGetSubsurface = 1;
constexpr uint32_t subsurfaceDestroy = 0;
constexpr uint32_t subsurfaceSetDesync = 5;

constexpr int bufferCount = 3;   // one shown, one the compositor may still read, one to draw
constexpr int underBuffer = bufferCount;   // SDL's surface's own, beneath the sub-surface

struct WaylandBuffers {
    void* library = nullptr;
    Proxy* (*marshalFlags)(Proxy*, uint32_t, const WlInterface*, uint32_t, uint32_t, ...) = nullptr;
    int (*addListener)(Proxy*, void (**)(void), void*) = nullptr;
    uint32_t (*proxyVersion)(Proxy*) = nullptr;
    void (*proxyDestroy)(Proxy*) = nullptr;
    Proxy* (*createWrapper)(Proxy*) = nullptr;
    void (*wrapperDestroy)(Proxy*) = nullptr;
    void (*setQueue)(Proxy*, void*) = nullptr;
    void* (*createQueue)(void*) = nullptr;
    void (*queueDestroy)(void*) = nullptr;
    int (*roundtripQueue)(void*, void*) = nullptr;
    int (*dispatchQueuePending)(void*, void*) = nullptr;
    int (*flush)(void*) = nullptr;
    const WlInterface* registryInterface = nullptr;
    const WlInterface* shmInterface = nullptr;
    const WlInterface* poolInterface = nullptr;
    const WlInterface* bufferInterface = nullptr;
    const WlInterface* compositorInterface = nullptr;
    const WlInterface* subcompositorInterface = nullptr;
    const WlInterface* subsurfaceInterface = nullptr;
    const WlInterface* surfaceInterface = nullptr;
    const WlInterface* regionInterface = nullptr;

    void* display = nullptr;
    void* surface = nullptr;
    void* queue = nullptr;
    Proxy* registry = nullptr;
    Proxy* shm = nullptr;
    uint32_t shmName = 0;
    uint32_t compositorName = 0, compositorVersion = 0, subcompositorName = 0;
    Proxy* compositor = nullptr;
    Proxy* subcompositor = nullptr;
    Proxy* child = nullptr;        // the sub-surface's wl_surface, where the frames go
    Proxy* subsurface = nullptr;
    bool underShown = false;       // SDL's surface has been given its buffer and committed
    bool formatOffered = false;
    uint32_t format = 0;
    int w = 0;
    int h = 0;
    int pitch = 0;
    void* memory = nullptr;
    size_t size = 0;
    Proxy* buffers[bufferCount + 1] = {};
    bool held[bufferCount + 1] = {};   // attached and not yet released by the compositor
    int drawn = -1;   // the buffer handed out by nextWaylandBuffer
};
WaylandBuffers wl;

template <typename F>
bool resolve(F& target, const char* name)
{
    target = reinterpret_cast<F>(dlsym(wl.library, name));
    return target != nullptr;
}

template <typename T>
bool resolveData(const T*& target, const char* name)
{
    target = static_cast<const T*>(dlsym(wl.library, name));
    return target != nullptr;
}

void onGlobal(void*, Proxy*, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, "wl_shm") == 0) wl.shmName = name;
    if (std::strcmp(interface, "wl_compositor") == 0) {
        wl.compositorName = name;
        wl.compositorVersion = version;
    }
    if (std::strcmp(interface, "wl_subcompositor") == 0) wl.subcompositorName = name;
}
void onGlobalRemove(void*, Proxy*, uint32_t) {}
void (*registryListener[])(void) = {reinterpret_cast<void (*)(void)>(onGlobal), reinterpret_cast<void (*)(void)>(onGlobalRemove)};

void onFormat(void*, Proxy*, uint32_t format)
{
    if (format == wl.format) wl.formatOffered = true;
}
void (*shmListener[])(void) = {reinterpret_cast<void (*)(void)>(onFormat)};

void onRelease(void* index, Proxy*)
{
    wl.held[reinterpret_cast<intptr_t>(index)] = false;
}
void (*bufferListener[])(void) = {reinterpret_cast<void (*)(void)>(onRelease)};

bool resolveAll()
{
    wl.library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (wl.library == nullptr) return false;
    return resolve(wl.marshalFlags, "wl_proxy_marshal_flags") && resolve(wl.addListener, "wl_proxy_add_listener") &&
           resolve(wl.proxyVersion, "wl_proxy_get_version") && resolve(wl.proxyDestroy, "wl_proxy_destroy") &&
           resolve(wl.createWrapper, "wl_proxy_create_wrapper") && resolve(wl.wrapperDestroy, "wl_proxy_wrapper_destroy") &&
           resolve(wl.setQueue, "wl_proxy_set_queue") && resolve(wl.createQueue, "wl_display_create_queue") &&
           resolve(wl.queueDestroy, "wl_event_queue_destroy") && resolve(wl.roundtripQueue, "wl_display_roundtrip_queue") &&
           resolve(wl.dispatchQueuePending, "wl_display_dispatch_queue_pending") && resolve(wl.flush, "wl_display_flush") &&
           resolveData(wl.registryInterface, "wl_registry_interface") && resolveData(wl.shmInterface, "wl_shm_interface") &&
           resolveData(wl.poolInterface, "wl_shm_pool_interface") && resolveData(wl.bufferInterface, "wl_buffer_interface") &&
           resolveData(wl.compositorInterface, "wl_compositor_interface") &&
           resolveData(wl.subcompositorInterface, "wl_subcompositor_interface") &&
           resolveData(wl.subsurfaceInterface, "wl_subsurface_interface") &&
           resolveData(wl.surfaceInterface, "wl_surface_interface") && resolveData(wl.regionInterface, "wl_region_interface");
}

// The shared memory of all buffers, one after another, and the buffers in it.
bool makeBuffers()
{
    wl.pitch = wl.w * 4;
    const size_t one = static_cast<size_t>(wl.pitch) * static_cast<size_t>(wl.h);
    wl.size = one * (bufferCount + 1);
    if (wl.size > INT32_MAX) return false;
    const int fd = memfd_create("tarkonya-frames", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(wl.size)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, wl.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl.memory = memory;
    Proxy* pool = wl.marshalFlags(wl.shm, shmCreatePool, wl.poolInterface, wl.proxyVersion(wl.shm), 0, nullptr, fd,
                                  static_cast<int32_t>(wl.size));
    close(fd);   // the compositor has its own copy once the request is sent
    if (pool == nullptr) return false;
    bool made = true;
    for (int i = 0; i <= bufferCount; ++i) {
        wl.buffers[i] = wl.marshalFlags(pool, poolCreateBuffer, wl.bufferInterface, wl.proxyVersion(pool), 0, nullptr,
                                        static_cast<int32_t>(one * i), wl.w, wl.h, wl.pitch, wl.format);
        if (wl.buffers[i] == nullptr) {
            made = false;
            break;
        }
        wl.addListener(wl.buffers[i], bufferListener, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    // The buffers keep the memory; the pool is no longer needed.
    wl.marshalFlags(pool, poolDestroy, nullptr, wl.proxyVersion(pool), marshalDestroy);
    return made;
}

// A region of the whole buffer, or none, made for one request and destroyed after it.
void setRegion(uint32_t request, bool whole)
{
    Proxy* region = wl.marshalFlags(wl.compositor, compositorCreateRegion, wl.regionInterface, wl.proxyVersion(wl.compositor), 0, nullptr);
    if (region == nullptr) return;
    if (whole) wl.marshalFlags(region, regionAdd, nullptr, wl.proxyVersion(region), 0, 0, 0, wl.w, wl.h);
    wl.marshalFlags(wl.child, request, nullptr, wl.proxyVersion(wl.child), 0, region);
    wl.marshalFlags(region, regionDestroy, nullptr, wl.proxyVersion(region), marshalDestroy);
}

// The sub-surface the frames go onto, over all of SDL's surface; without one (no wl_subcompositor)
// they go onto SDL's surface itself.
void makeSubsurface()
{
    if (wl.compositorName == 0 || wl.subcompositorName == 0) return;
    const uint32_t version = wl.compositorVersion < 4 ? wl.compositorVersion : 4;
    wl.compositor = wl.marshalFlags(wl.registry, registryBind, wl.compositorInterface, version, 0, wl.compositorName,
                                    wl.compositorInterface->name, version, nullptr);
    wl.subcompositor = wl.marshalFlags(wl.registry, registryBind, wl.subcompositorInterface, 1, 0, wl.subcompositorName,
                                       wl.subcompositorInterface->name, 1u, nullptr);
    if (wl.compositor == nullptr || wl.subcompositor == nullptr) return;
    wl.child = wl.marshalFlags(wl.compositor, compositorCreateSurface, wl.surfaceInterface, version, 0, nullptr);
    if (wl.child == nullptr) return;
    wl.subsurface = wl.marshalFlags(wl.subcompositor, subcompositorGetSubsurface, wl.subsurfaceInterface, 1, 0, nullptr,
                                    wl.child, wl.surface);
    if (wl.subsurface == nullptr) return;
    // Its commits show at once, not with SDL's surface's; it hides all of that surface, whose own
    // damage then shows nothing; the pointer and the keyboard stay on SDL's surface.
    wl.marshalFlags(wl.subsurface, subsurfaceSetDesync, nullptr, 1, 0);
    setRegion(surfaceSetOpaqueRegion, true);
    setRegion(surfaceSetInputRegion, false);
}

void damage(Proxy* surface, int x, int y, int w, int h)
{
    const uint32_t version = wl.proxyVersion(surface);
    // At a scale of 1, as the buffers are the window's own size in pixels, surface and buffer agree.
    wl.marshalFlags(surface, version >= 4 ? surfaceDamageBuffer : surfaceDamage, nullptr, version, 0, x, y, w, h);
}

}  // namespace

int64_t shmFormatFor(uint32_t rMask, uint32_t gMask, uint32_t bMask)
{
    if (gMask != 0x0000FF00) return -1;
    if (rMask == 0x00FF0000 && bMask == 0x000000FF) return shmFormatXrgb8888;
    if (rMask == 0x000000FF && bMask == 0x00FF0000) return shmFormatXbgr8888;
    return -1;
}

bool buffersFitWindow(int w, int h, int windowW, int windowH)
{
    return w > 0 && h > 0 && w == windowW && h == windowH && w * 4 <= 0xFFFF;
}

int freeBuffer(const bool* held, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!held[i]) return i;
    }
    return -1;
}

bool openWaylandBuffers(void* display, void* surface, int w, int h, uint32_t format, bool ownSurface)
{
    closeWaylandBuffers();
    if (display == nullptr || surface == nullptr || !resolveAll()) {
        closeWaylandBuffers();
        return false;
    }
    wl.display = display;
    wl.surface = surface;
    wl.format = format;
    wl.w = w;
    wl.h = h;
    // A queue of the game's own, so that SDL's dispatching never sees these objects' events.
    wl.queue = wl.createQueue(display);
    Proxy* wrapper = wl.queue != nullptr ? wl.createWrapper(display) : nullptr;
    if (wrapper == nullptr) {
        closeWaylandBuffers();
        return false;
    }
    wl.setQueue(wrapper, wl.queue);
    wl.registry = wl.marshalFlags(wrapper, displayGetRegistry, wl.registryInterface, wl.proxyVersion(wrapper), 0, nullptr);
    wl.wrapperDestroy(wrapper);
    if (wl.registry == nullptr) {
        closeWaylandBuffers();
        return false;
    }
    wl.addListener(wl.registry, registryListener, nullptr);
    if (wl.roundtripQueue(display, wl.queue) < 0 || wl.shmName == 0) {
        closeWaylandBuffers();
        return false;
    }
    wl.shm = wl.marshalFlags(wl.registry, registryBind, wl.shmInterface, 1, 0, wl.shmName, wl.shmInterface->name, 1u, nullptr);
    if (wl.shm == nullptr) {
        closeWaylandBuffers();
        return false;
    }
    wl.addListener(wl.shm, shmListener, nullptr);
    // The formats arrive with the bind; the buffers are made only in one the compositor reads.
    if (wl.roundtripQueue(display, wl.queue) < 0 || !wl.formatOffered || !makeBuffers()) {
        closeWaylandBuffers();
        return false;
    }
    if (ownSurface) makeSubsurface();
    return true;
}

void* nextWaylandBuffer(int& pitch)
{
    wl.drawn = -1;
    if (wl.queue == nullptr) return nullptr;
    // Releases read from the socket by SDL's event pump wait on this queue.
    wl.dispatchQueuePending(wl.display, wl.queue);
    const int index = freeBuffer(wl.held, bufferCount);
    if (index < 0) return nullptr;
    wl.drawn = index;
    pitch = wl.pitch;
    return static_cast<char*>(wl.memory) + static_cast<size_t>(wl.pitch) * static_cast<size_t>(wl.h) * static_cast<size_t>(index);
}

void showWaylandBuffer(const BufferRect* rects, int count)
{
    if (wl.drawn < 0) return;
    Proxy* buffer = wl.buffers[wl.drawn];
    Proxy* target = wl.child != nullptr ? wl.child : wl.surface;
    const uint32_t version = wl.proxyVersion(target);
    wl.marshalFlags(target, surfaceAttach, nullptr, version, 0, buffer, 0, 0);
    if (rects == nullptr) {
        damage(target, 0, 0, wl.w, wl.h);
    } else {
        for (int i = 0; i < count; ++i) damage(target, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    }
    wl.marshalFlags(target, surfaceCommit, nullptr, version, 0);
    if (target == wl.child && !wl.underShown) {
        // SDL's surface is given a buffer of its own beneath, and its commit maps the sub-surface.
        const uint32_t parent = wl.proxyVersion(wl.surface);
        wl.marshalFlags(wl.surface, surfaceAttach, nullptr, parent, 0, wl.buffers[underBuffer], 0, 0);
        damage(wl.surface, 0, 0, wl.w, wl.h);
        wl.marshalFlags(wl.surface, surfaceCommit, nullptr, parent, 0);
        wl.underShown = true;
    }
    wl.held[wl.drawn] = true;
    wl.drawn = -1;
    wl.flush(wl.display);
}

void keepWaylandBuffer()
{
    wl.drawn = -1;
}

void closeWaylandBuffers()
{
    if (wl.library != nullptr) {
        if (wl.subsurface != nullptr) wl.marshalFlags(wl.subsurface, subsurfaceDestroy, nullptr, 1, marshalDestroy);
        if (wl.child != nullptr) wl.marshalFlags(wl.child, surfaceDestroy, nullptr, wl.proxyVersion(wl.child), marshalDestroy);
        if (wl.subcompositor != nullptr) wl.marshalFlags(wl.subcompositor, subcompositorDestroy, nullptr, 1, marshalDestroy);
        if (wl.compositor != nullptr) wl.proxyDestroy(wl.compositor);   // wl_compositor has no destructor request
        for (Proxy*& buffer : wl.buffers) {
            if (buffer != nullptr) wl.marshalFlags(buffer, bufferDestroy, nullptr, wl.proxyVersion(buffer), marshalDestroy);
        }
        if (wl.shm != nullptr) wl.proxyDestroy(wl.shm);   // wl_shm version 1 has no destructor request
        if (wl.registry != nullptr) wl.proxyDestroy(wl.registry);
        if (wl.queue != nullptr) {
            wl.flush(wl.display);
            wl.queueDestroy(wl.queue);
        }
        dlclose(wl.library);
    }
    if (wl.memory != nullptr) munmap(wl.memory, wl.size);
    wl = WaylandBuffers{};
}
