#pragma once

namespace platform {

// The screen in pixels. Held in the live engine's config so the back end (window size, the
// runner's --screen) sets it once; 1920x1080 when no engine is alive.
class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return float(width()) / float(height()); }
    static void setSize(int width, int height);
};

}  // namespace platform
