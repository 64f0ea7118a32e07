/*
 * Registers the three parts of the limit as separate fields; nothing here adds them up or counts
 * down.
 */
#include "presentation/TimeHandler.h"

#include "platform/registry/schema/Schema.h"

void TimeHandler::Register(platform::Registry& registry) {
    registry.component<TimeHandler>("TimeHandler")
        .field("f_Seconds", &TimeHandler::f_Seconds)
        .field("f_Munites", &TimeHandler::f_Munites)
        .field("f_Miliseconds", &TimeHandler::f_Miliseconds);
}
