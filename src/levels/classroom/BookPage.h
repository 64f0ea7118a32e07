#pragma once

#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace platform {
class Registry;
class Image;
}  // namespace platform

// One item drawn in both copies of a find-the-difference picture. Each image's first child is
// the marker shown when the item is found; the right copy's marker also blinks as the hint.
struct MissingItemDetail {
    std::string id;
    platform::Ref<platform::Image> l_Item;
    platform::Ref<platform::Image> r_Item;
};

// One picture pair: the items that can be made to differ (the page root is the parent of an
// item's copy).
struct BookPage {
    std::string id;
    std::vector<MissingItemDetail> hideAbleItems;

    static void Register(platform::Registry& registry);
};
