/*
 * Stores texture offsets by property and materials by name, and keeps making a material apart from
 * reading one. sharedMaterial() creates what is lacking through named(), while mainTextureOffset()
 * only looks with find() and falls back to a zero offset, so drawing adds no materials.
 */
#include "platform/render/Material.h"

#include "platform/render/Renderer.h"

namespace platform {

glm::vec2 Material::textureOffset(std::string_view property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? glm::vec2(0.f) : it->second;
}

void Material::setTextureOffset(std::string_view property, glm::vec2 offset) {
    // Searching by view first means a std::string is built only for a new property.
    auto it = offsets_.find(property);
    if (it == offsets_.end())
        offsets_.emplace(std::string(property), offset);
    else
        it->second = offset;
}

const std::shared_ptr<Material>& MaterialSystem::named(const std::string& name) {
    auto it = materials_.find(name);
    if (it == materials_.end()) it = materials_.emplace(name, std::make_shared<Material>(name)).first;
    return it->second;
}

Material* MaterialSystem::find(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

Material& Renderer::sharedMaterial() {
    if (!material.empty()) {
        const auto& shared = engine().get<MaterialSystem>().named(material);
        if (material_ != shared) material_ = shared;
    } else if (!material_ || !material_->name().empty()) {
        // Also reached when the name was cleared after a shared material was in use: that one
        // still has a name, so it is replaced and later changes stay with this renderer.
        material_ = std::make_shared<Material>("");
    }
    return *material_;
}

glm::vec2 Renderer::mainTextureOffset() const {
    if (!material.empty()) {
        auto* ms = engine().find<MaterialSystem>();
        Material* m = ms ? ms->find(material) : nullptr;
        return m ? m->mainTextureOffset() : glm::vec2(0.f);
    }
    return material_ ? material_->mainTextureOffset() : glm::vec2(0.f);
}

}  // namespace platform
