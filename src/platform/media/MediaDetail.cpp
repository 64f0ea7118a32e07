/*
 * Reads folders of JSON in a repeatable order and ties each error message to a place in its file.
 * forEachEntry drives the rest: it lists the folder, parses one file at a time into its own
 * document and hands the entries to a callback. A file that fails is logged and passed over, so
 * the others still load.
 */
#include "platform/media/MediaDetail.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::media_detail {

std::vector<std::string> jsonFilesIn(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // With ec passed in, a missing folder gives an empty list instead of an exception.
    if (dir.empty() || !fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") out.push_back(entry.path().string());
    }
    // Directory iteration has no specified order; sorting keeps the load order repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool readJsonFile(const std::string& path, JsonDocument& doc) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error(path + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!doc.parse(text.str())) {
        Log::error(path + ":" + std::to_string(doc.errorLine()) + ": " + doc.error());
        return false;
    }
    return true;
}

std::string placeOf(const std::string& path, const JsonDocument& doc, const nlohmann::json& value) {
    int line = doc.lineOf(value);
    return line > 0 ? path + ":" + std::to_string(line) : path;
}

void forEachEntry(const std::string& dir, const std::string& listKey, const std::string& notArrayMessage,
                  const std::function<void(const nlohmann::json& entry, const ReportFn& report)>& fn) {
    for (const std::string& path : jsonFilesIn(dir)) {
        JsonDocument doc;
        if (!readJsonFile(path, doc)) continue;
        // Holds path and doc by reference, so fn must not keep it, or an entry, beyond this file's
        // turn.
        ReportFn report = [&](const nlohmann::json& v, const std::string& message) {
            Log::error(placeOf(path, doc, v) + ": " + message);
        };
        const nlohmann::json& root = doc.root();
        if (root.is_object() && root.contains(listKey)) {
            const nlohmann::json& list = root[listKey];
            if (!list.is_array()) {
                report(list, notArrayMessage);
                continue;
            }
            for (const nlohmann::json& e : list) fn(e, report);
        } else {
            // A root array also lands here and is passed whole, not element by element.
            fn(root, report);
        }
    }
}

}  // namespace platform::media_detail
