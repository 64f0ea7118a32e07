/*
 * Works out how large a sprite is drawn and the world box around it, by laying the drawn size out
 * around the pivot and transforming that rectangle.
 */
#include "platform/render/SpriteRenderer.h"

namespace platform {

Bounds transformedBounds(const glm::mat4& m, const glm::vec2& lo, const glm::vec2& hi) {
    glm::vec3 mn(INFINITY), mx(-INFINITY);
    // Bit 0 of i picks x and bit 1 picks y, so i = 2 gives (lo.x, hi.y). All four corners are
    // needed because a rotation can make any of them the extreme one.
    for (int i = 0; i < 4; ++i) {
        glm::vec4 p = m * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, 0.f, 1.f);
        mn = glm::min(mn, glm::vec3(p));
        mx = glm::max(mx, glm::vec3(p));
    }
    return Bounds::fromMinMax(mn, mx);
}

glm::vec2 SpriteRenderer::drawnSize() const {
    if (drawMode != SpriteDrawMode::Simple) return size;
    return sprite ? sprite->worldSize() : glm::vec2(0.f);
}

Bounds SpriteRenderer::bounds() const {
    glm::vec2 s = drawnSize();
    glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    return transformedBounds(transform().localToWorldMatrix(), -pivot * s, (1.f - pivot) * s);
}

}  // namespace platform
