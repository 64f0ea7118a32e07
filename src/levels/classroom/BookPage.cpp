/*
 * Describes the find-the-difference pages to the registry and adds a content rule for scene files.
 * The rule walks every object tree in a scene document, looks for ClassRoom components and warns
 * about pages with too few hideable items. It only reports: such a page still loads and plays with
 * fewer differences.
 */
#include "levels/classroom/BookPage.h"

#include "platform/registry/loader/JsonDocument.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Image.h"

namespace {

// Must agree with kDifferences in ClassRoom.cpp, which decides how many items are really hidden.
// The warning text below spells out the number as well.
constexpr size_t kWantedDifferences = 3;

// A page with fewer items than differences plays, with fewer differences: worth a warning.
void checkPages(const nlohmann::json& object, const platform::JsonDocument& doc, const std::string& file,
                std::vector<platform::SceneProblem>& warnings) {
    if (!object.is_object()) return;
    if (auto comps = object.find("components"); comps != object.end() && comps->is_array()) {
        for (const auto& comp : *comps) {
            // The object test has to come first, because value() throws when called on JSON that
            // is not an object.
            if (!comp.is_object() || comp.value("type", "") != "ClassRoom") continue;
            auto pages = comp.find("pages");
            if (pages == comp.end() || !pages->is_array()) continue;
            for (size_t i = 0; i < pages->size(); ++i) {
                const auto& page = (*pages)[i];
                if (!page.is_object()) continue;
                auto items = page.find("hideAbleItems");
                // A missing or non-array list counts as 0 items, so such a page is reported too.
                size_t n = items != page.end() && items->is_array() ? items->size() : 0;
                if (n >= kWantedDifferences) continue;
                std::string id = page.contains("id") && page["id"].is_string() ? page["id"].get<std::string>() : "";
                warnings.push_back({file, doc.lineOf(page),
                                    "ClassRoom.pages[" + std::to_string(i) + "] ('" + id + "') has " +
                                        std::to_string(n) + " hideable item" + (n == 1 ? "" : "s") +
                                        "; give it at least 3 so the picture has three differences"});
            }
        }
    }
    // Children are searched even if the object has no components, so a ClassRoom nested at any
    // depth is found.
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children) checkPages(child, doc, file, warnings);
}

}  // namespace

void BookPage::Register(platform::Registry& registry) {
    // MissingItemDetail goes first, as BookPage has a field made of these records.
    registry.record<MissingItemDetail>("MissingItemDetail")
        .field("id", &MissingItemDetail::id)
        .field("l_Item", &MissingItemDetail::l_Item)
        .field("r_Item", &MissingItemDetail::r_Item);
    registry.record<BookPage>("BookPage").field("id", &BookPage::id).field("hideAbleItems", &BookPage::hideAbleItems);
    platform::setSceneContentRule("ClassRoom pages",
                                  [](const platform::JsonDocument& doc, const std::string& file, auto& warnings) {
                                      const auto& root = doc.root();
                                      // find() on JSON that is not an object returns end(), so
                                      // calling it before the is_object test does no harm.
                                      auto objects = root.find("objects");
                                      if (!root.is_object() || objects == root.end() || !objects->is_array()) return;
                                      for (const auto& object : *objects) checkPages(object, doc, file, warnings);
                                  });
}
