/*
 * Registers the component with its level number as a named field.
 */
#include "services/ReportEvents.h"

#include "platform/registry/schema/Schema.h"

void ReportEvents::Register(platform::Registry& registry) {
    registry.component<ReportEvents>("ReportEvents").field("levelNo", &ReportEvents::levelNo);
}
