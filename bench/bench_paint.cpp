// Paint canvas costs on a 1024 × 768 canvas, one core: a brush stroke of 100 pointer samples
// (goal: under 2 ms) and a flood fill of half the canvas (goal: under 5 ms), undo copies
// included.
#include "platform/services/paint/Mask.h"
#include "platform/services/paint/PaintBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using platform::Mask;
using platform::PaintBuffer;
using platform::Pixel;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const Pixel kWhite{255, 255, 255, 255};
const Pixel kColours[] = {{255, 0, 0, 255}, {0, 0, 255, 255}};

// A wavy left-to-right path, about ten pixels between samples as a quick finger gives them.
std::vector<glm::vec2> strokePath() {
    std::vector<glm::vec2> path;
    for (int i = 0; i < 100; ++i) {
        float x = 20.f + 9.8f * float(i);
        path.emplace_back(x, 384.f + 250.f * std::sin(x / 90.f));
    }
    return path;
}

// Outlines of a colouring picture: a grid of rings, so strokes cross many lines.
Mask ringMask() {
    Mask m;
    m.width = kWidth;
    m.height = kHeight;
    m.lineWidth = 6.f;
    Mask::Shape ring;
    ring.type = Mask::Shape::Circle;
    ring.radii = {70.f, 70.f};
    for (int y = 96; y < kHeight; y += 192)
        for (int x = 64; x < kWidth; x += 128) {
            ring.center = {float(x), float(y)};
            m.shapes.push_back(ring);
        }
    return m;
}

void stroke(benchmark::State& state, const Mask* mask) {
    PaintBuffer b;
    if (mask)
        b.reset(kWidth, kHeight, kWhite, &mask->lines());
    else
        b.reset(kWidth, kHeight, kWhite);
    auto path = strokePath();
    int n = 0;
    for (auto _ : state) {
        // Alternating colours, so every stroke really changes its pixels.
        b.beginStroke(path[0], 24.f, kColours[n++ & 1]);
        for (size_t i = 1; i < path.size(); ++i) b.strokeTo(path[i]);
        b.endStroke();
        benchmark::DoNotOptimize(b.texture()->rgba.data());
    }
}

void BM_BrushStroke100Samples(benchmark::State& state) { stroke(state, nullptr); }
BENCHMARK(BM_BrushStroke100Samples)->Unit(benchmark::kMicrosecond);

void BM_BrushStroke100SamplesInsideLines(benchmark::State& state) {
    Mask m = ringMask();
    stroke(state, &m);
}
BENCHMARK(BM_BrushStroke100SamplesInsideLines)->Unit(benchmark::kMicrosecond);

void BM_FloodFillHalfCanvas(benchmark::State& state) {
    // One line down the middle: the left half is one region.
    Mask m;
    m.width = kWidth;
    m.height = kHeight;
    Mask::Shape line;
    line.type = Mask::Shape::Line;
    line.points = {{512.f, -10.f}, {512.f, float(kHeight) + 10.f}};
    line.width = 4.f;
    m.shapes.push_back(line);
    PaintBuffer b;
    b.reset(kWidth, kHeight, kWhite, &m.lines());
    int n = 0;
    for (auto _ : state) {
        b.fill(100, 300, kColours[n++ & 1]);
        benchmark::DoNotOptimize(b.texture()->rgba.data());
    }
    state.counters["pixels"] = double(510 * kHeight);
}
BENCHMARK(BM_FloodFillHalfCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
