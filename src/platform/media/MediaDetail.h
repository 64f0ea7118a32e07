#pragma once

#include "platform/core/Asset.h"
#include "platform/registry/loader/JsonDocument.h"
#include "platform/registry/schema/Schema.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace platform::media_detail {

// Lets registry readers resolve asset names from the global catalog; object paths have no
// meaning inside a clip.
class AssetContext : public FieldContext {
public:
    SceneObject* resolveObject(const std::string& path, std::string& error) override {
        error = "an animation cannot set the reference '" + path + "'";
        return nullptr;
    }
    std::shared_ptr<Asset> resolveAsset(const std::string& kind, const std::string& name, std::string& error) override {
        auto asset = AssetCatalog::global().find(kind, name);
        if (!asset) error = "no " + kind + " named '" + name + "'";
        return asset;
    }
};

// Reads and parses a JSON file; on failure logs "path:line: message" and returns false.
bool readJsonFile(const std::string& path, JsonDocument& doc);
// "path:line" of a value of doc's tree.
std::string placeOf(const std::string& path, const JsonDocument& doc, const nlohmann::json& value);

// Every *.json directly in `dir`, sorted by name; empty when the folder does not exist.
std::vector<std::string> jsonFilesIn(const std::string& dir);

// Reports a problem at a value, as "path:line: message".
using ReportFn = std::function<void(const nlohmann::json& at, const std::string& message)>;

// Calls fn on every entry of every *.json in `dir`: the array under `listKey` of a top-level
// object that has one, else the root itself. Unreadable files and a `listKey` that is not an
// array (logged as notArrayMessage) are skipped.
void forEachEntry(const std::string& dir, const std::string& listKey, const std::string& notArrayMessage,
                  const std::function<void(const nlohmann::json& entry, const ReportFn& report)>& fn);

}  // namespace platform::media_detail
