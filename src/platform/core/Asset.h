#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Content that scenes refer to by name: sprites, clips, animations, masks. Each kind is
// declared by the module that owns it (a static kKind text) and loaded by a loader it adds.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

// Assets by kind and name. Loaders run lazily on the first lookup of a kind.
class AssetCatalog {
public:
    using Loader = std::function<void(AssetCatalog&)>;

    static AssetCatalog& global();

    void add(std::string_view kind, std::shared_ptr<Asset> asset);
    std::shared_ptr<Asset> find(std::string_view kind, std::string_view name);
    template <class T>
    std::shared_ptr<T> find(std::string_view name) {
        return std::dynamic_pointer_cast<T>(find(T::kKind, name));
    }
    // Names of every asset of a kind, for near-match suggestions.
    std::vector<std::string> names(std::string_view kind);
    void addLoader(std::string_view kind, Loader loader);
    // Where an asset of a kind comes from, for messages about a missing one.
    void setHint(std::string_view kind, std::string text) { hints_[std::string(kind)] = std::move(text); }
    std::string hint(std::string_view kind) const {
        auto it = hints_.find(std::string(kind));
        return it == hints_.end() ? std::string() : it->second;
    }
    // Where assets/ lives; loaders read from here.
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    const std::string& contentDir() const { return contentDir_; }

private:
    void ensureLoaded(const std::string& kind);
    std::unordered_map<std::string, std::unordered_map<std::string, std::shared_ptr<Asset>>> assets_;
    std::unordered_map<std::string, std::vector<Loader>> loaders_;
    std::unordered_map<std::string, bool> loaded_;
    std::unordered_map<std::string, std::string> hints_;
    std::string contentDir_;
};

}  // namespace platform
