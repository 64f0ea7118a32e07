/*
 * Maps integer ids to shared textures. Ids count up from 1 and are not reused after a removal.
 */
#include "platform/core/TextureStore.h"

namespace platform {

int TextureStore::add(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<TextureData>();
    t->width = width;
    t->height = height;
    t->rgba = std::move(rgba);
    return add(std::move(t));
}

int TextureStore::add(std::shared_ptr<TextureData> texture) {
    int id = nextId_++;
    textures_[id] = std::move(texture);
    return id;
}

std::shared_ptr<TextureData> TextureStore::get(int id) const {
    auto it = textures_.find(id);
    // The caller shares ownership, so pixels it holds outlive a later remove().
    return it == textures_.end() ? nullptr : it->second;
}

void TextureStore::remove(int id) { textures_.erase(id); }

}  // namespace platform
