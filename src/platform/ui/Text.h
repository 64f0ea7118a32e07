#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UI label. Like engines' texts it takes the pointer by default (raycastTarget true), so a
// label over a collider blocks it; a label inside a button hands the press to the button.
class Text : public Graphic {
public:
    std::string text;
    std::string font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
};

}  // namespace platform
