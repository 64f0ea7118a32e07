/*
 * Registers the answer component, with its isAttached flag, under the names given here.
 */
#include "levels/classroom/MatchedObject.h"

#include "platform/registry/schema/Schema.h"

void MatchedObject::Register(platform::Registry& registry) {
    registry.component<MatchedObject>("MatchedObject").field("isAttached", &MatchedObject::isAttached);
}
