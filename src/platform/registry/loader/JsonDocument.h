#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A JSON text parsed with the line each value starts on, so content errors can name it.
// Strict JSON (no comments, no trailing commas); strings are checked to be valid UTF-8 and
// nesting is bounded, so any input gives either a tree or one error with its line.
class JsonDocument {
public:
    static constexpr int kMaxDepth = 100;

    // False with error() and errorLine() set; the tree is then null.
    bool parse(std::string_view text);

    const nlohmann::json& root() const { return *root_; }
    // The line a value of this tree starts on; 0 for a value not of this tree.
    int lineOf(const nlohmann::json& value) const;

    const std::string& error() const { return error_; }
    int errorLine() const { return errorLine_; }

private:
    // Boxed, so the addresses the line map is keyed by survive moving the document.
    std::unique_ptr<nlohmann::json> root_ = std::make_unique<nlohmann::json>();
    // (value, line), sorted by address once parsed: cheaper than a hash map to fill.
    std::vector<std::pair<const nlohmann::json*, int>> lines_;
    std::string error_;
    int errorLine_ = 0;
};

}  // namespace platform
