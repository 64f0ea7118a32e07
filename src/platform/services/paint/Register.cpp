/*
 * Describes the painting components to a registry, so that their fields, inspected values and
 * calls can be reached by name. registerPaintComponents first makes sure the mask loader sits in
 * the global asset catalogue, then adds the tool enumeration and the two components unless the
 * registry already has them. The loader is guarded by a static flag and the schemas by a lookup in
 * the registry, so repeated calls change nothing and a second registry still gets its own schemas.
 */
#include "platform/services/paint/Register.h"

#include "platform/core/Asset.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/paint/MaskList.h"
#include "platform/services/paint/PaintCanvas.h"

namespace platform {

namespace {
void addMaskLoader() {
    // The catalogue is process-wide: its loader is added once, whatever the registry.
    static bool added = false;
    if (added) return;
    added = true;
    // The content directory is read when the catalogue runs the loader, not when the loader is
    // added; if it is empty at that moment, no masks are loaded.
    AssetCatalog::global().addLoader(Mask::kKind, [](AssetCatalog& c) {
        if (!c.contentDir().empty()) loadMaskFolder(c, c.contentDir() + "/assets/masks");
    });
}
}  // namespace

void registerPaintComponents(Registry& registry) {
    addMaskLoader();
    // The schema builders append fields: a second registration would list each field twice.
    if (registry.find("PaintCanvas")) return;

    registry.enumeration<PaintTool>(
        "PaintTool", {{"Brush", PaintTool::Brush}, {"Eraser", PaintTool::Eraser}, {"Fill", PaintTool::Fill}});

    // The inspect entries are computed from a const canvas each time they run, while the three
    // mode actions assign tool directly, the same member the tool field exposes.
    registry.component<PaintCanvas>("PaintCanvas")
        .field("maskImage", &PaintCanvas::maskImage)
        .field("tool", &PaintCanvas::tool)
        .field("brushColor", &PaintCanvas::brushColor)
        .field("brushSize", &PaintCanvas::brushSize)
        .field("softEdge", &PaintCanvas::softEdge)
        .field("clearColor", &PaintCanvas::clearColor)
        .field("width", &PaintCanvas::width)
        .field("height", &PaintCanvas::height)
        .field("undoLimit", &PaintCanvas::undoLimit)
        .field("keepPicture", &PaintCanvas::keepPicture)
        .field("fullScreenQuad", &PaintCanvas::fullScreenQuad)
        .field("quadSize", &PaintCanvas::quadSize)
        .field("quadDistance", &PaintCanvas::quadDistance)
        .field("sortingOrder", &PaintCanvas::sortingOrder)
        .field("camera", &PaintCanvas::camera)
        .inspect("textureId", [](const PaintCanvas& c) { return nlohmann::json(c.textureId()); })
        .inspect("panZoomMode", [](const PaintCanvas& c) { return nlohmann::json(c.panZoomMode()); })
        .inspect("paintedPixels", [](const PaintCanvas& c) { return nlohmann::json(c.buffer().paintedCount()); })
        .inspect("undoCount", [](const PaintCanvas& c) { return nlohmann::json(c.buffer().undoCount()); })
        .method("Undo", &PaintCanvas::undo)
        .method("Clear", &PaintCanvas::clear)
        .method("SetPanZoomMode", &PaintCanvas::setPanZoomMode)
        .action("SetBrushMode", [](PaintCanvas& c) { c.tool = PaintTool::Brush; })
        .action("SetEraserMode", [](PaintCanvas& c) { c.tool = PaintTool::Eraser; })
        .action("SetFillMode", [](PaintCanvas& c) { c.tool = PaintTool::Fill; })
        .method("SetBrushSize", &PaintCanvas::setBrushSize)
        .method("SetBrushColor", &PaintCanvas::setBrushColorHex)
        .method("SavePicture", &PaintCanvas::savePicture)
        .method("RestorePicture", &PaintCanvas::restorePicture)
        .method("KeepPicture", &PaintCanvas::keepNow);

    // PaintCanvas stands for both components in the check above, so the two have to be registered
    // together.
    registry.component<MaskList>("MaskList")
        .field("canvas", &MaskList::canvas)
        .field("images", &MaskList::images)
        .field("index", &MaskList::index)
        .method("NextMaskImage", &MaskList::NextMaskImage);
}

}  // namespace platform
