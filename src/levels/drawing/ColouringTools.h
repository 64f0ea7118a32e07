#pragma once

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Registry;
class AudioClip;
class AudioSource;
class Image;
class Sprite;
class PaintCanvas;
}  // namespace platform

// The colouring scene's controls around the paint canvas: the palette, brush sizes, fill,
// eraser, undo, a new picture, and the switch between painting and moving the picture.
class ColouringTools : public platform::Behaviour {
public:
    platform::Ref<platform::PaintCanvas> canvas;
    std::vector<platform::Color> colours;
    std::vector<platform::Ref<platform::SceneObject>> swatches;
    platform::Ref<platform::SceneObject> colourMark;
    // Diameters in canvas pixels, one per brush button.
    std::vector<float> brushSizes;
    std::vector<platform::Ref<platform::SceneObject>> brushButtons;
    platform::Ref<platform::SceneObject> fillButton;
    platform::Ref<platform::SceneObject> eraserButton;
    platform::Ref<platform::SceneObject> toolMark;
    // Active while the picture is moved and zoomed instead of painted.
    platform::Ref<platform::SceneObject> panZoomController;
    platform::Ref<platform::Image> modeButton;
    std::shared_ptr<platform::Sprite> paintModeSprite;
    std::shared_ptr<platform::Sprite> panModeSprite;
    // Heard when a fill colours a part of the picture (optional).
    std::shared_ptr<platform::AudioClip> fillSound;
    platform::Ref<platform::AudioSource> audio;

    int chosenColour = 0;
    int chosenBrush = 0;
    bool panZoom = false;

    void Start() override;
    void LateUpdate() override;

    void ChooseColour(int i);
    void ChooseBrush(int i);
    void ChooseFill();
    void ChooseEraser();
    void Undo();
    void NewPicture();
    void TogglePanZoom();

    static void Register(platform::Registry& registry);

private:
    void setPanZoom(bool on);
    void mark(const platform::Ref<platform::SceneObject>& mark, const platform::Ref<platform::SceneObject>& over);
    void backToPainting();

    uint64_t fills_ = 0;
};
