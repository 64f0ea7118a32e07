/*
 * Keeps named assets grouped by kind and fills a kind on its first lookup. Both lookups go through
 * ensureLoaded, which runs the kind's loaders. Loaders hand their results back through add, where
 * a repeated name replaces the earlier asset.
 */
#include "platform/core/Asset.h"

#include <algorithm>
#include <vector>

namespace platform {

AssetCatalog& AssetCatalog::global() {
    static AssetCatalog catalog;
    return catalog;
}

void AssetCatalog::add(std::string_view kind, std::shared_ptr<Asset> asset) {
    assets_[std::string(kind)][asset->name] = std::move(asset);
}

void AssetCatalog::ensureLoaded(const std::string& kind) {
    if (loaded_[kind]) return;
    // Set before any loader runs, so a loader that looks up its own kind does not start the
    // loading again.
    loaded_[kind] = true;
    auto it = loaders_.find(kind);
    if (it == loaders_.end()) return;
    // Iterating a copy keeps the loop valid when a loader adds another for this kind.
    auto loaders = it->second;
    for (auto& load : loaders) load(*this);
}

std::shared_ptr<Asset> AssetCatalog::find(std::string_view kind, std::string_view name) {
    std::string k(kind);
    ensureLoaded(k);
    auto it = assets_.find(k);
    if (it == assets_.end()) return nullptr;
    auto a = it->second.find(std::string(name));
    return a == it->second.end() ? nullptr : a->second;
}

std::vector<std::string> AssetCatalog::names(std::string_view kind) {
    std::string k(kind);
    ensureLoaded(k);
    std::vector<std::string> out;
    auto it = assets_.find(k);
    if (it != assets_.end())
        for (auto& [name, a] : it->second) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

void AssetCatalog::addLoader(std::string_view kind, Loader loader) {
    std::string k(kind);
    loaders_[k].push_back(std::move(loader));
    // A kind already looked up gets the new loader's assets at once.
    if (loaded_[k]) loaders_[k].back()(*this);
}

}  // namespace platform
