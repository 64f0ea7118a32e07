/*
 * Describes the render components to a Registry and hooks the sprite loaders and the picture check
 * into the process-wide catalogue and content checks. The sprite loader and the check both go
 * through scanArt(), so a problem logged on loading is also one the check reports. Schemas belong
 * to a registry and are guarded by looking up "Camera"; the loaders are guarded by a static flag,
 * so a second registry gets its schemas without adding the loaders again.
 */
#include "platform/render/Register.h"

#include "platform/art/Art.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/render/ShinyEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"

#include <cmath>
#include <filesystem>

namespace platform {

namespace {

// An empty content directory would turn this into "/assets/art" at the root of the file system, so
// the loader tests for that before it scans.
std::string artDir(const AssetCatalog& catalog) { return catalog.contentDir() + "/assets/art"; }

// Every problem of the art folder, the check's and the loader's alike.
std::vector<std::string> scanArt(AssetCatalog& catalog) {
    // Problems are collected rather than ending the scan, and each caller decides what to do with
    // them: the loader logs them, the check turns them into SceneProblems.
    std::vector<std::string> problems;
    loadArtFolder(catalog, artDir(catalog), problems);
    // Sprites once had a list of their own; say where they went rather than lose them quietly.
    std::string old = catalog.contentDir() + "/assets/sprites.json";
    if (std::filesystem::exists(old))
        problems.push_back(old +
                           ": sprites are SVG files under assets/art now (see assets/README.md); this file "
                           "is not read");
    return problems;
}

// Every SVG must be one librsvg draws, at the size its settings declare.
void checkArt(const std::string& contentDir, std::vector<SceneProblem>& problems) {
    // A catalogue of its own keeps the sprites being checked out of the global one.
    AssetCatalog scratch;
    scratch.setContentDir(contentDir);
    for (const std::string& p : scanArt(scratch)) {
        // Splits "FILE: message" at the first ": " into the path and the text. With no separator,
        // substr(0, npos) yields the whole string, which then serves as both path and message.
        size_t colon = p.find(": ");
        problems.push_back({p.substr(0, colon), 0, colon == std::string::npos ? p : p.substr(colon + 2)});
    }
    // The scan's own findings are already in the list by now, so lacking librsvg costs only the
    // measuring, and it is reported once instead of for each sprite.
    std::string why;
    if (!art::available(why)) {
        problems.push_back({artDir(scratch), 0, "cannot check the pictures: " + why});
        return;
    }
    for (const std::string& name : scratch.names(Sprite::kKind)) {
        auto sprite = scratch.find<Sprite>(name);
        double w = 0, h = 0;
        std::string error;
        if (!art::measureSvgFile(sprite->file, w, h, error)) {
            // The error must begin with the file's path and a two-character separator, which are
            // cut because the path is already the problem's first field. An error shorter than
            // that would make substr throw.
            problems.push_back({sprite->file, 0, "librsvg cannot read it: " + error.substr(sprite->file.size() + 2)});
            continue;
        }
        // Half a pixel of tolerance lets fractional sizes pass: 63.6 against a declared 64 is
        // accepted, while 63.4 is off by 0.6 and is reported as 63.
        if (std::abs(w - sprite->width) > 0.5 || std::abs(h - sprite->height) > 0.5)
            problems.push_back({sprite->file, 0,
                                "librsvg reads a size of " + std::to_string(int(std::lround(w))) + "x" +
                                    std::to_string(int(std::lround(h))) + ", the sprite declares " +
                                    std::to_string(sprite->width) + "x" + std::to_string(sprite->height)});
    }
}

void addSpriteLoaders() {
    // The catalogue is process-wide: its loaders are added once, whatever the registry.
    static bool added = false;
    if (added) return;
    added = true;
    AssetCatalog& global = AssetCatalog::global();
    global.setHint(Sprite::kKind, "a sprite NAME is the file assets/art/GROUP/NAME.svg");
    global.addLoader(Sprite::kKind, [](AssetCatalog& c) {
        // A catalogue without a content directory is left without sprites, and that is not an
        // error.
        if (c.contentDir().empty()) return;
        for (const std::string& p : scanArt(c)) Log::error(p);
    });
    global.addLoader(SpriteCollection::kKind, [](AssetCatalog& c) {
        // The collections file is optional: when it does not exist the loader returns without
        // logging anything.
        std::string path = c.contentDir() + "/assets/collections.json";
        if (!c.contentDir().empty() && std::filesystem::exists(path)) loadCollectionFile(c, path);
    });
    addContentCheck(&checkArt);
}

}  // namespace

void registerRenderComponents(Registry& registry) {
    // Runs ahead of the early return below because it has a guard of its own and does not depend
    // on this registry.
    addSpriteLoaders();
    // The schema builders append fields: a second registration would list each field twice.
    if (registry.find("Camera")) return;

    // The names are spelled out separately from the enumerators, so an enumerator added to the C++
    // type needs a row here as well.
    registry.enumeration<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                                {"SolidColor", CameraClearFlags::SolidColor},
                                                                {"Depth", CameraClearFlags::Depth},
                                                                {"Nothing", CameraClearFlags::Nothing}});
    registry.enumeration<SpriteDrawMode>(
        "SpriteDrawMode",
        {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});

    // The aspect is computed from the screen unless forced, so it is offered as an inspected value
    // and not as a field; ResetAspect drops a forced one.
    registry.component<Camera>("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearColor", &Camera::clearColor)
        .field("clearFlags", &Camera::clearFlags)
        .inspect("aspect", [](const Camera& c) { return nlohmann::json(c.aspect()); })
        .inspect("position",
                 [](const Camera& c) {
                     glm::vec3 p = c.transform().position();
                     return nlohmann::json::array({p.x, p.y, p.z});
                 })
        .action("ResetAspect", [](Camera& c) { c.resetAspect(); });

    // alpha repeats one component of the color field, and isVisible gives the result of the last
    // visibility pass, so it can lag behind a move made since.
    registry.component<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("material", &SpriteRenderer::material)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .inspect("alpha", [](const SpriteRenderer& r) { return nlohmann::json(r.color.a); })
        .inspect("isVisible", [](const SpriteRenderer& r) { return nlohmann::json(r.isVisible()); });

    // The inspected "sprite" is the value of spriteName, which is a name even if no sprite is
    // found for it.
    registry.component<ToolkitSprite>("ToolkitSprite")
        .field("collection", &ToolkitSprite::collection)
        .field("spriteName", &ToolkitSprite::spriteName)
        .field("color", &ToolkitSprite::color)
        .field("sortingOrder", &ToolkitSprite::sortingOrder)
        .field("sortingLayerName", &ToolkitSprite::sortingLayerName)
        .field("material", &ToolkitSprite::material)
        .field("scale", &ToolkitSprite::scale)
        .method("SetSprite", &ToolkitSprite::SetSprite)
        .inspect("sprite", [](const ToolkitSprite& t) { return nlohmann::json(t.spriteName); })
        .inspect("alpha", [](const ToolkitSprite& t) { return nlohmann::json(t.color.a); })
        .inspect("isVisible", [](const ToolkitSprite& r) { return nlohmann::json(r.isVisible()); });

    // position is the sweep's running state, which Update() advances from 0 to 1 + sweepWidth and
    // sets to -1 while waiting. With a width of 0.2 and a speed of 0.5, one sweep takes about 2.4
    // seconds.
    registry.component<ShinyEffect>("ShinyEffect")
        .field("sweepSpeed", &ShinyEffect::sweepSpeed)
        .field("sweepWidth", &ShinyEffect::sweepWidth)
        .field("angle", &ShinyEffect::angle)
        .field("shineColor", &ShinyEffect::shineColor)
        .field("pause", &ShinyEffect::pause)
        .field("loop", &ShinyEffect::loop)
        .member("position", &ShinyEffect::position);
}

}  // namespace platform
