#include "platform/backend/headless/Runner.h"

namespace platform::headless {

bool Runner::pointerLine(const Command& c) { return fail(c, "pointer lines need the input module, not built yet"); }
bool Runner::adsLine(const Command& c) { return fail(c, "ads lines need the ads module, not built yet"); }

}  // namespace platform::headless
