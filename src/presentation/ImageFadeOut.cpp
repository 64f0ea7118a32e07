/*
 * Registers the subclass under its own name, with the inherited img as its field.
 */
#include "presentation/ImageFadeOut.h"

#include "platform/registry/schema/Schema.h"
#include "platform/render/ToolkitSprite.h"

void ImageFadeOut::Register(platform::Registry& registry) {
    registry.component<ImageFadeOut>("ImageFadeOut").field("img", &ImageFadeOut::img);
}
