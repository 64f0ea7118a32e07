/*
 * Draws a frame of the engine's scene through an SDL renderer. draw() clears the target, takes the
 * draw list and runs each camera's commands, then the screen-space commands, the Overlay pictures
 * and the simulated ads, so later ones cover earlier ones. A Projector turns points into pixels
 * for a pass, and drawCommand picks the drawing method by the command's kind. Pictures, sized
 * copies, runtime textures and texts are cached as SDL textures; draw() sets the frame number and
 * scale these caches rely on, and at intervals drops entries that have gone unused. Textures are
 * shared between draws, so the methods set tint and blending again before they use one.
 */
#include "platform/backend/sdl/Renderer.h"

#include "platform/art/Art.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/TextureStore.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShinyEffect.h"
#include "platform/render/Sprite.h"
#include "platform/services/ads/AdsSimulator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sdl {

namespace {

// Absolute paths: on a machine without these files Fonts::get returns null and texts are left out,
// while pictures still draw.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Frames a sized copy or a text may go unused before it is dropped.
constexpr int64_t kKeepFrames = 120;
// A sprite asked for at one pixel size this many times gets its own copy at that size.
constexpr int kSteadyFrames = 3;
// At most this many sized copies are drawn in one frame, so a busy frame stays short.
constexpr int kSizedBudget = 2;
// The screen height the art is made for.
constexpr float kArtScreenHeight = 1080.f;

// Channels run from 0 to 1 and are rounded, so 0.5 becomes 128; values outside the range clamp to
// 0 or 255.
SDL_Color sdlColor(const Color& c) {
    auto b = [](float v) { return Uint8(std::clamp(v * 255.f + 0.5f, 0.f, 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The same tolerance serves pixel positions in drawRegion and unit-square coordinates in
// radialRegion.
bool near(float a, float b) { return std::abs(a - b) < 0.05f; }

// Keeps the part of a convex polygon where n·p <= d.
std::vector<glm::vec2> clipHalfPlane(const std::vector<glm::vec2>& poly, glm::vec2 n, float d) {
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float da = glm::dot(n, a) - d, db = glm::dot(n, b) - d;
        // Points on the border count as inside. The strict test on the next line then adds no
        // crossing for an edge that merely touches the border from inside.
        if (da <= 0.f) out.push_back(a);
        // The crossing is where the signed distance reaches zero: da = -1 and db = 3 put it a
        // quarter of the way from a to b.
        if ((da < 0.f) != (db < 0.f) && da != db) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// The part of the unit square a radial fill shows, as a fan around its centre.
std::vector<glm::vec2> radialRegion(FillMethod method, int origin, bool clockwise, float amount) {
    // Coordinates have y up, and angles are radians counterclockwise from the right. An origin
    // outside 0 to 3 is clamped to the nearest table entry.
    glm::vec2 centre;
    float start, sweep;
    const float pi = std::numbers::pi_v<float>;
    if (method == FillMethod::Radial360) {
        centre = {0.5f, 0.5f};
        const float starts[4] = {-pi / 2, 0.f, pi / 2, pi};  // bottom, right, top, left
        start = starts[std::clamp(origin, 0, 3)];
        sweep = 2 * pi;
    } else if (method == FillMethod::Radial180) {
        const glm::vec2 centres[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
        const float starts[4] = {pi, pi / 2, 0.f, -pi / 2};
        centre = centres[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = pi;
    } else {
        const glm::vec2 centres[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
        const float starts[4] = {pi / 2, 0.f, -pi / 2, pi};
        centre = centres[std::clamp(origin, 0, 3)];
        start = starts[std::clamp(origin, 0, 3)];
        sweep = pi / 2;
    }
    float dir = clockwise ? -1.f : 1.f;
    // For a full-circle fill, amount 0.25 clockwise from origin 2 runs from pi/2 down to 0, which
    // is the upper right quarter.
    float total = sweep * std::clamp(amount, 0.f, 1.f);
    // Where a ray from the centre leaves the square.
    auto edge = [&](float a) {
        glm::vec2 d(std::cos(a), std::sin(a));
        // The nearest of the sides the ray heads for is where it leaves. Components close to zero
        // are skipped, so a ray along an axis is not divided by almost nothing.
        float t = INFINITY;
        if (d.x > 1e-6f) t = std::min(t, (1.f - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.f - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        return centre + d * (std::isfinite(t) ? t : 0.f);
    };
    std::vector<glm::vec2> fan{centre};
    const int steps = 48;
    // Both ends are sampled, 49 points in all, so the last one lies exactly at the requested
    // amount.
    for (int i = 0; i <= steps; ++i) {
        float a = start + dir * total * float(i) / float(steps);
        fan.push_back(edge(a));
    }
    // The sampled points cut the square's corners; put them back.
    std::vector<glm::vec2> out{centre};
    for (size_t i = 1; i < fan.size(); ++i) {
        if (i > 1) {
            glm::vec2 a = fan[i - 1], b = fan[i];
            // Neighbouring samples that differ in both x and y sit on different sides, with a
            // corner between them. From (1, 0.9) to (0.9, 1) the corner takes x from the first and
            // y from the second, giving (1, 1). Cuts smaller than the tolerance along either axis
            // are left alone.
            if (!near(a.x, b.x) && !near(a.y, b.y)) {
                glm::vec2 corner(std::abs(a.x - 0.5f) > std::abs(a.y - 0.5f) ? a.x : b.x,
                                 std::abs(a.x - 0.5f) > std::abs(a.y - 0.5f) ? b.y : a.y);
                if ((near(corner.x, 0.f) || near(corner.x, 1.f)) && (near(corner.y, 0.f) || near(corner.y, 1.f)))
                    out.push_back(glm::round(corner));
            }
        }
        out.push_back(fan[i]);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- fonts

Fonts::Fonts() { ttfStarted_ = TTF_WasInit() > 0 || TTF_Init() == 0; }

Fonts::~Fonts() {
    // Sizes that failed to open are stored as null and have nothing to close.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// Opens each size and weight once and keeps it for the life of this object. Failures are cached as
// null too, so a missing font is not looked for again at every text, and the warning is logged a
// single time for all sizes.
TTF_Font* Fonts::get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = ttfStarted_ ? TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize) : nullptr;
    if (!font && !warned_) {
        warned_ = true;
        Log::warning(std::string("sdl: cannot open the font ") + (bold ? kBoldFont : kRegularFont) +
                     " (install fonts-dejavu-core): " + TTF_GetError());
    }
    fonts_[key] = font;
    return font;
}

// Gives the alpha of one line of text, one byte per pixel, row by row. When it returns false,
// `out`, `w` and `h` are as the caller left them.
bool Fonts::coverage(const std::string& text, int pixelSize, bool bold, std::vector<uint8_t>& out, int& w, int& h) {
    TTF_Font* font = get(pixelSize, bold);
    if (!font || text.empty()) return false;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    // Converting to a known layout puts alpha in the top byte, whatever format the text surface
    // came in.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    out.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond four bytes per pixel.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < w; ++x) out[size_t(y * w + x)] = uint8_t(row[x] >> 24);
    }
    SDL_FreeSurface(c);
    return true;
}

// ---------------------------------------------------------------- projection

// World points to renderer pixels (y down) for one pass: an affine map for orthographic
// cameras and the overlay, the camera's own projection for perspective ones.
struct FrameRenderer::Projector {
    glm::mat4 m{1.f};
    // Set for perspective cameras; `m` is then not used. The pointer is borrowed, so the projector
    // must not outlive the camera, and draw() builds a new one for each pass.
    const Camera* perspective = nullptr;
    SDL_Rect vp{0, 0, 0, 0};

    glm::vec2 operator()(const glm::vec3& w) const {
        if (perspective) {
            // The camera's point is taken as counting up from the viewport's bottom. With the
            // viewport at y 60 and 600 high, a screen y of 100 lands on renderer row 560.
            glm::vec3 s = perspective->worldToScreenPoint(w);
            return {float(vp.x) + s.x, float(vp.y + vp.h) - s.y};
        }
        glm::vec4 p = m * glm::vec4(w, 1.f);
        return {p.x, p.y};
    }

    // One unit is one pixel, counted from the viewport's lower left corner with y up. In a
    // viewport at (0, 60) of 1280 by 600, the point (10, 20) lands on (10, 640).
    static Projector overlay(const SDL_Rect& vp) {
        Projector p;
        p.vp = vp;
        p.m = glm::mat4(1.f);
        p.m[1][1] = -1.f;
        p.m[3][0] = float(vp.x);
        p.m[3][1] = float(vp.y + vp.h);
        return p;
    }

    static Projector of(const Camera& cam, const SDL_Rect& vp) {
        Projector p;
        p.vp = vp;
        if (!cam.orthographic) {
            p.perspective = &cam;
            return p;
        }
        // Points are measured along the camera's right and up axes, so camera rotation is followed
        // and depth has no effect on the result.
        glm::quat q = cam.transform().rotation();
        glm::vec3 pos = cam.transform().position(), right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
        glm::vec2 he = cam.halfExtentsAt(0.f);
        // Pixels per world unit: a half height of 5 in a viewport 1080 high gives 108.
        float kx = float(vp.w) / (2.f * he.x), ky = float(vp.h) / (2.f * he.y);
        p.m = glm::mat4(0.f);
        // glm indexes a matrix as [column][row]: row 0 yields the pixel x and row 1 the pixel y,
        // negated because rows count downwards.
        for (int i = 0; i < 3; ++i) {
            p.m[i][0] = right[i] * kx;
            p.m[i][1] = -up[i] * ky;
        }
        // The translation brings the camera's own position to the middle of the viewport.
        p.m[3][0] = float(vp.x) + float(vp.w) * 0.5f - glm::dot(pos, right) * kx;
        p.m[3][1] = float(vp.y) + float(vp.h) * 0.5f + glm::dot(pos, up) * ky;
        p.m[3][3] = 1.f;
        return p;
    }
};

// ---------------------------------------------------------------- textures

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Engine& engine) : renderer_(renderer), engine_(engine) {}

// Must run while the SDL renderer still exists, because SDL frees a renderer's textures together
// with it. Tex has no clean-up of its own in this code, so every cache is walked here.
FrameRenderer::~FrameRenderer() {
    auto drop = [](Tex& t) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    };
    for (auto* m : {&sprites_, &silhouettes_})
        for (auto& [k, t] : *m) drop(t);
    for (auto& [k, t] : sized_) drop(t);
    for (auto& [k, t] : runtime_) drop(t);
    for (auto& [k, t] : text_) drop(t);
    drop(dot_);
}

// The largest rectangle of the given aspect that fits, centred. A 1280 by 1024 window at 16:9
// gives 1280 by 720 at y 152; when that height would not fit, the width is derived from the height
// instead. Both sides are at least 1 pixel unless the window itself is empty.
SDL_Rect FrameRenderer::letterbox(int w, int h, float aspect) {
    if (w <= 0 || h <= 0) return {0, 0, std::max(w, 0), std::max(h, 0)};
    int vw = w, vh = int(std::lround(float(w) / aspect));
    if (vh > h) {
        vh = h;
        vw = int(std::lround(float(h) * aspect));
    }
    return {(w - vw) / 2, (h - vh) / 2, std::max(vw, 1), std::max(vh, 1)};
}

// Drawing code may hit the same trouble on every frame, so a text already reported is dropped here
// and is neither logged nor listed again.
void FrameRenderer::problem(const std::string& text) {
    if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
    reported_.push_back(text);
    problems_.push_back(text);
    Log::warning("sdl: " + text);
}

// Makes a texture from straight-alpha RGBA, four bytes per pixel. An empty picture or a failed
// creation gives nullopt. The caller takes over the returned texture and must store it in one of
// the caches, or nothing will destroy it.
std::optional<FrameRenderer::Tex> FrameRenderer::upload(const Pixels& px, bool silhouetteOnly) {
    if (px.width <= 0 || px.height <= 0) return std::nullopt;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px.width, px.height);
    if (!t) return std::nullopt;
    std::vector<Uint32> argb(size_t(px.width) * size_t(px.height));
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = &px.rgba[i * 4];
        // A silhouette keeps the alpha and turns the colour white, so whatever tint is applied
        // later comes out unchanged. The shifts suit ARGB8888 on any byte order, as it is defined
        // by the 32-bit value.
        argb[i] = silhouetteOnly ? (Uint32(p[3]) << 24 | 0xFFFFFFu)
                                 : (Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), px.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Pictures drawn at another size than their texture's (a pulsing button) stay smooth.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // `opaque` allows drawing without blending. Silhouettes are not marked opaque, whatever their
    // alpha.
    return Tex{t, px.width, px.height, !silhouetteOnly && px.opaque(), frame_, 0, nullptr};
}

// Scales a sprite from the 1080-high art screen to the current viewport: 300 units at height 720
// become 200 pixels. Taking off 0.01 before rounding up keeps float noise from adding a pixel, and
// the clamp holds each side between 1 and 4096.
glm::ivec2 FrameRenderer::deviceSize(const Sprite& sprite) const {
    return {std::clamp(int(std::ceil(float(sprite.width) * deviceScale_ - 0.01f)), 1, 4096),
            std::clamp(int(std::ceil(float(sprite.height) * deviceScale_ - 0.01f)), 1, 4096)};
}

// SVG text held by the sprite takes precedence over its file. A failed render is reported and the
// picture is returned as it stands; if it is empty, upload refuses it.
Pixels FrameRenderer::picture(const Sprite& sprite, int w, int h) {
    Pixels px;
    std::string error;
    bool ok = sprite.svg.empty() ? art::renderSvgFile(sprite.file, w, h, px, error)
                                 : art::renderSvg(sprite.svg, w, h, px, error);
    if (!ok) problem("sprite '" + sprite.name + "': " + error);
    return px;
}

// Renders a sprite on first use, at the scale of that moment. A failure is stored as an entry
// without a texture, so it is not rendered again on each frame. These entries are not swept by
// age, and a later change of viewport height does not redo them; sizedTexture covers the
// difference.
FrameRenderer::Tex* FrameRenderer::spriteTexture(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    glm::ivec2 size = deviceSize(*sprite);
    std::optional<Tex> t = upload(picture(*sprite, size.x, size.y));
    Tex& slot = sprites_[sprite.get()];
    if (t) slot = *t;
    // Holding the sprite keeps its address, which is the cache key, from being reused by another
    // sprite.
    slot.sprite = sprite;
    return slot.texture ? &slot : nullptr;
}

// Looks for a copy rendered at exactly w by h. Null means the caller should go on stretching the
// texture it already has, so refusing is harmless.
FrameRenderer::Tex* FrameRenderer::sizedTexture(const std::shared_ptr<Sprite>& sprite, int w, int h) {
    SizedKey key{sprite.get(), w, h};
    auto it = sized_.find(key);
    if (it != sized_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (sprite->width <= 0 || sprite->height <= 0 || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // Only uniform scales: a stretched picture (a tinted panel) scales well enough, and its
    // copies would cost memory for nothing.
    if (std::abs(float(sprite->height) * float(w) / float(sprite->width) - float(h)) > 1.5f) return nullptr;
    // The request is counted before the budget is checked, so a size refused by the budget stays
    // eligible and gets its copy on a later request. Several requests within one frame all count.
    // A size that changes constantly, as in an animation, starts a new count each time and does
    // not reach the limit.
    if (++steady_[key] < kSteadyFrames || drawnThisFrame_ >= kSizedBudget) return nullptr;
    // Spent before rendering, so a copy that fails also uses up part of this frame's budget.
    ++drawnThisFrame_;
    std::optional<Tex> t = upload(picture(*sprite, w, h));
    if (!t) return nullptr;
    Tex& slot = sized_[key];
    slot = *t;
    slot.sprite = sprite;
    return &slot;
}

// The white counterpart of spriteTexture, with the same handling of failures, used by drawShine.
// The sprite must not be null.
FrameRenderer::Tex* FrameRenderer::silhouette(const std::shared_ptr<Sprite>& sprite) {
    auto it = silhouettes_.find(sprite.get());
    if (it != silhouettes_.end()) return it->second.texture ? &it->second : nullptr;
    glm::ivec2 size = deviceSize(*sprite);
    std::optional<Tex> t = upload(picture(*sprite, size.x, size.y), true);
    Tex& slot = silhouettes_[sprite.get()];
    if (t) slot = *t;
    slot.sprite = sprite;
    return slot.texture ? &slot : nullptr;
}

// Mirrors an image from the TextureStore. Missing data, an empty size or a buffer shorter than
// width × height × 4 gives null before any cache entry is made.
FrameRenderer::Tex* FrameRenderer::runtimeTexture(int id) {
    auto* store = engine_.find<TextureStore>();
    std::shared_ptr<TextureData> data = store ? store->get(id) : nullptr;
    if (!data || data->width <= 0 || data->height <= 0 ||
        data->rgba.size() < size_t(data->width) * size_t(data->height) * 4)
        return nullptr;
    Tex& slot = runtime_[id];
    // A new version or size means the pixels changed and must be uploaded again. The old texture
    // is destroyed first because overwriting the entry would lose its pointer.
    if (!slot.texture || slot.version != data->version || slot.width != data->width || slot.height != data->height) {
        if (slot.texture) SDL_DestroyTexture(slot.texture);
        Pixels px{data->width, data->height, data->rgba};
        std::optional<Tex> t = upload(px);
        slot = t ? *t : Tex{};
        slot.version = data->version;
        // Runtime images are drawn with blending whatever their pixels hold.
        slot.opaque = false;
    }
    slot.lastUsed = frame_;
    return slot.texture ? &slot : nullptr;
}

// An empty name is a normal case and gives null quietly; a name the catalogue does not know is
// reported as a problem.
FrameRenderer::Tex* FrameRenderer::namedTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto sprite = AssetCatalog::global().find<Sprite>(name)) return spriteTexture(sprite);
    problem("no sprite named '" + name + "' for a texture");
    return nullptr;
}

// One white disc serves all particles: white multiplied by a particle's colour gives that colour.
// If it cannot be made, the next call tries again, but the message is logged once.
FrameRenderer::Tex* FrameRenderer::dotTexture() {
    if (!dot_.texture) {
        Pixels px;
        std::string error;
        if (art::renderSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)"
                           R"(<circle cx="16" cy="16" r="15" fill="#ffffff"/></svg>)",
                           32, 32, px, error)) {
            if (std::optional<Tex> t = upload(px)) dot_ = *t;
        } else {
            problem("particles: " + error);
        }
    }
    return dot_.texture ? &dot_ : nullptr;
}

// Counts four bytes per pixel over sprites, silhouettes and sized copies; runtime images, texts
// and the particle dot are left out. `sprites` counts the entries that really have a texture, not
// the failed ones.
FrameRenderer::CacheUse FrameRenderer::spriteCache() const {
    CacheUse use;
    auto add = [&](const Tex& t) {
        if (t.texture) use.bytes += size_t(t.width) * size_t(t.height) * 4;
    };
    for (auto& [k, t] : sprites_) {
        add(t);
        if (t.texture) ++use.sprites;
    }
    for (auto& [k, t] : silhouettes_) add(t);
    for (auto& [k, t] : sized_) add(t);
    return use;
}

// ---------------------------------------------------------------- primitives

void FrameRenderer::fillRect(const SDL_FRect& r, Color color) {
    // A fully opaque colour gives the same result without blending, so blending is turned off for
    // it.
    SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
}

// Draws a fan of triangles from the first point, five points giving (0,1,2), (0,2,3) and (0,3,4).
// The shape must therefore be convex or, like radialRegion's, wholly visible from its first point.
// The colour goes into the vertices, and points without a texture coordinate get (0, 0).
void FrameRenderer::drawPolygon(const std::vector<glm::vec2>& px, const std::vector<glm::vec2>& uv, Tex* tex,
                                Color color) {
    if (px.size() < 3) return;
    SDL_Color c = sdlColor(color);
    std::vector<SDL_Vertex> v(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        v[i].position = {px[i].x, px[i].y};
        v[i].color = c;
        v[i].tex_coord = i < uv.size() ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0};
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < px.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    if (tex) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex ? tex->texture : nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// Draws the part of a picture between a0 and a1, given in unit coordinates with y up, at the
// matching part of the command's rectangle. An upright rectangle is sent as a plain copy, which
// may use a sized copy of the sprite and skip blending; rotated, skewed or perspective ones go out
// as two triangles. Without a texture the area is filled with the colour.
void FrameRenderer::drawRegion(const DrawCommand& cmd, const Projector& proj, Tex* tex,
                               const std::shared_ptr<Sprite>& sprite, glm::vec2 a0, glm::vec2 a1, Color color) {
    glm::vec2 size = cmd.rectMax - cmd.rectMin;
    auto at = [&](glm::vec2 a) {
        // A flip moves where a point lands and leaves the texture coordinates alone, so both
        // drawing paths below see it as swapped corners.
        glm::vec2 f(cmd.flipX ? 1.f - a.x : a.x, cmd.flipY ? 1.f - a.y : a.y);
        glm::vec2 local = cmd.rectMin + f * size;
        return proj(glm::vec3(cmd.transform * glm::vec4(local, 0.f, 1.f)));
    };
    glm::vec2 p[4] = {at(a0), at({a1.x, a0.y}), at(a1), at({a0.x, a1.y})};
    // The corners run lower left, lower right, upper right, upper left. A half turn still counts
    // as aligned and shows up as both flips; a quarter turn does not and goes the polygon way.
    bool aligned = near(p[0].y, p[1].y) && near(p[1].x, p[2].x) && near(p[0].x, p[3].x) && near(p[2].y, p[3].y);
    if (aligned && !proj.perspective) {
        SDL_FRect dst{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::abs(p[1].x - p[0].x),
                      std::abs(p[3].y - p[0].y)};
        if (dst.w < 0.01f || dst.h < 0.01f) return;
        if (!tex) {
            fillRect(dst, color);
            return;
        }
        int flip = (p[1].x < p[0].x ? SDL_FLIP_HORIZONTAL : 0) | (p[3].y > p[0].y ? SDL_FLIP_VERTICAL : 0);
        // A partial region keeps the base texture, since sized copies are made for the whole
        // picture.
        bool whole = a0 == glm::vec2(0.f) && a1 == glm::vec2(1.f);
        if (whole && sprite) {
            int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
            // A difference of one pixel is just rounding and is not worth a copy of its own.
            if ((std::abs(w - tex->width) > 1 || std::abs(h - tex->height) > 1))
                if (Tex* s = sizedTexture(sprite, w, h)) {
                    tex = s;
                    // Snapping to whole pixels lets the copy skip scaling.
                    dst = {std::round(dst.x), std::round(dst.y), float(w), float(h)};
                }
        }
        SDL_Color c = sdlColor(color);
        SDL_SetTextureColorMod(tex->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex->texture, c.a);
        // Blending can be skipped when neither picture nor tint lets anything through. `tex` may
        // have become the sized copy above, whose own opaque flag is the one that counts.
        SDL_SetTextureBlendMode(tex->texture,
                                tex->opaque && c.a == 255 && flip == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // Texture rows count down while regions count up, so the top edge a1.y gives the first
        // row: heights 0 to 0.25 of a picture 100 high read 25 rows from row 75.
        SDL_Rect src{int(std::lround(a0.x * float(tex->width))), int(std::lround((1.f - a1.y) * float(tex->height))),
                     int(std::lround((a1.x - a0.x) * float(tex->width))),
                     int(std::lround((a1.y - a0.y) * float(tex->height)))};
        if (src.w <= 0 || src.h <= 0) return;
        const SDL_Rect* srcp = whole ? nullptr : &src;
        if (flip)
            SDL_RenderCopyExF(renderer_, tex->texture, srcp, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
        else
            SDL_RenderCopyF(renderer_, tex->texture, srcp, &dst);
        return;
    }
    std::vector<glm::vec2> px(p, p + 4);
    std::vector<glm::vec2> uv = {{a0.x, 1.f - a0.y}, {a1.x, 1.f - a0.y}, {a1.x, 1.f - a1.y}, {a0.x, 1.f - a1.y}};
    if (tex) {
        // The tint travels in the vertices on this path, so modulation left on the shared texture
        // by an earlier copy is set back to neutral.
        SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->texture, 255);
    }
    drawPolygon(px, uv, tex, color);
}

// Caches a rendered text by everything that affects its shape. Colour is not part of the key: the
// text is rendered white and tinted when drawn, so a colour fade reuses one texture. A wrap of 0
// breaks lines at newlines alone.
FrameRenderer::Tex* FrameRenderer::textTexture(const std::string& text, int size, bool bold, int wrap, int align) {
    std::string key = text;
    // The separator keeps digits at the end of the text apart from the size. "Hi" at size 24,
    // bold, wrap 200, centred is stored as Hi, the separator, then 24b200a1.
    key += '\x1f' + std::to_string(size) + (bold ? "b" : "r") + std::to_string(wrap) + "a" + std::to_string(align);
    auto it = text_.find(key);
    if (it != text_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_.get(size, bold);
    if (!font) return nullptr;
    // Alignment is a setting of the font object, which is shared by all texts of that size and
    // weight, so it is set before each render.
    TTF_SetFontWrappedAlign(
        font, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : (align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT));
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::max(wrap, 0)));
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    // The size is read before the surface is freed, and the texture is checked afterwards, so the
    // surface is released on failure too.
    Tex tex{t, s->w, s->h, false, frame_, 0, nullptr};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &(text_[key] = tex);
}

// Draws bold text on its natural size without wrapping. With `centred`, x and y give its middle,
// otherwise its upper left corner.
void FrameRenderer::label(const std::string& text, float x, float y, int size, Color color, bool centred) {
    Tex* t = textTexture(text, size, true, 0, 1);
    if (!t) return;
    SDL_Color c = sdlColor(color);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_FRect dst{centred ? x - float(t->width) * 0.5f : x, centred ? y - float(t->height) * 0.5f : y, float(t->width),
                  float(t->height)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

// ---------------------------------------------------------------- commands

void FrameRenderer::drawImage(const DrawCommand& cmd, const Projector& proj) {
    auto* img = dynamic_cast<const Image*>(cmd.source);
    const std::shared_ptr<Sprite>& sprite = cmd.sprite;
    Tex* tex = sprite ? spriteTexture(sprite) : nullptr;
    // A sprite whose texture could not be made leaves nothing on screen, whereas an image with no
    // sprite at all is drawn as a box in its colour.
    if (sprite && !tex) return;
    if (!img || img->type != ImageType::Filled) {
        drawRegion(cmd, proj, tex, sprite, {0, 0}, {1, 1}, cmd.color);
        return;
    }
    float f = std::clamp(img->fillAmount, 0.f, 1.f);
    if (f <= 0.f) return;
    if (img->fillMethod == FillMethod::Horizontal) {
        // Origin 1 fills from the right: an amount of 0.25 shows the strip from 0.75 to 1. The
        // vertical case below does the same from the top.
        if (img->fillOrigin == 1)
            drawRegion(cmd, proj, tex, sprite, {1.f - f, 0.f}, {1.f, 1.f}, cmd.color);
        else
            drawRegion(cmd, proj, tex, sprite, {0.f, 0.f}, {f, 1.f}, cmd.color);
        return;
    }
    if (img->fillMethod == FillMethod::Vertical) {
        if (img->fillOrigin == 1)
            drawRegion(cmd, proj, tex, sprite, {0.f, 1.f - f}, {1.f, 1.f}, cmd.color);
        else
            drawRegion(cmd, proj, tex, sprite, {0.f, 0.f}, {1.f, f}, cmd.color);
        return;
    }
    // A complete radial fill is the whole picture, and going through drawRegion lets it use sized
    // copies and plain blits.
    if (f >= 1.f) {
        drawRegion(cmd, proj, tex, sprite, {0, 0}, {1, 1}, cmd.color);
        return;
    }
    std::vector<glm::vec2> region = radialRegion(img->fillMethod, img->fillOrigin, img->fillClockwise, f);
    std::vector<glm::vec2> px, uv;
    glm::vec2 size = cmd.rectMax - cmd.rectMin;
    // Each point gives both a place in the rectangle and a place in the picture, so the fill
    // uncovers the picture instead of squeezing it.
    for (glm::vec2 a : region) {
        px.push_back(proj(glm::vec3(cmd.transform * glm::vec4(cmd.rectMin + a * size, 0.f, 1.f))));
        uv.push_back({a.x, 1.f - a.y});
    }
    if (tex) {
        SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->texture, 255);
    }
    drawPolygon(px, uv, tex, cmd.color);
}

void FrameRenderer::drawText(const DrawCommand& cmd, const Projector& proj) {
    auto* text = dynamic_cast<const Text*>(cmd.source);
    if (!text || text->text.empty() || cmd.color.a <= 0.f) return;
    auto at = [&](glm::vec2 local) { return proj(glm::vec3(cmd.transform * glm::vec4(local, 0.f, 1.f))); };
    glm::vec2 lo = at(cmd.rectMin), hi = at(cmd.rectMax);
    // Pixels per local unit, measured along the text's own vertical, so any scaling on the way to
    // the screen is included. Font size 30 at 1.5 pixels per unit is rendered at 45.
    float unit = glm::length(at(cmd.rectMin + glm::vec2(0.f, 1.f)) - lo);
    int size = int(std::lround(float(text->fontSize) * unit));
    // Fonts::get would raise a smaller size to 4 and the text would come out larger than asked, so
    // it is left out.
    if (size < 4) return;
    SDL_FRect box{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
    int a = int(text->alignment);
    // Alignment values run in rows of three, left to right and then top to bottom: 5 gives h = 2
    // and v = 1, the right end of the middle row.
    int h = a % 3, v = a / 3;
    std::string lower = text->font;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Bold reads better for children; a font named regular asks for the plain face.
    bool bold = lower.find("regular") == std::string::npos;
    // A box narrower than 8 pixels gives no useful wrapping width, so the text stays on its own
    // lines there.
    Tex* t = textTexture(text->text, size, bold, box.w >= 8.f ? int(box.w) : 0, h);
    if (!t) return;
    SDL_Color c = sdlColor(cmd.color);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    // h and v hand 0, half or all of the spare room to the left and top. Text larger than its box
    // makes the spare room negative and spills over. Rounding to whole pixels avoids resampling
    // the glyphs.
    SDL_FRect dst{std::round(box.x + (box.w - float(t->width)) * float(h) * 0.5f),
                  std::round(box.y + (box.h - float(t->height)) * float(v) * 0.5f), float(t->width), float(t->height)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

void FrameRenderer::drawLine(const DrawCommand& cmd, const Projector& proj) {
    auto* line = dynamic_cast<const LineRenderer*>(cmd.source);
    if (!line || line->positionCount() < 2) return;
    int n = line->positionCount();
    // A loop has one more segment, from the last point back to the first.
    int segs = line->loop ? n : n - 1;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i < segs; ++i) {
        int j = (i + 1) % n;
        glm::vec3 a = line->worldPosition(i), b = line->worldPosition(j);
        // Width and colour change with the point's index, not with distance along the line. The
        // closing segment of a loop has j = 0, which is treated as the last point, so it keeps the
        // end width and colour all the way.
        float ta = float(i) / float(std::max(1, n - 1)),
              tb = float(std::min(j == 0 ? n - 1 : j, n - 1)) / float(std::max(1, n - 1));
        float wa = line->startWidth + (line->endWidth - line->startWidth) * ta;
        float wb = line->startWidth + (line->endWidth - line->startWidth) * tb;
        glm::vec2 d(b.x - a.x, b.y - a.y);
        float len = glm::length(d);
        // Two coinciding points have no direction, and dividing by their distance would spoil the
        // vertices.
        if (len < 1e-6f) continue;
        // The line gets its width in the world's xy plane; a difference in z does not widen or
        // turn it.
        glm::vec3 nrm(-d.y / len, d.x / len, 0.f);
        SDL_Color ca = sdlColor(Color::lerp(line->startColor, line->endColor, ta));
        SDL_Color cb = sdlColor(Color::lerp(line->startColor, line->endColor, tb));
        // Segments run a little past their ends so joints do not show gaps.
        glm::vec3 ext = glm::vec3(d / len, 0.f) * (std::min(wa, wb) * 0.5f);
        glm::vec2 q[4] = {proj(a - ext + nrm * wa * 0.5f), proj(b + ext + nrm * wb * 0.5f),
                          proj(b + ext - nrm * wb * 0.5f), proj(a - ext - nrm * wa * 0.5f)};
        // Indices count from the start of the shared vertex list, so the base is taken before this
        // segment's four corners are added. The whole line then goes out in one call.
        int base = int(v.size());
        SDL_Color cs[4] = {ca, cb, cb, ca};
        for (int k = 0; k < 4; ++k) v.push_back({{q[k].x, q[k].y}, cs[k], {0, 0}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!v.empty()) SDL_RenderGeometry(renderer_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void FrameRenderer::drawParticles(const DrawCommand& cmd, const Projector& proj) {
    auto* ps = dynamic_cast<const ParticleSystem*>(cmd.source);
    Tex* dot = dotTexture();
    if (!ps || !dot) return;
    SDL_SetTextureBlendMode(dot->texture, SDL_BLENDMODE_BLEND);
    for (const Particle& p : ps->particles()) {
        glm::vec2 c = proj(p.position);
        // Projecting a point half a size to the right gives the radius in pixels for both kinds of
        // camera, so distant particles shrink under perspective.
        float r = glm::length(proj(p.position + glm::vec3(p.size * 0.5f, 0.f, 0.f)) - c);
        // Keeps tiny particles about one pixel wide instead of letting them vanish.
        if (r < 0.5f) r = 0.5f;
        Color col = p.color;
        // Fades out over the last part of its life rather than popping away.
        if (p.lifetime > 0.f) col.a *= std::clamp(p.remaining / (p.lifetime * 0.3f), 0.f, 1.f);
        SDL_Color sc = sdlColor(col);
        SDL_SetTextureColorMod(dot->texture, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(dot->texture, sc.a);
        SDL_FRect dst{c.x - r, c.y - r, 2 * r, 2 * r};
        SDL_RenderCopyF(renderer_, dot->texture, nullptr, &dst);
    }
}

// Adds a slanted band of light over a picture already drawn. The band is cut out of the unit
// square by two half-planes and drawn with the sprite's silhouette, so it follows the picture's
// outline and not its rectangle. A negative position means no sweep is under way. The command's
// source must not be null, which drawCommand checks.
void FrameRenderer::drawShine(const DrawCommand& cmd, const Projector& proj, const std::shared_ptr<Sprite>& sprite) {
    const ShinyEffect* shine = cmd.source->gameObject().getComponent<ShinyEffect>();
    if (!shine || !shine->enabled() || shine->position < 0.f) return;
    Tex* sil = silhouette(sprite);
    if (!sil) return;
    float w = std::max(0.01f, shine->sweepWidth);
    float slope = std::tan(glm::radians(shine->angle));
    // The band's centre line crosses the middle row at c; it enters at position 0 and has left
    // by 1 + width.
    float c = shine->position * (1.f + w + std::abs(slope)) - w * 0.5f - std::abs(slope) * 0.5f;
    glm::vec2 n = glm::normalize(glm::vec2(1.f, -slope));
    // The normal is scaled to length 1, so the limits passed to clipHalfPlane are divided by the
    // same length to describe the same lines.
    float k = glm::length(glm::vec2(1.f, -slope));
    std::vector<glm::vec2> poly = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // |(u - slope·(v - 0.5)) - c| < w/2, as two half-planes.
    poly = clipHalfPlane(poly, n, (c + w * 0.5f - slope * 0.5f) / k);
    poly = clipHalfPlane(poly, -n, -(c - w * 0.5f - slope * 0.5f) / k);
    // The band does not touch the picture at this position.
    if (poly.size() < 3) return;
    glm::vec2 size = cmd.rectMax - cmd.rectMin;
    std::vector<glm::vec2> px, uv;
    for (glm::vec2 a : poly) {
        px.push_back(proj(glm::vec3(cmd.transform * glm::vec4(cmd.rectMin + a * size, 0.f, 1.f))));
        uv.push_back({a.x, 1.f - a.y});
    }
    SDL_Color sc = sdlColor(shine->shineColor);
    SDL_SetTextureColorMod(sil->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sil->texture, 255);
    std::vector<SDL_Vertex> v(px.size());
    for (size_t i = 0; i < px.size(); ++i) v[i] = {{px[i].x, px[i].y}, sc, {uv[i].x, uv[i].y}};
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < px.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    // Additive blending brightens what is beneath instead of covering it. The cached texture gets
    // its usual mode back right after.
    SDL_SetTextureBlendMode(sil->texture, SDL_BLENDMODE_ADD);
    SDL_RenderGeometry(renderer_, sil->texture, v.data(), int(v.size()), idx.data(), int(idx.size()));
    SDL_SetTextureBlendMode(sil->texture, SDL_BLENDMODE_BLEND);
}

// Shows a picture scrolled by uvOffset, cut into up to four pieces that each go through
// drawRegion.
void FrameRenderer::drawWrapped(const DrawCommand& cmd, const Projector& proj, Tex* tex) {
    // Texture point u shows at rectangle point u - offset, wrapped into [0, 1): the part from
    // the offset to the end first, then the part before the offset after it.
    glm::vec2 o = cmd.uvOffset - glm::floor(cmd.uvOffset);
    glm::vec2 size = cmd.rectMax - cmd.rectMin;
    const glm::vec2 lo[2] = {o, glm::vec2(0.f)};
    const glm::vec2 hi[2] = {glm::vec2(1.f), o};
    const glm::vec2 shift[2] = {-o, glm::vec2(1.f) - o};
    // With an x offset of 0.25, the part from 0.25 to 1 moves to 0 to 0.75 and the part from 0 to
    // 0.25 moves to 0.75 to 1. An axis with no offset has an empty second part, which is skipped.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            glm::vec2 a0(lo[i].x, lo[j].y), a1(hi[i].x, hi[j].y);
            if (a1.x - a0.x <= 0.f || a1.y - a0.y <= 0.f) continue;
            DrawCommand piece = cmd;
            glm::vec2 d = glm::vec2(shift[i].x, shift[j].y) * size;
            piece.rectMin += d;
            piece.rectMax += d;
            drawRegion(piece, proj, tex, cmd.sprite, a0, a1, cmd.color);
        }
}

void FrameRenderer::drawCommand(const DrawCommand& cmd, const Projector& proj) {
    if (!cmd.source) return;
    // Tested before the kind, because the commands draw() adds for particle systems leave `kind`
    // at its default.
    if (dynamic_cast<const ParticleSystem*>(cmd.source)) {
        drawParticles(cmd, proj);
        return;
    }
    switch (cmd.kind) {
        case DrawKind::Sprite: {
            if (!cmd.sprite) return;
            Tex* tex = spriteTexture(cmd.sprite);
            if (!tex) break;
            if (cmd.uvOffset != glm::vec2(0.f))
                drawWrapped(cmd, proj, tex);
            else
                drawRegion(cmd, proj, tex, cmd.sprite, {0, 0}, {1, 1}, cmd.color);
            break;
        }
        case DrawKind::Line:
            drawLine(cmd, proj);
            break;
        case DrawKind::Image:
            drawImage(cmd, proj);
            break;
        case DrawKind::RawImage: {
            auto* raw = dynamic_cast<const RawImage*>(cmd.source);
            if (!raw) return;
            // A non-zero id selects a runtime image and the name is then ignored.
            Tex* tex = raw->textureId ? runtimeTexture(raw->textureId) : namedTexture(raw->texture);
            glm::vec4 uv = raw->uvRect;
            // A raw image without a picture shows its colour, as a blank texture would.
            drawRegion(cmd, proj, tex, {}, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, cmd.color);
            break;
        }
        case DrawKind::Text:
            drawText(cmd, proj);
            break;
    }
    // Comes after the picture because the shine is added to the pixels already there. It applies
    // to commands that carry a sprite, so raw images, lines and texts have none.
    if (cmd.sprite && (cmd.kind == DrawKind::Sprite || cmd.kind == DrawKind::Image)) drawShine(cmd, proj, cmd.sprite);
}

void FrameRenderer::drawOverlayCommands(const SDL_Rect& vp) {
    auto* overlay = engine_.find<Overlay>();
    if (!overlay) return;
    for (const OverlayCommand& c : overlay->drawOrder()) {
        Tex* tex = c.sprite ? spriteTexture(c.sprite) : namedTexture(c.texture);
        // Overlay rectangles are measured from the viewport's upper left corner with y down, so
        // they are just shifted, without a Projector.
        SDL_FRect dst{float(vp.x) + c.screenRect.x, float(vp.y) + c.screenRect.y, c.screenRect.width,
                      c.screenRect.height};
        if (!tex) {
            // A command that names no picture at all is a plain tinted rectangle; one whose
            // picture could not be found or made draws nothing.
            if (!c.sprite && c.texture.empty()) fillRect(dst, c.tint);
            continue;
        }
        if (c.sprite) {
            int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
            if (std::abs(w - tex->width) > 1 || std::abs(h - tex->height) > 1)
                if (Tex* s = sizedTexture(c.sprite, w, h)) tex = s;
        }
        SDL_Color sc = sdlColor(c.tint);
        SDL_SetTextureColorMod(tex->texture, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(tex->texture, sc.a);
        SDL_SetTextureBlendMode(tex->texture, tex->opaque && sc.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
    }
}

void FrameRenderer::drawAds(const SDL_Rect& vp) {
    // These three describe the ads drawn in the latest frame, with rectangles in renderer pixels.
    // They are reset ahead of the early returns, so an ad that has gone leaves no stale area
    // behind.
    adShowing_ = false;
    adClose_ = {0, 0, 0, 0};
    banners_.clear();
    auto* ads = engine_.find<ads::AdsSimulator>();
    if (!ads) return;
    // Ad sizes are in device-independent points; a phone in landscape is about 400 of them tall, a tablet 540 or more.
    float dp = float(vp.h) / 540.f;
    const Color badge(1.f, 0.76f, 0.f, 1.f), ink(0.15f, 0.15f, 0.2f, 1.f);
    for (const ads::BannerOnScreen& b : ads->bannersOnScreen()) {
        // In a viewport 1080 high one point is 2 pixels, so a 320 by 50 banner covers 640 by 100.
        // Both sides are capped at the viewport's size.
        float w = b.size.fullWidth ? float(vp.w) : std::min(float(vp.w), float(b.size.width) * dp);
        float h = std::min(float(vp.h), float(b.size.height) * dp);
        bool bottom = b.position == ads::AdPosition::Bottom || b.position == ads::AdPosition::BottomLeft ||
                      b.position == ads::AdPosition::BottomRight;
        // Centred at first; the corner positions then move it to a side, and the Center position
        // also moves it to the middle vertically.
        float x = float(vp.x) + (float(vp.w) - w) * 0.5f;
        if (b.position == ads::AdPosition::TopLeft || b.position == ads::AdPosition::BottomLeft) x = float(vp.x);
        if (b.position == ads::AdPosition::TopRight || b.position == ads::AdPosition::BottomRight)
            x = float(vp.x + vp.w) - w;
        float y = bottom ? float(vp.y + vp.h) - h : float(vp.y);
        if (b.position == ads::AdPosition::Center) y = float(vp.y) + (float(vp.h) - h) * 0.5f;
        banners_.push_back({SDL_FRect{x, y, w, h}, b.unitId});
        fillRect({x, y, w, h}, Color(0.55f, 0.55f, 0.6f, 1.f));
        // Two pixels smaller on each side, which leaves the grey beneath visible as a border.
        fillRect({x + 2, y + 2, w - 4, h - 4}, Color(0.97f, 0.97f, 0.98f, 1.f));
        float bs = h * 0.5f;
        fillRect({x + 6, y + (h - bs) * 0.5f, bs * 2.2f, bs}, badge);
        label("Test Ad", x + 6 + bs * 1.1f, y + h * 0.5f, std::max(6, int(bs * 0.5f)), ink);
        label("This is a test banner", x + w * 0.5f + bs, y + h * 0.5f, std::max(6, int(h * 0.3f)), ink);
    }
    std::optional<ads::ShowingAd> showing = ads->showing();
    // Banners were drawn by the loop above, and native ads do not take over the screen; the
    // formats left get the full-screen card below.
    if (!showing || showing->format == ads::AdFormat::Banner || showing->format == ads::AdFormat::Native) return;
    adShowing_ = true;
    SDL_FRect full{float(vp.x), float(vp.y), float(vp.w), float(vp.h)};
    fillRect(full, Color(0.1f, 0.12f, 0.2f, 0.96f));
    // The card is laid out in hundredths of the viewport's height: it runs from 14 to 86, and the
    // close button from 3 to 13, so the two do not overlap vertically.
    float u = float(vp.h) / 100.f;
    SDL_FRect card{full.x + full.w * 0.15f, full.y + 14 * u, full.w * 0.7f, 72 * u};
    fillRect(card, Color(1.f, 1.f, 1.f, 1.f));
    fillRect({card.x, card.y, card.w, 12 * u}, badge);
    label("Test Ad", card.x + card.w * 0.5f, card.y + 6 * u, int(7 * u), ink);
    const char* kind = "Interstitial";
    switch (showing->format) {
        case ads::AdFormat::Rewarded:
            kind = "Rewarded video";
            break;
        case ads::AdFormat::RewardedInterstitial:
            kind = "Rewarded interstitial";
            break;
        case ads::AdFormat::AppOpen:
            kind = "App open";
            break;
        default:
            break;
    }
    label(kind, card.x + card.w * 0.5f, card.y + 26 * u, int(8 * u), ink);
    label("This is a test advertisement.", card.x + card.w * 0.5f, card.y + 40 * u, int(4.5f * u), ink);
    if (showing->grantsReward) {
        double left = ads->rewardCountdown();
        // The seconds are rounded up, so 0.2 left still reads 1 s and the line changes straight to
        // the earned text without showing 0.
        std::string line = showing->rewardEarned || left <= 0.0
                               ? std::string("Reward earned!")
                               : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
        label(line, card.x + card.w * 0.5f, card.y + 56 * u, int(6 * u), Color(0.1f, 0.55f, 0.2f, 1.f));
    }
    float cs = 10 * u;
    adClose_ = {full.x + full.w - cs - 3 * u, full.y + 3 * u, cs, cs};
    fillRect(adClose_, Color(1.f, 1.f, 1.f, 0.9f));
    label("X", adClose_.x + cs * 0.5f, adClose_.y + cs * 0.5f, int(cs * 0.6f), ink);
}

// Draws a message strip across the middle half of the viewport, from 78 to 90 hundredths of its
// height. It belongs after draw(), which clears the target and removes its clip rectangle at the
// end; that is why the clip is set again here.
void FrameRenderer::drawNotice(const SDL_Rect& vp, const std::string& text) {
    float u = float(vp.h) / 100.f;
    SDL_FRect strip{float(vp.x) + float(vp.w) * 0.25f, float(vp.y) + 78 * u, float(vp.w) * 0.5f, 12 * u};
    SDL_RenderSetClipRect(renderer_, &vp);
    fillRect(strip, Color(0.1f, 0.12f, 0.2f, 0.9f));
    label(text, strip.x + strip.w * 0.5f, strip.y + strip.h * 0.5f, int(5 * u), Color(1.f, 1.f, 1.f, 1.f));
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Draws a complete frame into `vp` and leaves the rest of the target black. It does not present
// the result. The scale, the frame number and the copy budget are set first, since the texture
// caches read them as soon as the first command is drawn.
void FrameRenderer::draw(const SDL_Rect& vp) {
    ++frame_;
    drawnThisFrame_ = 0;
    deviceScale_ = std::max(float(vp.h), 1.f) / kArtScreenHeight;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &vp);

    auto& rs = engine_.get<RenderSystem>();
    // Camera passes and screen-space commands come in separate lists; the passes are drawn in the
    // order the render system gives them.
    DrawList list = rs.buildDrawList();
    std::vector<ParticleSystem*> particles = engine_.findObjectsOfType<ParticleSystem>();
    for (CameraPass& pass : list.passes) {
        Camera* cam = pass.camera;
        if (!cam) continue;
        // A camera with any other clear flag draws over what the earlier passes left.
        if (cam->clearFlags == CameraClearFlags::SolidColor || cam->clearFlags == CameraClearFlags::Skybox) {
            Color cc = cam->clearColor;
            // The background is made opaque, so a clear colour with low alpha does not let an
            // earlier pass show through.
            cc.a = 1.f;
            fillRect({float(vp.x), float(vp.y), float(vp.w), float(vp.h)}, cc);
        }
        // Particle systems have no renderer of their own: they sort by their own order.
        if (!particles.empty()) {
            glm::vec3 camPos = cam->transform().position();
            glm::vec3 fwd = cam->transform().rotation() * glm::vec3(0, 0, 1);
            for (ParticleSystem* ps : particles) {
                // Disabled or empty systems get no command; the others are added to the pass of
                // each camera.
                if (!ps->enabled() || ps->particles().empty()) continue;
                DrawCommand c;
                c.source = ps;
                c.sortingLayer = rs.sortingLayerIndex("Default");
                c.sortingOrder = ps->sortingOrder;
                // Depth along the view direction, not straight-line distance; larger values are
                // drawn first within the same layer and order.
                c.distance = glm::dot(ps->transform().position() - camPos, fwd);
                pass.commands.push_back(c);
            }
            // The sort has to be stable: commands that tie on layer, order and distance keep the
            // sequence of the draw list, with the particles added just now after them.
            std::stable_sort(pass.commands.begin(), pass.commands.end(),
                             [](const DrawCommand& a, const DrawCommand& b) {
                                 if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
                                 if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                                 return a.distance > b.distance;
                             });
        }
        Projector proj = Projector::of(*cam, vp);
        for (const DrawCommand& cmd : pass.commands) drawCommand(cmd, proj);
    }
    // Screen-space commands are already in pixels, so they use the plain overlay map and are drawn
    // after all cameras.
    Projector screen = Projector::overlay(vp);
    for (const DrawCommand& cmd : list.overlay) drawCommand(cmd, screen);
    drawOverlayCommands(vp);
    drawAds(vp);
    SDL_RenderSetClipRect(renderer_, nullptr);

    // Drop what has not been drawn for a while.
    if (frame_ % 60 == 0) {
        // Destroys the texture before erasing its entry, since erasing alone would leak it. Checks
        // come every 60 frames, so an unused entry goes 121 to 180 frames after its last use.
        auto sweep = [&](auto& map) {
            for (auto it = map.begin(); it != map.end();) {
                if (frame_ - it->second.lastUsed > kKeepFrames) {
                    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                    it = map.erase(it);
                } else {
                    ++it;
                }
            }
        };
        // Sprite and silhouette textures are not swept; they stay until the renderer object is
        // destroyed.
        sweep(sized_);
        sweep(text_);
        sweep(runtime_);
        // Drops the counts of sizes that were asked for just in passing. The keys hold bare sprite
        // addresses without keeping the sprites alive, so old ones should not pile up.
        steady_.clear();
    }
}

}  // namespace platform::sdl
