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
class Image;
class Sprite;
class PaintCanvas;
}  // namespace platform

// The colouring scene's controls around the paint canvas: the palette, brush sizes, fill,
// eraser, undo, a new picture, the switch between painting and moving the picture, and
// keeping the child's picture of each outline between visits.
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

    int chosenColour = 0;
    int chosenBrush = 0;
    bool panZoom = false;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    void ChooseColour(int i);
    void ChooseBrush(int i);
    void ChooseFill();
    void ChooseEraser();
    void Undo();
    void NewPicture();
    void TogglePanZoom();
    // Keeps the picture now, if it changed since it was last kept or put back.
    void SavePicture();

    // The name the picture of the canvas's outline is kept under; empty without an outline.
    std::string pictureName() const;

    static void Register(platform::Registry& registry);

private:
    void setPanZoom(bool on);
    void mark(const platform::Ref<platform::SceneObject>& mark, const platform::Ref<platform::SceneObject>& over);
    void backToPainting();

    std::string restoredFor_;
    uint64_t keptVersion_ = 0;
};
