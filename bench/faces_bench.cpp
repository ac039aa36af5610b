// The faces of one play frame painted band by band, as the frame paints them, apart from the rest of
// the frame: the fills of rectangles (the fronts), the fills of the other faces and their outlines,
// each timed alone over the bands' clear, so that a change to one primitive shows in its own figure.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>

#include "base/display.hpp"
#include "benchSupport.hpp"
#include "game/scene.hpp"
#include "render/faceFill.hpp"
#include "render/faceOutline.hpp"
#include "render/frameBands.hpp"
#include "world/settings.hpp"

namespace {

enum class Kind { Clear, Rectangles, Fills, Outlines };

// The paints of the first play frame at this distance and density on the 1920x1080 screen.
std::vector<BandPaint> recordedPaints(float distance, int density)
{
    useScreen(fullHdWidth, fullHdHeight);
    GameSettings settings;
    settings.particleDensity = density;
    prepareGame(settings);
    aimCamera(distance);
    stepSceneParticles(20);
    // Without the clear, which is one wide fill a band and no face.
    beginFrameBands(display.screen);
    renderWorld();
    require(!frameBands.whole, "the play frame holds a face that is painted whole");
    std::vector<BandPaint> paints = frameBands.paints;
    frameBands.paints.clear();
    paintFrameBands();   // ends the recording
    return paints;
}

constexpr int bandRows = 32;   // those of a 1920-pixel screen

// For each band of bandRows rows, the paints of kind that reach into it, in their order.
std::vector<std::vector<const BandPaint*>> bandLists(const SDL_Surface* screen, const std::vector<BandPaint>& paints,
                                                     Kind kind)
{
    std::vector<std::vector<const BandPaint*>> bands((screen->h + bandRows - 1) / bandRows);
    for (const BandPaint& p : paints) {
        const bool wanted = kind == Kind::Rectangles ? p.rectangle
                            : kind == Kind::Fills    ? !p.rectangle
                            : kind == Kind::Outlines ? !p.rectangle && p.outline
                                                     : false;
        if (!wanted) continue;
        for (int b = p.firstRow / bandRows; b <= p.lastRow / bandRows; ++b) bands[b].push_back(&p);
    }
    return bands;
}

// Paints each band's clear, then its paints of kind, as the frame does: the clear brings the band
// into the cache. The clear alone is the figure to take from the others.
void paintKind(SDL_Surface* screen, const std::vector<std::vector<const BandPaint*>>& bands, Kind kind)
{
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const int firstRow = static_cast<int>(b) * bandRows;
        const int lastRow = std::min(firstRow + bandRows, screen->h) - 1;
        fillRectangle(screen, 0, screen->w - 1, firstRow, lastRow, display.backgroundColour, true);
        for (const BandPaint* p : bands[b]) {
            if (kind == Kind::Rectangles) {
                fillRectangle(screen, p->left, p->right, std::max(p->firstRow, firstRow), std::min(p->lastRow, lastRow),
                              p->pixel, true);
            } else if (kind == Kind::Fills) {
                fillPolygonRows(screen, p->xs, p->ys, 4, p->pixel, firstRow, lastRow);
            } else {
                outlinePolygonRows(screen, p->xs, p->ys, 4, p->outlinePixel, firstRow, lastRow);
            }
        }
    }
}

void facesFrame(benchmark::State& state, float distance, int density, Kind kind)
{
    const std::vector<BandPaint> paints = recordedPaints(distance, density);
    SDL_Surface* screen = display.screen;
    const std::vector<std::vector<const BandPaint*>> bands = bandLists(screen, paints, kind);
    std::size_t calls = 0;
    for (const auto& band : bands) calls += band.size();
    timeEachIteration(state, [&] { paintKind(screen, bands, kind); });
    state.counters["calls"] = static_cast<double>(calls);
}

struct Scene {
    const char* name;
    float distance;
    int density;
};

constexpr Scene scenes[] = {{"d25_density50", 25.0f, 50}, {"d14_density50", 14.0f, 50}};

const bool registered = [] {
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"clear", Kind::Clear}, {"rectangles", Kind::Rectangles}, {"fills", Kind::Fills}, {"outlines", Kind::Outlines}};
    for (const Scene& scene : scenes) {
        for (const auto& kind : kinds) {
            const std::string name = std::string("faces/") + kind.name + "/" + scene.name + "/1920x1080";
            benchmark::RegisterBenchmark(name.c_str(), [scene, p = kind.kind](benchmark::State& s) {
                facesFrame(s, scene.distance, scene.density, p);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace

namespace {

// One face again and again on the 1920x1080 screen, within one band: the cost of a single call.
struct OneFace {
    const char* name;
    int16_t xs[4], ys[4];
};

constexpr OneFace oneFaces[] = {
    {"particle_side", {500, 500, 502, 502}, {300, 303, 302, 301}},
    {"particle_top", {500, 503, 502, 501}, {300, 300, 299, 299}},
    {"block_side", {800, 800, 806, 806}, {300, 327, 325, 304}},
    {"block_top", {800, 827, 823, 804}, {300, 300, 296, 296}},
};

void oneFaceCall(benchmark::State& state, const OneFace& face, bool outline)
{
    useScreen(fullHdWidth, fullHdHeight);
    SDL_Surface* screen = display.screen;
    const Rgba colour{224, 98, 40, 255};
    const Uint32 pixel = outline ? outlinePixel(screen, colour) : fillPixel(screen, colour);
    for (auto _ : state) {
        if (outline) {
            outlinePolygonRows(screen, face.xs, face.ys, 4, pixel, 288, 319);
        } else {
            fillPolygonRows(screen, face.xs, face.ys, 4, pixel, 288, 319);
        }
        benchmark::ClobberMemory();
    }
}

const bool oneFacesRegistered = [] {
    for (const OneFace& face : oneFaces) {
        for (const bool outline : {false, true}) {
            const std::string name = std::string("face/") + (outline ? "outline/" : "fill/") + face.name;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&face, outline](benchmark::State& s) { oneFaceCall(s, face, outline); });
        }
    }
    return true;
}();

}  // namespace
