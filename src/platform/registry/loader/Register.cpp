/*
 * Passes the registry on to registerMethodBinding, the single registration made here.
 */
#include "platform/registry/loader/Register.h"

#include "platform/registry/loader/MethodBinding.h"

namespace platform {

void registerLoaderComponents(Registry& registry) { registerMethodBinding(registry); }

}  // namespace platform
