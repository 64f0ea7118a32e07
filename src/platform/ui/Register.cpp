/*
 * Describes the UI components and their enumerations to the registry, so that they can be reached
 * by string names. Registration runs in one pass: the schemas this one relies on, then the
 * enumerations, then one builder chain per component. Image, RawImage and Text share a helper that
 * adds what they inherit from Graphic before their own fields. The registry itself holds the only
 * state, and the presence of the Canvas schema marks the work as done.
 */
#include "platform/ui/Register.h"

#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Register.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {
// Starts the schema of a Graphic subclass with the inherited colour and pointer flag. The builder
// is returned so that the caller chains the subclass's own fields onto the same schema.
template <class G>
Registry::ComponentBuilder<G> graphic(Registry& r, const char* name) {
    // The alpha entry is a function that reads color.a at the time of the call, so it has no
    // storage of its own to keep in step with the colour.
    auto b = r.component<G>(name);
    b.field("color", &G::color).field("raycastTarget", &G::raycastTarget).inspect("alpha", [](const G& g) {
        return nlohmann::json(g.color.a);
    });
    return b;
}
}  // namespace

void registerUiComponents(Registry& registry) {
    // Images hold sprites and canvases cameras: their schemas come first.
    registerRenderComponents(registry);
    // This call and the one before it stand ahead of the Canvas check, so they run on each call of
    // this function, even when the UI schemas are already there.
    registerMethodBinding(registry);
    // The schema builders append fields: a second registration would list each field twice.
    if (registry.find("Canvas")) return;

    registry.enumeration<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                    {"WorldSpace", RenderMode::WorldSpace}});
    registry.enumeration<CanvasScaleMode>("CanvasScaleMode",
                                          {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                           {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    // The names are strings written out by hand beside the enumerators. Renaming an enumerator
    // leaves its string as it was, and a new enumerator has no name here until a pair is added.
    registry.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                                  {"Sliced", ImageType::Sliced},
                                                  {"Tiled", ImageType::Tiled},
                                                  {"Filled", ImageType::Filled}});
    registry.enumeration<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                                    {"Vertical", FillMethod::Vertical},
                                                    {"Radial90", FillMethod::Radial90},
                                                    {"Radial180", FillMethod::Radial180},
                                                    {"Radial360", FillMethod::Radial360}});
    // Each pair spells out its own value, so the order of this list need not follow the order of
    // the enum.
    registry.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                    {"UpperCenter", TextAnchor::UpperCenter},
                                                    {"UpperRight", TextAnchor::UpperRight},
                                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                                    {"MiddleRight", TextAnchor::MiddleRight},
                                                    {"LowerLeft", TextAnchor::LowerLeft},
                                                    {"LowerCenter", TextAnchor::LowerCenter},
                                                    {"LowerRight", TextAnchor::LowerRight}});

    // The four layout values are stored fields, while anchoredPosition is computed from the
    // Transform. It gives x and y only, as a two-element array: a local position of (10, 20, 5)
    // reads as [10, 20].
    registry.component<RectTransform>("RectTransform")
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .inspect("anchoredPosition", [](const RectTransform& rt) {
            glm::vec2 p = rt.anchoredPosition();
            return nlohmann::json::array({p.x, p.y});
        });

    // The scale factor is read through the canvas's own method, unlike constantScaleFactor, which
    // is a plain field and only an input to the scaling setup.
    registry.component<Canvas>("Canvas")
        .field("renderMode", &Canvas::renderMode)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("sortingLayerName", &Canvas::sortingLayerName)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScaleFactor", &Canvas::constantScaleFactor)
        .inspect("scaleFactor", [](const Canvas& c) { return nlohmann::json(c.scaleFactor()); });

    graphic<Image>(registry, "Image")
        .field("sprite", &Image::sprite)
        // "type" names the component in scene files, so the image kind goes by another key.
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .method("SetNativeSize", &Image::SetNativeSize);

    // The texture name is also reported under the key "sprite", the key that Image uses for its
    // picture, so one key can be read on both kinds of image. The numeric id is registered apart
    // from the fields, through member().
    graphic<RawImage>(registry, "RawImage")
        .field("texture", &RawImage::texture)
        .inspect("sprite", [](const RawImage& r) { return nlohmann::json(r.texture); })
        .field("uvRect", &RawImage::uvRect)
        .member("textureId", &RawImage::textureId);

    graphic<Text>(registry, "Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("lineSpacing", &Text::lineSpacing);

    // The Click action goes through click() on the button itself, not straight to onClick, so
    // whatever click() decides applies here as well.
    registry.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("targetGraphic", &Button::targetGraphic)
        .field("onClick", &Button::onClick)
        .action("Click", [](Button& b) { b.click(); });

    registry.component<ToolkitButton>("ToolkitButton")
        .field("onClick", &ToolkitButton::onClick)
        .action("Click", [](ToolkitButton& b) { b.click(); });

    // The two sorting entries are inherited from Renderer. The point count comes from the size of
    // the positions vector and is only inspected: three points read as 3, and the number changes
    // by changing the list.
    registry.component<LineRenderer>("LineRenderer")
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("sortingOrder", &LineRenderer::sortingOrder)
        .field("sortingLayerName", &LineRenderer::sortingLayerName)
        .inspect("positionCount", [](const LineRenderer& l) { return nlohmann::json(l.positionCount()); });
}

}  // namespace platform
