#pragma once

#include "platform/art/Pixels.h"
#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Sprite;
struct TextureData;
}  // namespace platform

namespace platform::sdl {

using art::Pixels;

// Fonts by size, bold or regular; the Debian DejaVu fonts unless told otherwise.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Null when the font file cannot be opened (logged once).
    TTF_Font* get(int pixelSize, bool bold);
    // Coverage of `text` (0..255 a pixel, pitch = width); empty without a font.
    bool coverage(const std::string& text, int pixelSize, bool bold, std::vector<uint8_t>& out, int& w, int& h);

private:
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    bool warned_ = false;
    bool ttfStarted_ = false;
};

// Draws what the engine models into an SDL renderer: camera passes with their clear colour,
// sprites, UI, lines, particles, the shiny sweep, the immediate overlay, runtime textures and
// the simulated ads. A sprite's SVG is drawn into a texture the first time the sprite shows,
// at the device's scale (the art is made for a 1080-pixel-high screen), and kept for the run;
// one drawn at another steady pixel size also gets a copy drawn at that size, so the software
// renderer copies it without scaling.
class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, Engine& engine);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // The letterboxed area of the design aspect inside an output of w × h pixels.
    static SDL_Rect letterbox(int outputWidth, int outputHeight, float aspect = 16.f / 9.f);

    // One frame into `viewport`; the rest of the output is cleared black.
    void draw(const SDL_Rect& viewport);

    // Where the close control of the showing full-screen ad was drawn (renderer pixels);
    // empty when none is showing.
    const SDL_FRect& adCloseRect() const { return adClose_; }
    bool adShowing() const { return adShowing_; }
    // Banners drawn in the last frame (renderer pixels) with their ad units.
    const std::vector<std::pair<SDL_FRect, std::string>>& bannerRects() const { return banners_; }

    // A short message in a dark strip near the bottom of the viewport, over everything drawn.
    void drawNotice(const SDL_Rect& viewport, const std::string& text);

    // Pictures that could not be drawn and missing sprites seen so far (each logged once).
    const std::vector<std::string>& problems() const { return problems_; }

    struct CacheUse {
        size_t sprites = 0, bytes = 0;
    };
    // The textures held for sprites (at the device scale, sized copies and silhouettes).
    CacheUse spriteCache() const;

private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;
        int64_t lastUsed = 0;
        uint64_t version = 0;
        // Held so a sprite's address is not reused for another while its pictures are cached.
        std::shared_ptr<const Sprite> sprite;
    };
    struct Projector;

    // At the device's scale.
    Tex* spriteTexture(const std::shared_ptr<Sprite>& sprite);
    Tex* sizedTexture(const std::shared_ptr<Sprite>& sprite, int w, int h);
    Tex* silhouette(const std::shared_ptr<Sprite>& sprite);
    Tex* runtimeTexture(int id);
    Tex* namedTexture(const std::string& name);
    Tex* dotTexture();
    // A new texture of the pixels (white with their alpha for a silhouette); none on failure.
    std::optional<Tex> upload(const Pixels& pixels, bool silhouetteOnly = false);
    // The sprite's picture at w × h; empty (and the problem logged once) when it cannot be drawn.
    Pixels picture(const Sprite& sprite, int w, int h);
    glm::ivec2 deviceSize(const Sprite& sprite) const;
    void problem(const std::string& text);

    void drawCommand(const DrawCommand& cmd, const Projector& proj);
    void drawImage(const DrawCommand& cmd, const Projector& proj);
    void drawText(const DrawCommand& cmd, const Projector& proj);
    void drawLine(const DrawCommand& cmd, const Projector& proj);
    void drawParticles(const DrawCommand& cmd, const Projector& proj);
    void drawShine(const DrawCommand& cmd, const Projector& proj, const std::shared_ptr<Sprite>& sprite);
    void drawOverlayCommands(const SDL_Rect& viewport);
    void drawAds(const SDL_Rect& viewport);

    // A part of a command's rectangle in normalised local coordinates (0..1, y up) with the
    // texture's matching part; fast copies when it stays axis-aligned.
    // The picture shifted by cmd.uvOffset and wrapped round: up to four pieces.
    void drawWrapped(const DrawCommand& cmd, const Projector& proj, Tex* tex);
    void drawRegion(const DrawCommand& cmd, const Projector& proj, Tex* tex, const std::shared_ptr<Sprite>& sprite,
                    glm::vec2 a0, glm::vec2 a1, Color color);
    void drawPolygon(const std::vector<glm::vec2>& px, const std::vector<glm::vec2>& uv, Tex* tex, Color color);
    void fillRect(const SDL_FRect& r, Color color);
    void label(const std::string& text, float x, float y, int size, Color color, bool centred = true);
    Tex* textTexture(const std::string& text, int size, bool bold, int wrap, int align);

    SDL_Renderer* renderer_;
    Engine& engine_;
    Fonts fonts_;
    int64_t frame_ = 0;
    std::unordered_map<const Sprite*, Tex> sprites_;
    std::unordered_map<const Sprite*, Tex> silhouettes_;
    struct SizedKey {
        const Sprite* sprite;
        int w, h;
        bool operator==(const SizedKey&) const = default;
    };
    struct SizedHash {
        size_t operator()(const SizedKey& k) const {
            return std::hash<const void*>()(k.sprite) ^ (size_t(k.w) * 73856093u) ^ (size_t(k.h) * 19349663u);
        }
    };
    std::unordered_map<SizedKey, Tex, SizedHash> sized_;
    // How many frames in a row a sprite was asked for at one size.
    std::unordered_map<SizedKey, int, SizedHash> steady_;
    std::unordered_map<int, Tex> runtime_;
    std::unordered_map<std::string, Tex> text_;
    Tex dot_;
    std::vector<std::string> problems_;
    std::vector<std::string> reported_;
    SDL_FRect adClose_{0, 0, 0, 0};
    std::vector<std::pair<SDL_FRect, std::string>> banners_;
    bool adShowing_ = false;
    int drawnThisFrame_ = 0;
    // Device pixels per art pixel.
    float deviceScale_ = 1.f;
};

}  // namespace platform::sdl
