#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class Image;
}  // namespace platform

// On the waste bin: swallows the cleaning task's items thrown in and, after the fifth, calls
// the cleaner in.
class BinColliderController : public platform::Behaviour {
public:
    platform::Ref<platform::Image> myObj;

    void OnTriggerEnter(platform::Collider* other) override;
    // The bin's timer after the fifth item.
    void MoveCleanerIntoScene();

    static void Register(platform::Registry& registry);

private:
    int itemCounter = 0;
};
