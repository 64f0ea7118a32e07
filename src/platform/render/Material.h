#pragma once

#include "platform/core/Engine.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What a renderer draws its picture with; here only texture offsets, by property name. The
// offset moves the picture inside its rectangle and wraps it round, so a strip scrolls.
class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";

    explicit Material(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // (0, 0) for a property never set.
    glm::vec2 textureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, glm::vec2 offset);
    glm::vec2 mainTextureOffset() const { return textureOffset(kMainTex); }
    void setMainTextureOffset(glm::vec2 offset) { setTextureOffset(kMainTex, offset); }

private:
    std::string name_;
    std::map<std::string, glm::vec2, std::less<>> offsets_;
};

// The engine's materials by name: every renderer naming one shares it, so changing it changes
// them all. engine.get<MaterialSystem>().
class MaterialSystem final : public System {
public:
    explicit MaterialSystem(Engine& engine) : System(engine) {}
    // Made on first use.
    const std::shared_ptr<Material>& named(const std::string& name);
    // Null when no renderer or code asked for it yet.
    Material* find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

}  // namespace platform
