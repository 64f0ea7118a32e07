/*
 * Gives each live Entity a slot from construction to destruction: the constructor stores its
 * address and takes a generation, and the destructor empties the slot and puts it on the free
 * list. A lookup succeeds only when index and generation both match.
 */
#include "platform/core/Handle.h"

#include <cassert>
#include <vector>

namespace platform {

namespace {
struct Table {
    // Starts with a dummy entry, so new slots are numbered from 1.
    std::vector<Entity*> ptrs{nullptr};
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeList;
    uint32_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}
}  // namespace

uint32_t HandleTable::allocate(Entity* e, uint32_t& generationOut) {
    auto& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.ptrs.size());
        t.ptrs.push_back(nullptr);
        t.generations.push_back(0);
    }
    t.ptrs[index] = e;
    // Allocation and release each add one: slot 1 goes out as generation 1, is released at 2 and
    // reused as 3, so a handle holding (1, 1) no longer resolves.
    generationOut = ++t.generations[index];
    ++t.live;
    return index;
}

void HandleTable::release(uint32_t index) {
    auto& t = table();
    assert(index > 0 && index < t.ptrs.size() && "releasing an unknown handle");
    t.ptrs[index] = nullptr;
    ++t.generations[index];
    t.freeList.push_back(index);
    --t.live;
}

Entity* HandleTable::resolve(uint32_t index, uint32_t generation) {
    auto& t = table();
    if (index >= t.ptrs.size() || t.generations[index] != generation) return nullptr;
    return t.ptrs[index];
}

uint32_t HandleTable::liveCount() { return table().live; }

Entity::Entity() { index_ = HandleTable::allocate(this, generation_); }

Entity::~Entity() { HandleTable::release(index_); }

}  // namespace platform
