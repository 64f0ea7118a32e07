#pragma once

#include "presentation/ImageFadeInOut.h"

// Despite its name it fades in, exactly as ImageFadeInOut does.
class ImageFadeOut : public ImageFadeInOut {
public:
    static void Register(platform::Registry& registry);
};
