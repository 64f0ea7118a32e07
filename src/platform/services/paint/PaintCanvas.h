#pragma once

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/services/paint/Mask.h"
#include "platform/services/paint/PaintBuffer.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class RawImage;

enum class PaintTool { Brush, Eraser, Fill };

// A canvas the child paints on with the pointer: brush and eraser strokes along the pointer's
// path (consecutive pointer samples are joined, so a fast stroke stays continuous), a fill of
// the region under a tap, undo and clear, kept inside the lines of `maskImage` (see
// PaintBuffer for the rules).
//
// The pixels live in a texture of the engine's TextureStore (textureId()), `maskImage`'s size,
// or width × height without a mask. The canvas is a quad of quadSize world units centred on its
// object, facing along the object's +z; it shows itself through a world-space UI canvas child
// ("PaintSurface") holding a RawImage of the texture. With fullScreenQuad, set-up places the
// quad quadDistance in front of the camera and sizes it to the camera's view instead.
//
// Set-up happens in two steps. Awake: the wake hooks run first, then the canvas finds its
// camera and makes sure input and the UI system exist. Start: with fullScreenQuad the
// full-screen hooks run and then the quad is fitted; then the texture is made from the mask.
// A different mask set later (setMaskImage, or writing maskImage) starts a fresh picture; the
// mask already shown keeps what is painted on it.
//
// Input: the primary pointer, mapped through the camera onto the quad. A press that the UI or
// another object's collider takes, or that lands off the quad, paints nothing; a stroke may
// leave the quad and come back. A second finger ends the stroke (it is a pinch), and nothing
// paints in pan/zoom mode, which also ends a stroke under way.
class PaintCanvas : public Behaviour {
public:
    std::shared_ptr<Mask> maskImage;
    PaintTool tool = PaintTool::Brush;
    Color brushColor = Color::red();
    // Diameter in texture pixels.
    float brushSize = 24.f;
    // Width in texture pixels over which the brush's rim fades out; 0 paints hard edges.
    float softEdge = 0.f;
    Color clearColor = Color::white();
    int width = 1024;
    int height = 768;
    int undoLimit = 10;
    // Keeps the picture of each mask between visits (PictureStore, under the mask's name): put
    // back when the mask is set up, kept when it changed and the canvas is disabled, destroyed,
    // paused or quit, or its mask is replaced.
    bool keepPicture = false;
    bool fullScreenQuad = false;
    glm::vec2 quadSize{12.f, 8.f};
    float quadDistance = 10.f;
    int sortingOrder = 0;
    // The view the pointer is mapped through; the main camera when unset.
    Ref<Camera> camera;

    // Hooks for the content a game puts around the canvas. Wake hooks run at the very start of
    // every canvas's Awake, before its own set-up; objects later in the scene may not be awake
    // yet then (Engine::findPath sees them anyway). Full-screen hooks run in Start of a canvas
    // with fullScreenQuad, before the quad is fitted. Process-wide, like the registry.
    using Hook = std::function<void(PaintCanvas&)>;
    static int addWakeHook(Hook hook);
    static int addFullScreenHook(Hook hook);
    static void removeHook(int id);

    void setMaskImage(std::shared_ptr<Mask> mask);
    void setPanZoomMode(bool on);
    bool panZoomMode() const { return panZoom_; }

    // Scene controls: a diameter in texture pixels (at least 1), and a colour as "#rrggbb" or
    // "#rrggbbaa" (anything else is logged and ignored).
    void setBrushSize(float pixels);
    void setBrushColorHex(const std::string& hex);

    void undo();
    void clear();
    // A fill at a texture pixel in brushColor; whether anything changed.
    bool fillAt(int x, int y);

    // Keeps the picture under `name` in the engine's PictureStore, and puts a kept one back
    // (only onto a canvas of its size; lines stay the mask's). A picture that cannot be kept or
    // read is logged and left alone: the canvas goes on as it is. Whether it worked.
    bool savePicture(const std::string& name);
    bool restorePicture(const std::string& name);
    // With keepPicture: keeps the picture now if it changed since it was last kept or put back.
    void keepNow();

    // Where a screen point (pixels from the bottom left) meets the quad, in texture pixels
    // (x right, y down); none when the view ray misses the quad's plane. `inside` tells
    // whether the point lies on the quad.
    std::optional<glm::vec2> screenToPixel(glm::vec2 screen, bool* inside = nullptr) const;
    // Places and sizes the quad to fill the camera's view at quadDistance.
    void fitToCamera();
    Camera* viewCamera() const;

    int textureId() const { return textureId_; }
    const PaintBuffer& buffer() const { return buffer_; }
    PaintBuffer& buffer() { return buffer_; }
    bool isSetUp() const { return setUp_; }
    RawImage* surface() const;
    // The smooth outline drawn over the picture (a child of the surface, "PaintLines").
    RawImage* lineOverlay() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    void applyMask();
    void placeSurface();
    void press(glm::vec2 screen);

    PaintBuffer buffer_;
    std::shared_ptr<Mask> applied_;
    bool setUp_ = false;
    bool panZoom_ = false;
    int textureId_ = 0;
    Ref<Camera> found_;
    Ref<SceneObject> surface_;
    Ref<SceneObject> lines_;
    std::shared_ptr<TextureData> lineTexture_;
    int lineTextureId_ = 0;
    uint64_t keptVersion_ = 0;
};

}  // namespace platform
