#pragma once

#include <glm/glm.hpp>

// The pointer in world space through the main camera, at the depth given (the touch
// components pass the z of a screenPoint that nothing sets: 0).
glm::vec3 touchPointInWorld(float depth = 0.f);
