#pragma once

#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// Pixels made at run time (a native ad's icon, the paint canvas), shown by RawImage through an
// id. RGBA, row-major, top row first.
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Bumped on every change so a renderer knows to upload it again.
    uint64_t version = 0;
};

class TextureStore : public System {
public:
    explicit TextureStore(Engine& engine) : System(engine) {}

    // Returns the new texture's id (never 0).
    int add(int width, int height, std::vector<uint8_t> rgba);
    int add(std::shared_ptr<TextureData> texture);
    // Null for an unknown id.
    std::shared_ptr<TextureData> get(int id) const;
    void remove(int id);
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<int, std::shared_ptr<TextureData>> textures_;
    int nextId_ = 1;
};

}  // namespace platform
