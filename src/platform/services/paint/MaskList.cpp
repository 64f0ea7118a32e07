/*
 * Steps through a list of outlines and puts the picked one on a canvas; a single process-wide
 * chooser, when set, replaces the stepped index.
 */
#include "platform/services/paint/MaskList.h"

#include "platform/core/Log.h"
#include "platform/services/paint/PaintCanvas.h"

#include <string>
#include <utility>

namespace platform {

namespace {
MaskList::Chooser& chooser() {
    static MaskList::Chooser c;
    return c;
}
}  // namespace

// Passing an empty function brings the stepped index back.
void MaskList::setChooser(Chooser c) { chooser() = std::move(c); }

int MaskList::imageToShow() const { return chooser() ? chooser()(*this) : index; }

void MaskList::NextMaskImage() {
    if (images.empty()) return;
    // For three images an index of -5 steps to -4, and (-4 % 3 + 3) % 3 gives 2.
    int n = static_cast<int>(images.size());
    // Kept in range even if a scene or a game set it to something odd.
    index = ((index + 1) % n + n) % n;
    Log::info(std::to_string(index));
    // Checked separately, as a chooser may return any number.
    int pick = imageToShow();
    if (pick < 0 || pick >= n) {
        Log::warning("MaskList on '" + gameObject().path() + "': there is no image " + std::to_string(pick) + " of " +
                     std::to_string(n) + "; the outline stays as it is");
        return;
    }
    if (PaintCanvas* c = canvas.get()) c->setMaskImage(images[static_cast<size_t>(pick)]);
}

}  // namespace platform
