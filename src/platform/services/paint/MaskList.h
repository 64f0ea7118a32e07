#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/services/paint/Mask.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class PaintCanvas;

// The outlines a paint canvas can show, stepped through by a control.
class MaskList : public Behaviour {
public:
    Ref<PaintCanvas> canvas;
    std::vector<std::shared_ptr<Mask>> images;
    int index = 0;

    // Steps `index` on (wrapping), logs it, and puts the outline chosen by imageToShow() on
    // the canvas. Nothing happens without images.
    void NextMaskImage();
    // Which entry NextMaskImage shows: the chooser's pick when one is set, else the stepped
    // index; a game that picks its outline another way sets a chooser or overrides this.
    virtual int imageToShow() const;

    // Process-wide, like the canvas hooks, so a scene's plain MaskList follows the game's rule.
    using Chooser = std::function<int(const MaskList&)>;
    static void setChooser(Chooser chooser);
};

}  // namespace platform
