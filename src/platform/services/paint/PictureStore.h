#pragma once

#include "platform/core/Engine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Where painted pictures are kept between visits: PNG files <dataDir>/pictures/NAME.png, or
// memory for the run when the engine has no data directory (a run that saves nothing).
// Names are letters, digits, '_' and '-' only, so a name never leads outside that folder.
class PictureStore : public System {
public:
    explicit PictureStore(Engine& engine) : System(engine) {}

    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    static bool validName(const std::string& name);
    // The file a name is kept in; empty without a data directory.
    std::string pathOf(const std::string& name) const;

    // false with `error` set when it could not be kept.
    bool save(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);
    // false with `error` empty when nothing is kept under the name, with `error` set when what
    // is kept cannot be read.
    bool load(const std::string& name, Picture& out, std::string& error) const;
    void remove(const std::string& name);

private:
    std::map<std::string, Picture> memory_;
};

}  // namespace platform
