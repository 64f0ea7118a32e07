/*
 * Reads and writes the screen size in the current engine's config, keeping both sides at 1 or more
 * so that dividing by them is defined.
 */
#include "platform/render/Screen.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace platform {

int Screen::width() {
    Engine* e = Engine::current();
    return e ? std::max(1, e->config().screenWidth) : 1920;
}

int Screen::height() {
    Engine* e = Engine::current();
    return e ? std::max(1, e->config().screenHeight) : 1080;
}

void Screen::setSize(int width, int height) {
    // Without an engine the new size is dropped.
    if (Engine* e = Engine::current()) {
        e->config().screenWidth = std::max(1, width);
        e->config().screenHeight = std::max(1, height);
    }
}

}  // namespace platform
