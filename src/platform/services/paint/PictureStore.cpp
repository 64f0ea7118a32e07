/*
 * Keeps RGBA pictures by name as PNG files, or in a map when the engine has no data directory.
 * pathOf decides between the two for save, load and remove: an empty path for a valid name means
 * memory, which is why save and load check the name first. Both answer a failure with false, and
 * with a text where there is something to tell.
 */
#include "platform/services/paint/PictureStore.h"

#include "platform/art/Art.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

bool PictureStore::validName(const std::string& name) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // above 127 can be.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

std::string PictureStore::pathOf(const std::string& name) const {
    const std::string& dir = engine().config().dataDir;
    if (dir.empty() || !validName(name)) return {};
    return (fs::path(dir) / "pictures" / (name + ".png")).string();
}

bool PictureStore::save(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string& error) {
    if (!validName(name)) {
        error = "'" + name + "' cannot name a picture (letters, digits, _ and - only)";
        return false;
    }
    // Four bytes per pixel, so 2 by 3 needs exactly 24. Widening before the multiplication keeps
    // large sizes from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "picture '" + name + "' has no pixels to keep";
        return false;
    }
    std::string path = pathOf(name);
    if (path.empty()) {
        memory_[name] = Picture{width, height, rgba};
        return true;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        error = "cannot make " + fs::path(path).parent_path().string() + ": " + ec.message();
        return false;
    }
    // Written beside and moved over, so a run that stops mid-write leaves the last picture whole.
    std::string temporary = path + ".part";
    art::Pixels pixels{width, height, rgba};
    if (!art::writePng(temporary, pixels, error)) {
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool PictureStore::load(const std::string& name, Picture& out, std::string& error) const {
    error.clear();
    if (!validName(name)) return false;
    std::string path = pathOf(name);
    if (path.empty()) {
        auto it = memory_.find(name);
        if (it == memory_.end()) return false;
        out = it->second;
        return true;
    }
    std::error_code ec;
    // A missing file leaves error empty, which tells the caller that nothing is kept rather than
    // that it is damaged.
    if (!fs::is_regular_file(path, ec)) return false;
    art::Pixels pixels;
    if (!art::readPng(path, pixels, error)) return false;
    // out is written only after the file was read, so a failed load leaves the caller's picture as
    // it was.
    out = Picture{pixels.width, pixels.height, std::move(pixels.rgba)};
    return true;
}

void PictureStore::remove(const std::string& name) {
    memory_.erase(name);
    std::string path = pathOf(name);
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
}

}  // namespace platform
