/*
 * Clones an object subtree in two passes. copyTree first flattens the tree into a list and builds
 * each object and component from it, then copies fields through a map from source object to copy,
 * so a reference can point at an object that comes later in the list. The copy's root stays
 * inactive throughout, and both public overloads switch it to the original's flag as their last
 * step, after placement.
 */
#include "platform/registry/loader/Instantiate.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// One entry of the flattened tree. A parent is listed before its children, so its copy already
// exists when theirs are made.
struct Node {
    SceneObject* source;
    int parent;  // index in the list, −1 for the root
};

SceneObject* copyTree(SceneObject& original, Transform* parent, bool worldPlace) {
    // The subtree as it is now: the copy may land inside it (a parent below the original).
    std::vector<Node> nodes{{&original, -1}};
    // The list grows while it is walked, hence the index: push_back may reallocate and would
    // invalidate an iterator.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (Transform* c : nodes[i].source->transform().children())
            nodes.push_back({&c->gameObject(), static_cast<int>(i)});

    Engine& engine = original.engine();
    const Registry& registry = Registry::global();
    std::vector<SceneObject*> copies(nodes.size(), nullptr);
    std::unordered_map<SceneObject*, SceneObject*> map;
    struct Pair {
        Component* copy;
        const Component* source;
        const Schema* schema;
    };
    std::vector<Pair> components;

    for (size_t i = 0; i < nodes.size(); ++i) {
        SceneObject& src = *nodes[i].source;
        Transform* under = nodes[i].parent < 0 ? parent : &copies[static_cast<size_t>(nodes[i].parent)]->transform();
        SceneObject* dst = engine.createObject(src.name(), under);
        // The root stays off until every field is copied, and its subtree with it.
        if (i == 0)
            dst->setActive(false);
        else
            dst->setActive(src.activeSelf());
        dst->setTag(src.tag());
        dst->setLayer(src.layer());
        Transform& t = dst->transform();
        // A parentless copy has no ancestor to contribute scale, so the source's accumulated
        // lossyScale becomes its local scale.
        if (i == 0 && worldPlace) {
            t.setPosition(src.transform().position());
            t.setRotation(src.transform().rotation());
            t.setLocalScale(src.transform().lossyScale());
        } else {
            t.setLocalPosition(src.transform().localPosition());
            t.setLocalRotation(src.transform().localRotation());
            t.setLocalScale(src.transform().localScale());
        }
        copies[i] = dst;
        map[&src] = dst;
        for (auto& c : src.components()) {
            // Leaving these out shifts the copy's later components down, which is why
            // counterpartIn has a fallback by type.
            if (c->isDestroying()) continue;
            const Schema* schema = registry.schemaOf(*c);
            if (!schema || !schema->factory) {
                Log::warning("instantiate: " + src.path() + " has a component of the unregistered type " +
                             c->typeName() + "; the copy is made without it");
                continue;
            }
            Component* made = dst->addComponent(schema->factory());
            if (!c->enabled()) made->setEnabled(false);
            components.push_back({made, c.get(), schema});
        }
    }

    Remap remap = [&map](SceneObject* o) -> SceneObject* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // Runs once the map is complete; copying inside the loop above would miss objects not yet
    // created.
    for (auto& p : components) copyFields(*p.schema, *p.copy, *p.source, remap);
    return copies[0];
}

}  // namespace

SceneObject* instantiate(SceneObject& original, Transform* parent) {
    SceneObject* copy = copyTree(original, parent, parent == nullptr);
    copy->setActive(original.activeSelf());
    return copy;
}

SceneObject* instantiate(SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent) {
    SceneObject* copy = copyTree(original, parent, false);
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    copy->setActive(original.activeSelf());
    return copy;
}

// Tries the same index first, provided the exact type agrees, then the first component of that
// type. With three components of which the second was skipped, the third has index 2 in the source
// but 1 in the copy, so the type search finds it. Null when the type is absent.
Component* counterpartIn(SceneObject& copy, const Component& original) {
    auto& from = original.gameObject().components();
    auto& to = copy.components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == &original) {
            if (Component& c = *to[i]; typeid(c) == typeid(original)) return &c;
            break;
        }
    for (auto& c : to)
        if (Component& k = *c; typeid(k) == typeid(original)) return &k;
    return nullptr;
}

}  // namespace platform
