#include "app/RegisterGame.h"

#include "platform/registry/schema/Schema.h"

void registerGameComponents(platform::Registry& registry) { (void)registry; }
