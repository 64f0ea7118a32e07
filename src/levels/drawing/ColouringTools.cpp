/*
 * Turns button presses into settings on one shared paint canvas: colour, tool, brush size and pan
 * mode. Choosing a colour or tool follows one path: set the canvas, move a highlight over the
 * pressed button, then leave pan mode. A missing canvas, mark or button is skipped, so a partly
 * wired scene still runs. The fill sound does not come from the choice of tool; it is played when
 * the canvas's fill counter is found higher than it was a frame earlier.
 */
#include "levels/drawing/ColouringTools.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/services/paint/PaintCanvas.h"
#include "platform/ui/Image.h"

using platform::PaintCanvas;
using platform::PaintTool;

// Pan mode goes off first, so the flag, the controller object, the canvas and the button sprite
// agree however the scene was saved. The preset colour and brush then take the same path as a
// press.
void ColouringTools::Start() {
    if (!canvas) platform::Log::warning("ColouringTools on '" + gameObject().path() + "': no canvas to paint on");
    setPanZoom(false);
    if (!colours.empty()) ChooseColour(chosenColour);
    if (!brushSizes.empty()) ChooseBrush(chosenBrush);
}

void ColouringTools::LateUpdate() {
    PaintCanvas* c = canvas.get();
    if (!c) return;
    // Compared once per frame, so two fills within a frame, say a count going from 3 to 5, give
    // one sound.
    uint64_t fills = c->buffer().fillsDone();
    if (fills > fills_ && fillSound)
        if (platform::AudioSource* a = audio.get()) a->PlayOneShot(fillSound);
    // Stored on every pass, even with no sound set or after the count fell, so the next rise is
    // measured from the present value.
    fills_ = fills;
}

void ColouringTools::mark(const platform::Ref<platform::SceneObject>& m,
                          const platform::Ref<platform::SceneObject>& over) {
    // The mark is placed by world position, so it and the button may have different parents. With
    // no button to sit on it is hidden, not left over the earlier choice.
    if (!m) return;
    if (!over) {
        m->setActive(false);
        return;
    }
    m->setActive(true);
    m->transform().setPosition(over->transform().position());
}

void ColouringTools::backToPainting() {
    if (panZoom) setPanZoom(false);
}

// An index outside the list changes nothing: the old colour, mark and mode all stay.
void ColouringTools::ChooseColour(int i) {
    if (i < 0 || i >= static_cast<int>(colours.size())) {
        platform::Log::warning("ColouringTools: there is no colour " + std::to_string(i) + " of " +
                               std::to_string(colours.size()));
        return;
    }
    chosenColour = i;
    PaintCanvas* c = canvas.get();
    // The fill tool stays chosen when a colour is picked; only the eraser gives way to the last
    // brush.
    if (c) {
        c->brushColor = colours[static_cast<size_t>(i)];
        // A child who picks a colour means to paint with it.
        if (c->tool == PaintTool::Eraser) ChooseBrush(chosenBrush);
    }
    // The swatch list may be shorter than the colours: with 8 colours and 6 swatches, colour 6 is
    // used but the mark is hidden.
    mark(colourMark, i < static_cast<int>(swatches.size()) ? swatches[static_cast<size_t>(i)]
                                                           : platform::Ref<platform::SceneObject>());
    backToPainting();
}

void ColouringTools::ChooseBrush(int i) {
    if (i < 0 || i >= static_cast<int>(brushSizes.size())) {
        platform::Log::warning("ColouringTools: there is no brush " + std::to_string(i) + " of " +
                               std::to_string(brushSizes.size()));
        return;
    }
    // Kept while fill or the eraser is in use, which is what lets ChooseColour bring the same
    // brush back.
    chosenBrush = i;
    if (PaintCanvas* c = canvas.get()) {
        c->tool = PaintTool::Brush;
        c->setBrushSize(brushSizes[static_cast<size_t>(i)]);
    }
    mark(toolMark, i < static_cast<int>(brushButtons.size()) ? brushButtons[static_cast<size_t>(i)]
                                                             : platform::Ref<platform::SceneObject>());
    backToPainting();
}

void ColouringTools::ChooseFill() {
    if (PaintCanvas* c = canvas.get()) c->tool = PaintTool::Fill;
    mark(toolMark, fillButton);
    backToPainting();
}

void ColouringTools::ChooseEraser() {
    if (PaintCanvas* c = canvas.get()) {
        c->tool = PaintTool::Eraser;
        // The eraser borrows the last listed size without touching chosenBrush; ChooseBrush sets
        // the brush's own size again.
        if (!brushSizes.empty()) c->setBrushSize(brushSizes.back());
    }
    mark(toolMark, eraserButton);
    backToPainting();
}

void ColouringTools::Undo() {
    if (PaintCanvas* c = canvas.get()) c->undo();
}

void ColouringTools::NewPicture() {
    // Undoable like any step, so a slip of the finger loses nothing.
    if (PaintCanvas* c = canvas.get()) c->clear();
    backToPainting();
}

void ColouringTools::TogglePanZoom() { setPanZoom(!panZoom); }

// The methods here change panZoom only through this one, so the four things that show the mode
// move together. If the sprite for a mode is not set, the button keeps its present picture.
void ColouringTools::setPanZoom(bool on) {
    panZoom = on;
    if (panZoomController) panZoomController->setActive(on);
    if (PaintCanvas* c = canvas.get()) c->setPanZoomMode(on);
    if (platform::Image* b = modeButton.get()) {
        const auto& sprite = on ? panModeSprite : paintModeSprite;
        if (sprite) b->sprite = sprite;
    }
}

void ColouringTools::Register(platform::Registry& registry) {
    using T = ColouringTools;
    // The registered names are plain text, so renaming a C++ member leaves its registered name as
    // it was.
    registry.component<T>("ColouringTools")
        .field("canvas", &T::canvas)
        .field("colours", &T::colours)
        .field("swatches", &T::swatches)
        .field("colourMark", &T::colourMark)
        .field("brushSizes", &T::brushSizes)
        .field("brushButtons", &T::brushButtons)
        .field("fillButton", &T::fillButton)
        .field("eraserButton", &T::eraserButton)
        .field("toolMark", &T::toolMark)
        .field("panZoomController", &T::panZoomController)
        .field("modeButton", &T::modeButton)
        .field("paintModeSprite", &T::paintModeSprite)
        .field("panModeSprite", &T::panModeSprite)
        .field("fillSound", &T::fillSound)
        .field("audio", &T::audio)
        .field("chosenColour", &T::chosenColour)
        .field("chosenBrush", &T::chosenBrush)
        .member("panZoom", &T::panZoom)
        .method("ChooseColour", &T::ChooseColour)
        .method("ChooseBrush", &T::ChooseBrush)
        .method("ChooseFill", &T::ChooseFill)
        .method("ChooseEraser", &T::ChooseEraser)
        .method("Undo", &T::Undo)
        .method("NewPicture", &T::NewPicture)
        .method("TogglePanZoom", &T::TogglePanZoom);
}
