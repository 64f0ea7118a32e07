/*
 * Registers the two lists as scene fields so that a scene can fill them; nothing runs on them
 * here.
 */
#include "presentation/ExpressionCol.h"

#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"

void ExpressionCol::Register(platform::Registry& registry) {
    registry.component<ExpressionCol>("ExpressionCol")
        .field("moods", &ExpressionCol::moods)
        .field("expressions", &ExpressionCol::expressions);
}
