#include "levels/basketball/BallController.h"

bool BallController::isQuitting = false;
