/*
 * Gives the paint canvas the outline of the picture chosen in the book. The installed callbacks
 * act when a canvas wakes, when full screen is set up and when the mask list asks for a choice.
 * All of them pass the same stored picture number through pictureIndex, so they agree on the entry
 * for a given list. A canvas for which no mask list is found is left as it is.
 */
#include "levels/drawing/MaskChoice.h"

#include "app/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/paint/MaskList.h"
#include "platform/services/paint/PaintCanvas.h"

#include <string>

using platform::MaskList;
using platform::PaintCanvas;

namespace {

constexpr const char* kMaskListName = "@ExampleSetNewMaskImage";
constexpr const char* kCanvasName = "DrawingPlaneCanvas";

// The scene's mask list, in the canvas's own scene first; objects later in the file are not
// awake yet when a canvas wakes, so the lookup includes inactive ones.
MaskList* maskListFor(PaintCanvas& canvas) {
    MaskList *own = nullptr, *any = nullptr;
    canvas.engine().forEachObject([&](platform::SceneObject& o) {
        // Once the canvas's own scene has answered, the remaining objects are skipped. Objects
        // being destroyed are passed over, so a list on its way out is not picked.
        if (own || o.isDestroying() || o.name() != kMaskListName) return;
        MaskList* list = o.getComponent<MaskList>();
        if (!list) return;
        if (o.scene() == canvas.gameObject().scene()) own = list;
        if (!any) any = list;
    });
    return own ? own : any;
}

void chooseFor(PaintCanvas& canvas, const MaskList& list) {
    if (list.images.empty()) {
        platform::Log::warning(std::string(kMaskListName) + ": no outlines in its images; the canvas keeps its mask");
        return;
    }
    int at = MaskChoice::pictureIndex(GameManager::Instance().shapeSelection, static_cast<int>(list.images.size()));
    canvas.setMaskImage(list.images[static_cast<size_t>(at)]);
}

}  // namespace

int MaskChoice::pictureIndex(int shapeSelection, int count) {
    // With no outlines 0 is not a usable entry either, so a caller that indexes the list must rule
    // out an empty one, as chooseFor does.
    if (count <= 0) return 0;
    // Widened so the extreme int values give no overflow.
    long long at = static_cast<long long>(shapeSelection) - 1;
    // With 4 outlines, picture 1 gives entry 0 and picture 4 gives entry 3; 0 becomes -1 and 5
    // becomes 4, and both fall through to the warning.
    if (at >= 0 && at < count) return static_cast<int>(at);
    platform::Log::warning("DrawingScene: there is no outline for picture " + std::to_string(shapeSelection) +
                           " (pictures 1 to " + std::to_string(count) + "); showing the first");
    return 0;
}

void MaskChoice::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    PaintCanvas::addWakeHook([](PaintCanvas& canvas) {
        if (MaskList* list = maskListFor(canvas)) chooseFor(canvas, *list);
    });
    PaintCanvas::addFullScreenHook([](PaintCanvas& self) {
        // Found by name and not taken from `self`, so the named canvas gets the mask whichever
        // canvas raised the hook.
        platform::SceneObject* o = self.engine().find(kCanvasName);
        PaintCanvas* canvas = o ? o->getComponent<PaintCanvas>() : nullptr;
        if (!canvas) return;
        if (MaskList* list = maskListFor(*canvas)) chooseFor(*canvas, *list);
    });
    MaskList::setChooser([](const MaskList& list) {
        return MaskChoice::pictureIndex(GameManager::Instance().shapeSelection, static_cast<int>(list.images.size()));
    });
}
