#pragma once

namespace platform {
class Registry;

// Tweens need no scene component; this registers the Ease and LoopType enumerations so that
// component fields of those types can be set from scene files. Ease values read by their
// fluent names ("OutQuad") or parameter-table names ("easeOutQuad", "linear").
void registerTweenComponents(Registry& registry);
}  // namespace platform
