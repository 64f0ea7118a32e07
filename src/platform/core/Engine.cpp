/*
 * Owns the objects, scenes and systems of a running simulation and moves them through a frame in
 * step. Enabling a component puts it in the update list and queues its Start; the per-frame passes
 * then walk that list. Destruction and scene changes requested through destroy and loadScene are
 * only queued, and sweep and processSceneOps carry them out late in the frame. tearDown is the
 * shared path for freeing object trees, whether from sweep, a scene unload or the destructor.
 * loadSceneNow skips the queue and replaces scenes at once.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace {
Engine* g_current = nullptr;
// Slack in seconds, so float rounding cannot postpone a fixed step whose accumulated time falls a
// hair short, for example 0.01999995 against a step of 0.02.
constexpr double kFixedEpsilon = 1e-7;
const char* modeName(LoadSceneMode m) { return m == LoadSceneMode::Single ? "single" : "additive"; }
}  // namespace

Engine* Engine::current() { return g_current; }

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed), scheduler_(*this) {
    // Engines nest: the one that was current is remembered and becomes current again when this one
    // is destroyed.
    previous_ = g_current;
    g_current = this;
    transcript_.setClock([this] { return time_.realtimeSinceStartup; }, [this] { return time_.frameCount; });
    transcript_.setKeep(config_.keepTranscript);
    // Class-wide statics of game components start every run (and every test) afresh.
    Registry::global().resetStatics();
}

Engine::~Engine() {
    // Callbacks fired during teardown may reach the engine through current(), so this one must be
    // current even if another was stepped later.
    g_current = this;
    scheduler_.clear();
    // Objects go before systems: components unregister from physics and the like as they go.
    std::vector<Scene*> all;
    for (auto& s : scenes_) all.push_back(s.get());
    if (dontDestroy_) all.push_back(dontDestroy_.get());
    for (Scene* s : all) {
        // tearDown filters roots_, so it is given a copy rather than a view of the list it
        // changes.
        auto roots = s->roots_;
        tearDown(roots);
    }
    objects_.clear();
    scheduler_.clear();
    // Reverse creation order, so a system may rely on those it created or used first.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
        for (auto& [type, sys] : systems_)
            if (sys.get() == *it) {
                // Only the pointer is cleared; the map entry stays until systems_.clear(), so
                // nothing is erased from the map being walked.
                sys.reset();
                break;
            }
    }
    systems_.clear();
    g_current = previous_ == this ? nullptr : previous_;
}

void Engine::addSystem(std::type_index type, std::unique_ptr<System> system) {
    System* raw = system.get();
    systems_[type] = std::move(system);
    // The map already has the system, so get and find see it, but its place in systemOrder_ waits
    // until no walk is running: inserting during forSystems would shift the systems being visited.
    pendingSystems_.push_back(raw);
    if (!walkingSystems_) joinPendingSystems();
}

void Engine::joinPendingSystems() {
    for (System* raw : pendingSystems_) {
        // upper_bound puts a system after those of equal order(), so ties run in the order they
        // were added: a new 5 joining 0, 5, 10 lands between the existing 5 and the 10.
        auto pos = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), raw,
                                    [](System* a, System* b) { return a->order() < b->order(); });
        systemOrder_.insert(pos, raw);
    }
    pendingSystems_.clear();
}

// ---- objects ---------------------------------------------------------------------------

void Engine::moveObjectToScene(SceneObject* object, Scene* scene) {
    // Refuses a scene that is not yet loaded and an object with a parent; a child would otherwise
    // be listed as a root while still hanging under its parent.
    if (!object || !scene || !scene->loaded_ || object->scene_ == scene || object->transform_.parent_) return;
    if (Scene* from = object->scene_) {
        auto& roots = from->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
    }
    scene->roots_.push_back(object);
    std::vector<Transform*> stack{&object->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->owner_.scene_ = scene;
        for (Transform* c : t->children_) stack.push_back(c);
    }
    noteChange();
}

SceneObject* Engine::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    // The object's own index in objects_, which lets tearDown remove it without a search.
    o->engineSlot_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o->scene_ = parent->gameObject().scene();
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->placed_ = true;
    } else {
        Scene* target = building_ ? building_ : activeScene_;
        if (!target) {
            // Objects made before any scene load (tests, start-up) live in an untitled scene.
            scenes_.push_back(std::make_unique<Scene>("", -1));
            target = scenes_.back().get();
            target->loaded_ = true;
            activeScene_ = target;
        }
        o->scene_ = target;
        target->roots_.push_back(o);
        // A root made by a scene builder stays unplaced until placeRoots marks it and refreshes
        // its activity, after the builder has finished.
        o->placed_ = building_ == nullptr;
    }
    noteChange();
    o->refreshActive();
    return o;
}

void Engine::destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    noteChange();
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // The whole subtree is marked right away, so find and the tag lookups skip it in the same
        // frame. Only the top goes into the queue, as tearDown reaches the children itself.
        o->destroying_ = true;
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroying_) return;
    noteChange();
    component->destroying_ = true;
    destroyComponentQueue_.push_back(component);
}

void Engine::destroyAfter(SceneObject* object, float seconds) {
    if (!object) return;
    if (seconds <= 0.f) {
        destroy(object);
        return;
    }
    // The due time is in scaled time, so a timeScale of 0 holds the countdown. The Ref lets sweep
    // drop the entry if the object goes first.
    timedDestroys_.push_back({Ref<SceneObject>(object), time_.time + seconds});
}

Scene& Engine::dontDestroyScene() {
    if (!dontDestroy_) {
        dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        // Counts as loaded so that moveObjectToScene accepts it. Being outside scenes_, it is not
        // touched by the unloading in a Single load.
        dontDestroy_->loaded_ = true;
    }
    return *dontDestroy_;
}

void Engine::dontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    Scene& keep = dontDestroyScene();
    noteChange();
    // Only whole trees survive: a child is lifted to a root first, keeping its world place.
    if (object->transform_.parent()) object->transform_.setParent(nullptr, true);
    if (object->scene_ == &keep) return;
    if (Scene* s = object->scene_) std::erase(s->roots_, object);
    keep.roots_.push_back(object);
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &keep;
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
}

bool Engine::forEachUntil(SceneObject& o, const std::function<bool(SceneObject&)>& fn) {
    if (fn(o)) return true;
    // Walks by index and reads the size again each time, because fn may add children and
    // reallocate the list.
    for (size_t i = 0; i < o.transform_.children_.size(); ++i)
        if (forEachUntil(o.transform_.children_[i]->owner_, fn)) return true;
    return false;
}

void Engine::forEachObject(const std::function<void(SceneObject&)>& fn) {
    auto visit = [&](Scene& s) {
        for (size_t i = 0; i < s.roots_.size(); ++i)
            forEachUntil(*s.roots_[i], [&](SceneObject& o) {
                fn(o);
                return false;
            });
    };
    for (size_t i = 0; i < scenes_.size(); ++i) visit(*scenes_[i]);
    if (dontDestroy_) visit(*dontDestroy_);
}

namespace {
SceneObject* findActiveBelow(SceneObject& o, std::string_view name) {
    // An inactive or dying object ends the search of its whole subtree, so a namesake deeper down
    // is not returned.
    if (!o.activeInHierarchy() || o.isDestroying()) return nullptr;
    if (o.name() == name) return &o;
    for (Transform* child : o.transform().children())
        if (SceneObject* found = findActiveBelow(child->gameObject(), name)) return found;
    return nullptr;
}
}  // namespace

SceneObject* Scene::find(std::string_view name) const {
    for (SceneObject* root : roots_)
        if (SceneObject* found = findActiveBelow(*root, name)) return found;
    return nullptr;
}

SceneObject* Engine::find(std::string_view name) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // forEachObject has no early exit, so the !found test is what keeps the first match from
        // being overwritten by later ones.
        if (!found && o.activeInHierarchy_ && !o.destroying_ && o.name() == name) found = &o;
    });
    return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy_ && !o.destroying_ && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy_ && !o.destroying_ && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

SceneObject* Engine::findPath(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // For "/Root/A/B" rootName becomes "Root" and rest "A/B". When several roots share a name, one
    // where rest leads nowhere does not end the search; the next is tried.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto search = [&](Scene& s) -> SceneObject* {
        for (SceneObject* r : s.roots_)
            if (r->name() == rootName && !r->destroying_)
                if (Transform* t = r->transform_.find(rest)) return &t->gameObject();
        return nullptr;
    };
    for (auto& s : scenes_)
        if (SceneObject* o = search(*s)) return o;
    if (dontDestroy_) return search(*dontDestroy_);
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------

void Engine::awakeComponent(Component& c) {
    // Set before the call, so a change of activity or enabling made inside Awake does not run
    // Awake again.
    c.awoken_ = true;
    c.Awake();
}

void Engine::enableComponent(Component& c) {
    c.live_ = true;
    // Remembered so that disableComponent can clear the entry without searching the list.
    c.updateSlot_ = updateList_.size();
    updateList_.push_back(&c);
    // startQueued_ keeps a component that is switched off and on before its Start from being
    // queued twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(Ref<Component>(&c));
    }
    c.OnEnable();
}

void Engine::disableComponent(Component& c) {
    c.live_ = false;
    if (c.updateSlot_ < updateList_.size() && updateList_[c.updateSlot_] == &c) {
        // Nulled rather than erased, so indexes stay valid for an update pass that may be running;
        // sweep closes the holes later.
        updateList_[c.updateSlot_] = nullptr;
        ++updateListHoles_;
    }
    c.OnDisable();
}

void Engine::componentAttached(Component& c) {
    SceneObject& o = c.gameObject();
    // On an inactive object, Awake waits until objectActivated runs.
    if (!o.activeInHierarchy_) return;
    awakeComponent(c);
    // Everything is tested again because Awake may have disabled or destroyed the component,
    // switched the object off, or already enabled the component through componentEnabledChanged.
    if (c.enabled_ && !c.live_ && o.activeInHierarchy_ && !c.destroying_) enableComponent(c);
}

void Engine::componentEnabledChanged(Component& c) {
    SceneObject& o = c.gameObject();
    if (!o.activeInHierarchy_ || c.destroying_) return;
    if (c.enabled_) {
        if (!c.awoken_) awakeComponent(c);
        if (c.enabled_ && !c.live_ && o.activeInHierarchy_) enableComponent(c);
    } else if (c.live_) {
        disableComponent(c);
    }
}

void Engine::objectActivated(SceneObject& o) {
    // Awake of each component, then OnEnable of each enabled one; either may switch the
    // object off again, which ends the pass.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.awoken_ && !c.destroying_) awakeComponent(c);
        if (!o.activeInHierarchy_) return;
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enabled_ && !c.live_ && !c.destroying_) enableComponent(c);
        if (!o.activeInHierarchy_) return;
    }
}

void Engine::objectDeactivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.live_) disableComponent(c);
    }
    // Scheduled work ends when the object goes inactive; disableComponent by itself does not stop
    // it.
    scheduler_.stopAllOf(o);
}

void Engine::runPendingStarts() {
    // Only the entries present now are handled. If 3 are queued and a Start enables 2 more, the
    // first 3 are erased at the end and the 2 stay for the next call.
    size_t n = pendingStart_.size();
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        // A component that is disabled at this point loses its turn, but with startQueued_ now
        // false, enabling it again queues a new Start.
        if (c->started_ || !c->live_ || c->isDestroying()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n));
}

void Engine::runUpdates() {
    for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        // A null is a component disabled since the last sweep. The started_ test holds back one
        // that is enabled but has not had its Start yet.
        if (c && c->started_ && !c->isDestroying()) c->Update();
    }
}

void Engine::runFixedUpdates() {
    for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && !c->isDestroying()) c->FixedUpdate();
    }
}

void Engine::runLateUpdates() {
    for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && !c->isDestroying()) c->LateUpdate();
    }
}

// ---- destruction -----------------------------------------------------------------------

void Engine::destroyComponentNow(Component& c) {
    noteChange();
    SceneObject& o = c.gameObject();
    if (c.live_) disableComponent(c);
    // OnDestroy pairs with Awake: a component whose object was never active gets neither.
    if (c.awoken_) c.OnDestroy();
    scheduler_.stopAll(c);
    // Systems hear of the component while it still exists; the erase below frees it.
    forSystems([&](System& s) { s.componentDestroyed(c); });
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
    ++componentsEpoch_;
}

// Each tree in the order given, children before their parent and, among siblings, the last
// first. Every callback of the whole set runs while the hierarchy is still intact (objects
// marked destroying, nothing freed), so code in OnDisable or OnDestroy that walks the scene
// never meets a freed object. Only then are the trees unlinked, each list that loses objects
// filtered once: taking objects out of a long list one by one made teardown quadratic.
void Engine::tearDown(std::span<SceneObject* const> roots) {
    noteChange();
    std::vector<SceneObject*> order;
    std::vector<std::pair<SceneObject*, size_t>> stack;
    auto visit = [&](SceneObject* top) {
        // Post-order without recursion, so a deep chain cannot overflow the stack.
        top->destroying_ = top->tearingDown_ = true;
        stack.emplace_back(top, 0);
        while (!stack.empty()) {
            // These are references into the stack and are invalid once emplace_back grows it, so
            // done is advanced and child is taken before the push.
            auto& [obj, done] = stack.back();
            auto& children = obj->transform_.children_;
            if (done == children.size()) {
                order.push_back(obj);
                stack.pop_back();
                continue;
            }
            // Counts from the end: with children A, B, C, done = 0 picks C, then 1 picks B and 2
            // picks A.
            SceneObject* child = &children[children.size() - 1 - done]->owner_;
            ++done;
            // Already collected, as when a child and its parent are both in roots and the child
            // came first.
            if (child->tearingDown_) continue;
            child->destroying_ = child->tearingDown_ = true;
            stack.emplace_back(child, 0);
        }
    };
    for (SceneObject* r : roots)
        if (!r->tearingDown_) visit(r);

    for (SceneObject* obj : order) {
        SceneObject& x = *obj;
        // Disabling has a pass of its own, so an OnDestroy on this object runs after the OnDisable
        // of its sibling components too.
        for (size_t i = 0; i < x.components_.size(); ++i) {
            Component& c = *x.components_[i];
            if (c.live_) disableComponent(c);
        }
        for (size_t i = 0; i < x.components_.size(); ++i) {
            Component& c = *x.components_[i];
            if (c.awoken_) c.OnDestroy();
        }
        x.activeInHierarchy_ = false;
        scheduler_.stopAllOf(x);
        for (size_t i = 0; i < x.components_.size(); ++i) {
            Component& c = *x.components_[i];
            forSystems([&](System& s) { s.componentDestroyed(c); });
        }
        forSystems([&](System& s) { s.objectDestroyed(x); });
    }

    // Objects a callback made under a dying object go with it.
    std::vector<SceneObject*> latecomers;
    for (SceneObject* obj : order)
        for (Transform* c : obj->transform_.children_)
            if (!c->owner_.tearingDown_) latecomers.push_back(&c->owner_);
    // Done before any unlinking, so latecomers get their callbacks while the objects above them
    // still exist.
    if (!latecomers.empty()) tearDown(latecomers);

    // The lists that lose objects: those of parents that stay, and the root lists of scenes.
    std::vector<Transform*> parents;
    std::vector<Scene*> scenes;
    for (SceneObject* obj : order) {
        Transform* parent = obj->transform_.parent_;
        // An object whose parent is dying too needs no unlinking, since the parent's child list
        // goes with it.
        if (!parent)
            scenes.push_back(obj->scene_);
        else if (!parent->owner_.tearingDown_)
            parents.push_back(parent);
    }
    // Sorting by address only brings duplicates together for unique, so a parent losing a hundred
    // children has its list filtered once.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents) std::erase_if(p->children_, [](Transform* c) { return c->owner_.tearingDown_; });
    std::sort(scenes.begin(), scenes.end());
    scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
    for (Scene* sc : scenes)
        if (sc) std::erase_if(sc->roots_, [](SceneObject* r) { return r->tearingDown_; });

    for (SceneObject* obj : order) {
        size_t slot = obj->engineSlot_;
        assert(slot < objects_.size() && objects_[slot].get() == obj);
        // Swaps with the last entry and pops: removing slot 1 of 5 moves the object from slot 4
        // into slot 1 and sets its engineSlot_ to 1. The pop then frees obj.
        if (slot + 1 != objects_.size()) {
            std::swap(objects_[slot], objects_.back());
            objects_[slot]->engineSlot_ = slot;
        }
        objects_.pop_back();
    }
}

void Engine::sweep() {
    for (auto& t : timedDestroys_)
        if (t.object && t.due <= time_.time + 1e-6) {
            // This only queues the object; the loop below tears it down in the same sweep.
            destroy(t.object.get());
            t.object.reset();
        }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.object; });

    // Repeats because OnDisable or OnDestroy may request more destruction, which then completes in
    // this sweep as well.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The raw queue is turned into Refs before anything is freed, so an entry whose component
        // is gone by its turn reads as null and is passed over.
        std::vector<Ref<Component>> comps;
        for (Component* c : destroyComponentQueue_) comps.emplace_back(c);
        destroyComponentQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objs;
        for (SceneObject* o : destroyQueue_) objs.emplace_back(o);
        destroyQueue_.clear();
        std::vector<SceneObject*> live;
        for (auto& r : objs)
            if (SceneObject* o = r.get()) live.push_back(o);
        // One call for the whole batch lets tearDown filter the child and root lists they share
        // only once.
        if (!live.empty()) tearDown(live);
    }
    if (updateListHoles_ > 0) {
        std::erase(updateList_, nullptr);
        // Slots must match the closed-up list again, or disableComponent would miss its entry: in
        // A, null, B, null, C, B goes from slot 2 to 1 and C from 4 to 2.
        for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = i;
        updateListHoles_ = 0;
    }
}

// ---- scenes ----------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::hasScene(const std::string& name) const {
    if (builders_.count(name)) return true;
    return sceneExists_ && sceneExists_(name);
}

int Engine::buildIndexOf(const std::string& name) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void Engine::loadScene(const std::string& name, LoadSceneMode mode) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the build list or has no file");
        return;
    }
    sceneOps_.push_back({SceneOp::Load, name, mode});
}

void Engine::loadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::error("Cannot load scene: invalid build index " + std::to_string(buildIndex) + " (the build list has " +
                   std::to_string(buildList_.size()) + " scenes)");
        return;
    }
    loadScene(buildList_[static_cast<size_t>(buildIndex)], mode);
}

void Engine::unloadSceneAsync(const std::string& name) {
    // The name is not checked here; one that is not loaded gives a warning when the queue is
    // processed. The mode has no effect on an unload.
    sceneOps_.push_back({SceneOp::Unload, name, LoadSceneMode::Additive});
}

Scene* Engine::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name && !s->unloading_) return s.get();
    return nullptr;
}

// Leaves out a scene still being filled or activated, as loaded_ is set at the end of placeRoots.
std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

int Engine::addSceneLoadedHook(std::function<void(Scene&, LoadSceneMode)> hook) {
    int id = nextHookId_++;
    loadedHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Engine::removeSceneLoadedHook(int id) {
    std::erase_if(loadedHooks_, [id](auto& p) { return p.first == id; });
}

bool Engine::buildScene(Scene& scene) {
    // Redirects createObject: parentless objects made until this is cleared become roots of this
    // scene, whichever scene is active.
    building_ = &scene;
    bool ok = false;
    auto it = builders_.find(scene.name());
    if (it != builders_.end()) {
        it->second(*this, scene);
        ok = true;
    } else if (sceneSource_) {
        ok = sceneSource_(*this, scene);
    }
    building_ = nullptr;
    return ok;
}

void Engine::placeRoots(Scene& scene) {
    // A copy, since callbacks set off by the refresh may add, move or lift out roots.
    auto roots = scene.roots_;
    for (SceneObject* r : roots) {
        if (r->destroying_) continue;
        r->placed_ = true;
        r->refreshActive();
    }
    scene.loaded_ = true;
}

void Engine::unloadNow(Scene& scene) {
    // Set first, so sceneByName no longer returns this scene to callbacks that run during the
    // teardown.
    scene.unloading_ = true;
    // Roots go last first, as children do.
    std::vector<SceneObject*> roots(scene.roots_.rbegin(), scene.roots_.rend());
    tearDown(roots);
    // The objects are gone but the Scene itself is still valid here. The erase below frees it,
    // which is why wasActive is worked out beforehand.
    forSystems([&](System& s) { s.sceneUnloaded(scene); });
    if (!scene.name().empty()) transcript_.record("scene", {{"op", "unload"}, {"name", scene.name()}});
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &scene; });
    bool wasActive = activeScene_ == &scene;
    if (it != scenes_.end()) scenes_.erase(it);
    // The most recently added of the remaining scenes takes over as the active one.
    if (wasActive) activeScene_ = scenes_.empty() ? nullptr : scenes_.back().get();
}

bool Engine::loadSceneNow(const std::string& name, LoadSceneMode mode) {
    // Checked before anything is unloaded, so an unknown name leaves the current scenes in place.
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not in the build list or has no file");
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        // The pointers are gathered first because unloadNow erases from scenes_.
        std::vector<Scene*> old;
        for (auto& s : scenes_) old.push_back(s.get());
        for (Scene* s : old) unloadNow(*s);
    }
    scenes_.push_back(std::make_unique<Scene>(name, buildIndexOf(name)));
    Scene* scene = scenes_.back().get();
    // An additive load leaves the active scene alone unless there is none.
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = scene;
    transcript_.record("scene", {{"op", "load"}, {"name", name}, {"mode", modeName(mode)}});
    if (!buildScene(*scene)) {
        Log::error("Scene '" + name + "' could not be built");
        // Keep what the builder made, so the run goes on with what loaded.
    }
    placeRoots(*scene);
    // Copied so that a hook may add or remove hooks while the list is walked.
    auto hooks = loadedHooks_;
    for (auto& [id, hook] : hooks) hook(*scene, mode);
    return true;
}

void Engine::processSceneOps() {
    if (sceneOps_.empty()) return;
    // The queue is emptied before the work starts, so a scene change requested by Awake or a hook
    // waits for the next frame.
    auto ops = std::move(sceneOps_);
    sceneOps_.clear();
    for (auto& op : ops) {
        if (op.kind == SceneOp::Load) {
            loadSceneNow(op.name, op.mode);
        } else if (Scene* s = sceneByName(op.name)) {
            unloadNow(*s);
        } else {
            Log::warning("Unload: scene '" + op.name + "' is not loaded");
        }
    }
    // Frees what callbacks of the scene changes marked for destruction, before this frame is
    // drawn.
    sweep();
}

// ---- frame -----------------------------------------------------------------------------

void Engine::requestQuit() { quitRequested_ = true; }

void Engine::doQuit() {
    forEachObject([](SceneObject& o) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.awoken_ && !c.destroying_) c.OnApplicationQuit();
        }
    });
    forSystems([](System& s) { s.quitting(); });
    transcript_.record("quit");
    // Later calls to step return at once, though the frame that is quitting still goes on to
    // render.
    stopped_ = true;
}

void Engine::step() { step(config_.frameTime); }

// The one place that owns the order of a frame. Each pass walks the count it found when it
// began, so whatever a callback creates joins in the next frame.
void Engine::step(double realSeconds) {
    if (stopped_) return;
    // With several engines alive, the one being stepped is the one static helpers reach.
    g_current = this;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    // Scaled time: 0.02 real seconds at a timeScale of 0.5 give a deltaTime of 0.01. At 0 the
    // fixed-step accumulator does not grow, while Update still runs.
    time_.deltaTime = static_cast<float>(realSeconds * time_.timeScale);
    time_.time += static_cast<double>(realSeconds) * time_.timeScale;
    time_.unscaledTime += realSeconds;
    time_.realtimeSinceStartup += realSeconds;

    // 1. Services deliver what is due (ad events), then work posted to the main thread runs.
    forSystems([](System& s) { s.beginFrame(); });
    mainThread_.drain();
    runPendingStarts();

    // 2. Input events.
    forSystems([](System& s) { s.input(); });

    // 3. Fixed steps of scaled time: FixedUpdate, then physics and its callbacks.
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    float frameDelta = time_.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next
    // frame; a frame of 0.005 may run none. The test for a positive step prevents an endless loop.
    while (fixedAccumulator_ + kFixedEpsilon >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.f) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Code that reads deltaTime during FixedUpdate or physics gets the fixed step; the frame's
        // own value is put back after each step.
        time_.deltaTime = time_.fixedDeltaTime;
        runFixedUpdates();
        float dt = time_.fixedDeltaTime;
        forSystems([dt](System& s) { s.fixedStep(dt); });
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }

    // 4. Start of what was enabled since, then Update.
    runPendingStarts();
    runUpdates();

    // 5. Due invokes and routines, tweens, animations, LateUpdate.
    scheduler_.run();
    forSystems([](System& s) { s.tweens(); });
    forSystems([](System& s) { s.animations(); });
    // Runs after routines, tweens and animations, so LateUpdate sees what they changed this frame.
    runLateUpdates();
    forSystems([](System& s) { s.lateFrame(); });

    // 6. Deferred destruction and scene changes, then quitting.
    sweep();
    processSceneOps();
    // Quitting comes after scene changes, so OnApplicationQuit also reaches awake components of a
    // scene loaded in this very frame.
    if (quitRequested_) doQuit();

    // 7. Drawing.
    forSystems([](System& s) { s.render(); });
}

}  // namespace platform
