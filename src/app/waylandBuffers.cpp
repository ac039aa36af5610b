#include "app/waylandBuffers.hpp"
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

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

constexpr uint32_t subsurfaceSetPosition = 1;

constexpr int bufferCount = 3;   // a cell's: one shown, one the compositor may still read, one to copy into
// A cell's changed parts are kept as rectangles up to this many, then as the whole cell: a few
// frames of the present step's rectangles (at most 128 a frame), which one cell, where the window
// is one, gathers over the frames its buffers wait.
constexpr std::size_t mostParts = 512;

// Rectangles of a cell, in its own coordinates, or all of it.
struct Parts {
    std::vector<BufferRect> rects;
    bool whole = true;
    void add(const std::vector<BufferRect>& more)
    {
        if (whole) return;
        rects.insert(rects.end(), more.begin(), more.end());
        if (rects.size() > mostParts) whole = true;
    }
    void clear()
    {
        rects.clear();
        whole = false;
    }
    // Calls f with each rectangle, or once with the whole of a cell w x h pixels large.
    template <class F>
    void each(int w, int h, F f) const
    {
        if (whole) {
            f(BufferRect{0, 0, w, h});
            return;
        }
        for (const BufferRect& r : rects) f(r);
    }
};

// A part of the window with buffers of its own: a sub-surface of the grid over SDL's surface, or
// SDL's surface itself where there are no sub-surfaces.
struct Cell {
    Proxy* surface = nullptr;
    Proxy* subsurface = nullptr;   // none on SDL's own surface
    BufferRect area{};
    Proxy* buffers[bufferCount] = {};
    char* pixels[bufferCount] = {};
    bool held[bufferCount] = {};   // attached and not yet released by the compositor
    Parts stale[bufferCount];      // on the grid: what changed in the frame since each buffer was filled
    Parts unshown;                 // what changed since the compositor's buffer of the cell
};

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
    bool weston = false;           // the compositor offers globals of weston's own
    Proxy* compositor = nullptr;
    Proxy* subcompositor = nullptr;
    std::vector<Cell> cells;
    Proxy* under = nullptr;        // SDL's surface's own buffer beneath the sub-surfaces
    bool underShown = false;       // SDL's surface has been given it and committed
    bool formatOffered = false;
    uint32_t format = 0;
    int w = 0;
    int h = 0;
    void* memory = nullptr;
    size_t size = 0;
    int drawn = -1;   // where the window is one cell: its buffer handed out by waylandDrawBuffer
};
WaylandBuffers wl;

template <typename F>
bool resolve(F& target, const char* name)
{
    target = reinterpret_cast<F>(dlsym(wl.library, name));
    return target != nullptr;
}

// For a data symbol dlsym returns the address of the interface structure itself, so the result is
// kept as a pointer to it.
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
    if (std::strncmp(interface, "weston_", 7) == 0) wl.weston = true;
}
void onGlobalRemove(void*, Proxy*, uint32_t) {}
void (*registryListener[])(void) = {reinterpret_cast<void (*)(void)>(onGlobal), reinterpret_cast<void (*)(void)>(onGlobalRemove)};

// Runs once per format the compositor announces. wl.format has to be set before the round trip
// that delivers these events, or the match is missed.
void onFormat(void*, Proxy*, uint32_t format)
{
    if (format == wl.format) wl.formatOffered = true;
}
void (*shmListener[])(void) = {reinterpret_cast<void (*)(void)>(onFormat)};

// Index c * bufferCount + i: cell c's buffer i; SDL's surface's own (-1) is never drawn into again.
void onRelease(void* index, Proxy*)
{
    const intptr_t i = reinterpret_cast<intptr_t>(index);
    if (i >= 0 && i / bufferCount < static_cast<intptr_t>(wl.cells.size())) {
        wl.cells[static_cast<size_t>(i / bufferCount)].held[i % bufferCount] = false;
    }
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

// A buffer of w x h pixels at offset in pool, its release told to onRelease with index.
Proxy* makeBuffer(Proxy* pool, size_t offset, int w, int h, intptr_t index)
{
    Proxy* buffer = wl.marshalFlags(pool, poolCreateBuffer, wl.bufferInterface, wl.proxyVersion(pool), 0, nullptr,
                                    static_cast<int32_t>(offset), w, h, w * 4, wl.format);
    if (buffer != nullptr) wl.addListener(buffer, bufferListener, reinterpret_cast<void*>(index));
    return buffer;
}

// The shared memory of all buffers, one after another, and the buffers in it: each cell's, and SDL's
// surface's beneath the sub-surfaces.
bool makeBuffers()
{
    const size_t frame = static_cast<size_t>(wl.w) * static_cast<size_t>(wl.h) * 4;
    wl.size = frame * bufferCount + (wl.cells[0].subsurface != nullptr ? frame : 0);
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
    size_t offset = 0;
    for (size_t c = 0; c < wl.cells.size() && made; ++c) {
        Cell& cell = wl.cells[c];
        for (int i = 0; i < bufferCount && made; ++i) {
            cell.buffers[i] = makeBuffer(pool, offset, cell.area.w, cell.area.h, static_cast<intptr_t>(c) * bufferCount + i);
            cell.pixels[i] = static_cast<char*>(wl.memory) + offset;
            offset += static_cast<size_t>(cell.area.w) * static_cast<size_t>(cell.area.h) * 4;
            made = cell.buffers[i] != nullptr;
        }
    }
    if (made && wl.cells[0].subsurface != nullptr) {
        wl.under = makeBuffer(pool, offset, wl.w, wl.h, -1);
        made = wl.under != nullptr;
    }
    // The buffers keep the memory; the pool is no longer needed.
    wl.marshalFlags(pool, poolDestroy, nullptr, wl.proxyVersion(pool), marshalDestroy);
    return made;
}

// A region of w x h pixels (none where w is 0), made for one request of surface and destroyed after it.
void setRegion(Proxy* surface, uint32_t request, int w, int h)
{
    Proxy* region = wl.marshalFlags(wl.compositor, compositorCreateRegion, wl.regionInterface, wl.proxyVersion(wl.compositor), 0, nullptr);
    if (region == nullptr) return;
    if (w > 0) wl.marshalFlags(region, regionAdd, nullptr, wl.proxyVersion(region), 0, 0, 0, w, h);
    wl.marshalFlags(surface, request, nullptr, wl.proxyVersion(surface), 0, region);
    wl.marshalFlags(region, regionDestroy, nullptr, wl.proxyVersion(region), marshalDestroy);
}

// The grid of sub-surfaces over all of SDL's surface (on weston; one sub-surface elsewhere) where
// the compositor has them and ownSurface allows; otherwise one cell, SDL's surface itself.
bool makeCells(bool ownSurface)
{
    if (ownSurface && wl.compositorName != 0 && wl.subcompositorName != 0) {
        const uint32_t version = wl.compositorVersion < 4 ? wl.compositorVersion : 4;
        wl.compositor = wl.marshalFlags(wl.registry, registryBind, wl.compositorInterface, version, 0, wl.compositorName,
                                        wl.compositorInterface->name, version, nullptr);
        wl.subcompositor = wl.marshalFlags(wl.registry, registryBind, wl.subcompositorInterface, 1, 0, wl.subcompositorName,
                                           wl.subcompositorInterface->name, 1u, nullptr);
        if (wl.compositor == nullptr || wl.subcompositor == nullptr) return false;
        std::vector<BufferRect> areas;
        // Only weston bounds a sub-surface's damage; sway, mutter and KWin take it as it is and pay
        // for each sub-surface more, so there one covers the window.
        gridCells(wl.w, wl.h, wl.weston ? waylandCellSize : std::max(wl.w, wl.h), areas);
        wl.cells.resize(areas.size());
        for (size_t c = 0; c < areas.size(); ++c) {
            Cell& cell = wl.cells[c];
            cell.area = areas[c];
            cell.surface = wl.marshalFlags(wl.compositor, compositorCreateSurface, wl.surfaceInterface, version, 0, nullptr);
            if (cell.surface == nullptr) return false;
            cell.subsurface = wl.marshalFlags(wl.subcompositor, subcompositorGetSubsurface, wl.subsurfaceInterface, 1, 0,
                                              nullptr, cell.surface, wl.surface);
            if (cell.subsurface == nullptr) return false;
            // Its commits show at once, not with SDL's surface's; together the cells hide all of that
            // surface, whose own damage then shows nothing; the pointer and the keyboard stay on it.
            wl.marshalFlags(cell.subsurface, subsurfaceSetPosition, nullptr, 1, 0, cell.area.x, cell.area.y);
            wl.marshalFlags(cell.subsurface, subsurfaceSetDesync, nullptr, 1, 0);
            setRegion(cell.surface, surfaceSetOpaqueRegion, cell.area.w, cell.area.h);
            setRegion(cell.surface, surfaceSetInputRegion, 0, 0);
        }
        return true;
    }
    wl.cells.resize(1);
    wl.cells[0].surface = static_cast<Proxy*>(wl.surface);
    wl.cells[0].area = BufferRect{0, 0, wl.w, wl.h};
    return true;
}

void damage(Proxy* surface, int x, int y, int w, int h)
{
    const uint32_t version = wl.proxyVersion(surface);
    // At a scale of 1, as the buffers are the window's own size in pixels, surface and buffer agree.
    wl.marshalFlags(surface, version >= 4 ? surfaceDamageBuffer : surfaceDamage, nullptr, version, 0, x, y, w, h);
}

// Copies the parts of the frame (pixels, rows pitch bytes apart) into cell's buffer i.
void copyParts(Cell& cell, int i, const char* pixels, int pitch, const Parts& parts)
{
    const size_t row = static_cast<size_t>(cell.area.w) * 4;
    parts.each(cell.area.w, cell.area.h, [&](const BufferRect& r) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memcpy(cell.pixels[i] + static_cast<size_t>(y) * row + static_cast<size_t>(r.x) * 4,
                        pixels + static_cast<size_t>(cell.area.y + y) * static_cast<size_t>(pitch) + static_cast<size_t>(cell.area.x + r.x) * 4,
                        static_cast<size_t>(r.w) * 4);
        }
    });
}

}  // namespace

void gridCells(int w, int h, int size, std::vector<BufferRect>& cells)
{
    cells.clear();
    for (int y = 0; y < h; y += size) {
        for (int x = 0; x < w; x += size) cells.push_back(BufferRect{x, y, std::min(size, w - x), std::min(size, h - y)});
    }
}

void cellDamage(const BufferRect* rects, int count, const BufferRect& cell, std::vector<BufferRect>& parts)
{
    parts.clear();
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(rects[i].x, cell.x), y0 = std::max(rects[i].y, cell.y);
        const int x1 = std::min(rects[i].x + rects[i].w, cell.x + cell.w), y1 = std::min(rects[i].y + rects[i].h, cell.y + cell.h);
        if (x1 > x0 && y1 > y0) parts.push_back(BufferRect{x0 - cell.x, y0 - cell.y, x1 - x0, y1 - y0});
    }
}

// The result is 64 bits wide so that -1 cannot collide with any 32-bit format number.
int64_t shmFormatFor(uint32_t rMask, uint32_t gMask, uint32_t bMask)
{
    if (gMask != 0x0000FF00) return -1;
    if (rMask == 0x00FF0000 && bMask == 0x000000FF) return shmFormatXrgb8888;
    if (rMask == 0x000000FF && bMask == 0x00FF0000) return shmFormatXbgr8888;
    return -1;
}

bool buffersFitWindow(int w, int h, int windowW, int windowH)
{
    // The widest row that passes is 16383 pixels, 65532 bytes; 16384 pixels would need 65536.
    return w > 0 && h > 0 && w == windowW && h == windowH && w * 4 <= 0xFFFF;
}

int freeBuffer(const bool* held, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!held[i]) return i;
    }
    return -1;
}

void* waylandDrawBuffer(int& pitch)
{
    wl.drawn = -1;
    if (wl.queue == nullptr || wl.cells.size() != 1) return nullptr;
    // Releases read from the socket by SDL's event pump wait on this queue.
    wl.dispatchQueuePending(wl.display, wl.queue);
    Cell& cell = wl.cells[0];
    wl.drawn = freeBuffer(cell.held, bufferCount);
    if (wl.drawn < 0) return nullptr;
    pitch = cell.area.w * 4;
    return cell.pixels[wl.drawn];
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
    if (wl.roundtripQueue(display, wl.queue) < 0 || !wl.formatOffered || !makeCells(ownSurface) || !makeBuffers()) {
        closeWaylandBuffers();
        return false;
    }
    return true;
}

WaylandShown showWaylandFrame(const void* pixels, int pitch, const BufferRect* rects, int count)
{
    WaylandShown shown;
    if (wl.queue == nullptr) return shown;
    // Releases read from the socket by SDL's event pump wait on this queue.
    wl.dispatchQueuePending(wl.display, wl.queue);
    const BufferRect whole{0, 0, wl.w, wl.h};
    if (rects == nullptr) {
        rects = &whole;
        count = 1;
    }
    static std::vector<BufferRect> changed;
    shown.whole = true;
    // One cell has the frame drawn straight into its buffer, or none while the compositor held all
    // three; a cell of the grid takes a copy of what changed since its free buffer was filled.
    const bool oneCell = wl.cells.size() == 1;
    for (Cell& cell : wl.cells) {
        cellDamage(rects, count, cell.area, changed);
        if (!changed.empty()) {
            if (!oneCell) {
                for (Parts& stale : cell.stale) stale.add(changed);
            }
            cell.unshown.add(changed);
        }
        if (!cell.unshown.whole && cell.unshown.rects.empty()) continue;
        const int i = oneCell ? wl.drawn : freeBuffer(cell.held, bufferCount);
        if (i < 0) {
            shown.whole = false;   // the cell waits for the next frame
            continue;
        }
        if (!oneCell) {
            copyParts(cell, i, static_cast<const char*>(pixels), pitch, cell.stale[i]);
            cell.stale[i].clear();
        }
        const uint32_t version = wl.proxyVersion(cell.surface);
        wl.marshalFlags(cell.surface, surfaceAttach, nullptr, version, 0, cell.buffers[i], 0, 0);
        cell.unshown.each(cell.area.w, cell.area.h, [&](const BufferRect& r) {
            damage(cell.surface, r.x, r.y, r.w, r.h);
            shown.pixels += static_cast<unsigned long long>(r.w) * static_cast<unsigned long long>(r.h);
            ++shown.rects;
        });
        wl.marshalFlags(cell.surface, surfaceCommit, nullptr, version, 0);
        cell.held[i] = true;
        cell.unshown.clear();
    }
    if (wl.under != nullptr && !wl.underShown) {
        // SDL's surface is given a buffer of its own beneath, and its commit maps the sub-surfaces
        // where they were placed.
        const uint32_t parent = wl.proxyVersion(wl.surface);
        wl.marshalFlags(wl.surface, surfaceAttach, nullptr, parent, 0, wl.under, 0, 0);
        damage(wl.surface, 0, 0, wl.w, wl.h);
        wl.marshalFlags(wl.surface, surfaceCommit, nullptr, parent, 0);
        wl.underShown = true;
    }
    wl.drawn = -1;
    wl.flush(wl.display);
    return shown;
}

void closeWaylandBuffers()
{
    if (wl.library != nullptr) {
        for (Cell& cell : wl.cells) {
            if (cell.subsurface != nullptr) {
                wl.marshalFlags(cell.subsurface, subsurfaceDestroy, nullptr, 1, marshalDestroy);
                wl.marshalFlags(cell.surface, surfaceDestroy, nullptr, wl.proxyVersion(cell.surface), marshalDestroy);
            }
            for (Proxy* buffer : cell.buffers) {
                if (buffer != nullptr) wl.marshalFlags(buffer, bufferDestroy, nullptr, wl.proxyVersion(buffer), marshalDestroy);
            }
        }
        if (wl.under != nullptr) wl.marshalFlags(wl.under, bufferDestroy, nullptr, wl.proxyVersion(wl.under), marshalDestroy);
        if (wl.subcompositor != nullptr) wl.marshalFlags(wl.subcompositor, subcompositorDestroy, nullptr, 1, marshalDestroy);
        if (wl.compositor != nullptr) wl.proxyDestroy(wl.compositor);   // wl_compositor has no destructor request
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
