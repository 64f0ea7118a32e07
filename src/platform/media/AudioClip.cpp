/*
 * Fills the asset catalog with sounds from one JSON file in a single pass. Problems with the file
 * as a whole end the load with 0, while each entry is checked on its own, so one bad entry does
 * not keep later ones from loading.
 */
#include "platform/media/AudioClip.h"

#include "platform/core/Log.h"
#include "platform/media/MediaDetail.h"

#include <filesystem>

namespace platform {

int loadAudioClips(AssetCatalog& catalog, const std::string& file) {
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as missing.
    if (file.empty() || !std::filesystem::exists(file, ec)) return 0;
    JsonDocument doc;
    if (!media_detail::readJsonFile(file, doc)) return 0;
    const auto& root = doc.root();
    auto report = [&](const nlohmann::json& v, const std::string& message) {
        Log::error(media_detail::placeOf(file, doc, v) + ": " + message);
    };
    if (!root.is_object() || !root.contains("sounds") || !root["sounds"].is_array()) {
        report(root, "expected {\"sounds\": [...]}");
        return 0;
    }
    int added = 0;
    const auto& sounds = root["sounds"];
    for (size_t i = 0; i < sounds.size(); ++i) {
        const auto& e = sounds[i];
        const std::string where = "sounds[" + std::to_string(i) + "]: ";
        if (!e.is_object()) {
            report(e, where + "an entry must be an object with \"name\" and \"length\"; skipped");
            continue;
        }
        auto name = e.find("name");
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
            report(e, where + "\"name\" must be a non-empty text; skipped");
            continue;
        }
        const std::string n = name->get<std::string>();
        auto length = e.find("length");
        // Zero passes this check; AudioSource then treats the clip as ended at once unless it
        // loops.
        if (length == e.end() || !length->is_number() || length->get<float>() < 0.f) {
            report(e, where + "'" + n + "': \"length\" must be a number of seconds, at least 0; skipped");
            continue;
        }
        // Clips added earlier in this loop are in the catalog too, so of two entries with one name
        // the first stays.
        if (catalog.find(AudioClip::kKind, n)) {
            report(e, where + "a sound named '" + n + "' already exists; skipped");
            continue;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name = n;
        clip->length = length->get<float>();
        // The whole entry is kept, name and length included.
        clip->description = e;
        catalog.add(AudioClip::kKind, clip);
        ++added;
    }
    return added;
}

}  // namespace platform
