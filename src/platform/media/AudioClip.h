#pragma once

#include "platform/core/Asset.h"

#include <nlohmann/json.hpp>

#include <string>

namespace platform {

// A sound by name and length. The rest of its entry (how to synthesise it) is kept as written
// for the desktop back end.
class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "audioclip";

    float length = 0.f;  // seconds
    nlohmann::json description;
};

// Loads {"sounds": [{"name": "click", "length": 0.12, ...}, ...]} from `file` into the
// catalog. A missing file adds nothing; a bad entry is logged as an error naming the file,
// line and entry, and skipped. Returns the number of clips added.
int loadAudioClips(AssetCatalog& catalog, const std::string& file);

}  // namespace platform
