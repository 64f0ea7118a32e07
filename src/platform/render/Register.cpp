#include "platform/render/Register.h"

#include "platform/core/Asset.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/render/ShinyEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/ToolkitSprite.h"

namespace platform {

namespace detail {
void loadSpritesOnly(AssetCatalog& catalog, const std::string& path);
void loadCollectionsOnly(AssetCatalog& catalog, const std::string& path);
}  // namespace detail

namespace {
std::string spritesPath(const AssetCatalog& catalog) {
    return catalog.contentDir().empty() ? std::string() : catalog.contentDir() + "/assets/sprites.json";
}

void addSpriteLoaders() {
    // The catalogue is process-wide: its loaders are added once, whatever the registry.
    static bool added = false;
    if (added) return;
    added = true;
    AssetCatalog::global().addLoader(Sprite::kKind, [](AssetCatalog& c) {
        std::string path = spritesPath(c);
        if (!path.empty()) detail::loadSpritesOnly(c, path);
    });
    AssetCatalog::global().addLoader(SpriteCollection::kKind, [](AssetCatalog& c) {
        std::string path = spritesPath(c);
        if (!path.empty()) detail::loadCollectionsOnly(c, path);
    });
}
}  // namespace

void registerRenderComponents(Registry& registry) {
    addSpriteLoaders();
    // The schema builders append fields: a second registration would list each field twice.
    if (registry.find("Camera")) return;

    registry.enumeration<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                                {"SolidColor", CameraClearFlags::SolidColor},
                                                                {"Depth", CameraClearFlags::Depth},
                                                                {"Nothing", CameraClearFlags::Nothing}});
    registry.enumeration<SpriteDrawMode>(
        "SpriteDrawMode",
        {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});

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
