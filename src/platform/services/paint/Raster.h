#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace platform::raster {

// Pixel (x, y) covers [x, x+1) × [y, y+1); a shape covers the pixels whose centre lies inside it.
// Spans are rows of covered pixels, fn(y, x0, x1) with x1 inclusive, clipped to the image.

namespace detail {
// Narrows [lo, hi] to the x where k·x + m lies in [from, to].
inline void constrain(float k, float m, float from, float to, float& lo, float& hi) {
    if (std::abs(k) < 1e-9f) {
        if (m < from || m > to) hi = -std::numeric_limits<float>::infinity();
        return;
    }
    float a = (from - m) / k, b = (to - m) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}
}  // namespace detail

// The capsule of radius r around the segment a–b (a disc when a == b): the brush's footprint
// between two pointer samples, and a stroke of an outline.
template <class Fn>
void capsuleSpans(glm::vec2 a, glm::vec2 b, float r, int width, int height, Fn&& fn) {
    if (width <= 0 || height <= 0 || !(r > 0.f)) return;
    int y0 = std::max(0, int(std::ceil(std::min(a.y, b.y) - r - 0.5f)));
    int y1 = std::min(height - 1, int(std::floor(std::max(a.y, b.y) + r - 0.5f)));
    glm::vec2 d = b - a;
    float len2 = glm::dot(d, d);
    float len = std::sqrt(len2);
    float r2 = r * r;
    const float inf = std::numeric_limits<float>::infinity();
    for (int y = y0; y <= y1; ++y) {
        float yc = float(y) + 0.5f;
        float lo = inf, hi = -inf;
        // The capsule is convex, so its row is one interval: the union of its three pieces'.
        for (const glm::vec2& c : {a, b}) {
            float dy = yc - c.y;
            if (dy * dy <= r2) {
                float s = std::sqrt(r2 - dy * dy);
                lo = std::min(lo, c.x - s);
                hi = std::max(hi, c.x + s);
            }
        }
        if (len2 > 1e-12f) {
            float bl = -inf, bh = inf;
            // Projection onto the segment within [0, len²], distance from its line within r.
            detail::constrain(d.x, -a.x * d.x + (yc - a.y) * d.y, 0.f, len2, bl, bh);
            detail::constrain(d.y, -a.x * d.y - (yc - a.y) * d.x, -r * len, r * len, bl, bh);
            if (bl <= bh) {
                lo = std::min(lo, bl);
                hi = std::max(hi, bh);
            }
        }
        if (lo > hi) continue;
        int x0 = std::max(0, int(std::ceil(lo - 0.5f)));
        int x1 = std::min(width - 1, int(std::floor(hi - 0.5f)));
        if (x0 <= x1) fn(y, x0, x1);
    }
}

// The inside of a closed polygon by the even-odd rule.
inline void polygonSpans(const std::vector<glm::vec2>& points, int width, int height,
                         const std::function<void(int, int, int)>& fn) {
    if (points.size() < 3 || width <= 0 || height <= 0) return;
    float minY = points[0].y, maxY = points[0].y;
    for (const auto& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int y0 = std::max(0, int(std::ceil(minY - 0.5f)));
    int y1 = std::min(height - 1, int(std::floor(maxY - 0.5f)));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        float yc = float(y) + 0.5f;
        xs.clear();
        for (size_t i = 0, n = points.size(); i < n; ++i) {
            const glm::vec2& p = points[i];
            const glm::vec2& q = points[(i + 1) % n];
            // Half-open in y so a vertex on the row counts once.
            if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
                xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int x0 = std::max(0, int(std::ceil(xs[k] - 0.5f)));
            int x1 = std::min(width - 1, int(std::ceil(xs[k + 1] - 0.5f)) - 1);
            if (x0 <= x1) fn(y, x0, x1);
        }
    }
}

}  // namespace platform::raster
