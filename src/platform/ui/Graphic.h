#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace platform {

class Canvas;
class RectTransform;

// A drawn UI element: a colour and whether it takes the pointer. Its rectangle is its object's
// RectTransform (an element without one has a zero-size rectangle and takes nothing).
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    Canvas* canvas() const;
    RectTransform* rectTransform() const;

    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
