#pragma once

#include "platform/core/MainThread.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Transcript.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

enum class LoadSceneMode { Single, Additive };

// A loaded scene: a name, its position in the build list (−1 when not listed) and its roots.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }
    // The first active object of that name in this scene only, depth first from the roots: a
    // scene loaded over another asks for its own objects, not for a namesake underneath.
    SceneObject* find(std::string_view name) const;

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::vector<SceneObject*> roots_;
    bool loaded_ = false;
    bool unloading_ = false;
};

struct EngineConfig {
    std::string dataDir;     // preferences, analytics, ads outcomes
    std::string contentDir;  // holds scenes/ and assets/
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;  // headless frame length
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool headless = true;
    // Whether transcript events are also kept in memory, for tests that read them back. The
    // game turns it off: a transcript it was asked for streams to its file, and nothing piles
    // up over hours of play.
    bool keepTranscript = true;
};

// A part of the engine that takes part in the frame (physics, tweens, input...) or is a
// service (preferences, ads). Created on first use by Engine::get<T>() and owned by the engine.
class System {
public:
    explicit System(Engine& engine) : engine_(engine) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Engine& engine() const { return engine_; }
    // Lower runs first within a phase.
    virtual int order() const { return 0; }

    // Phases, in frame order; see Engine::step.
    virtual void beginFrame() {}
    virtual void input() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void tweens() {}
    virtual void animations() {}
    virtual void lateFrame() {}
    virtual void render() {}

    virtual void objectDestroyed(SceneObject& /*object*/) {}
    virtual void componentDestroyed(Component& /*component*/) {}
    virtual void sceneUnloaded(Scene& /*scene*/) {}
    virtual void quitting() {}

private:
    Engine& engine_;
};

// The engine's whole state. A test makes one and throws it away; current() is the one made
// last and still alive, which game code reaches through the static helpers.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    EngineConfig& config() { return config_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Transcript& transcript() { return transcript_; }
    Scheduler& scheduler() { return scheduler_; }

    // Systems and services.
    template <class T>
    T& get() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* find() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Objects. Without a parent the object is a root of the active scene (or of the scene a
    // scene builder is filling); it is active at once unless a builder is running.
    SceneObject* createObject(std::string name, Transform* parent = nullptr);
    // Marks for destruction at the end of the frame (with every child).
    void destroy(SceneObject* object);
    void destroy(Component* component);
    void destroyAfter(SceneObject* object, float seconds);
    void dontDestroyOnLoad(SceneObject* object);
    // Makes a root object (with its children) part of `scene`, so it goes when that scene is
    // unloaded. Objects with a parent stay in their parent's scene.
    void moveObjectToScene(SceneObject* object, Scene* scene);

    // Lookups among the loaded scenes' active objects, in scene and hierarchy order.
    SceneObject* find(std::string_view name);
    SceneObject* findWithTag(std::string_view tag);
    std::vector<SceneObject*> findAllWithTag(std::string_view tag);
    // "/Root/Child" from a scene root; "Root/Child" too. Inactive objects included.
    SceneObject* findPath(std::string_view path);
    template <class T>
    T* findObjectOfType() {
        T* found = nullptr;
        forEachObject([&](SceneObject& o) {
            if (found || !o.activeInHierarchy()) return;
            if (auto* c = o.getComponent<T>())
                if (c->enabled()) found = c;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() {
        std::vector<T*> out;
        forEachObject([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto* c : o.getComponents<T>()) out.push_back(c);
        });
        return out;
    }
    // Every object of every loaded scene, depth first, inactive ones included.
    void forEachObject(const std::function<void(SceneObject&)>& fn);

    // Scenes.
    using SceneBuilder = std::function<void(Engine&, Scene&)>;
    // A scene defined in code (tests, placeholders); takes precedence over the file source.
    void registerScene(const std::string& name, SceneBuilder builder);
    // Scenes from files (the JSON loader): whether a name exists, and filling a scene by name
    // (false when it could not be built; the source logs why).
    void setSceneSource(std::function<bool(const std::string&)> exists, std::function<bool(Engine&, Scene&)> build) {
        sceneExists_ = std::move(exists);
        sceneSource_ = std::move(build);
    }
    void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    bool hasScene(const std::string& name) const;

    // Single loads replace every scene but the objects kept across loads, at the end of the
    // frame; additive loads and unloads also complete at the end of the frame.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void unloadSceneAsync(const std::string& name);
    // Loads now instead of at the end of the frame (start-up and tests).
    bool loadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* activeScene() const { return activeScene_; }
    std::string activeSceneName() const { return activeScene_ ? activeScene_->name() : std::string(); }
    Scene* sceneByName(std::string_view name) const;
    std::vector<Scene*> loadedScenes() const;
    int addSceneLoadedHook(std::function<void(Scene&, LoadSceneMode)> hook);
    void removeSceneLoadedHook(int id);

    // Frames. step() runs one frame of config().frameTime seconds.
    void step();
    void step(double realSeconds);
    // OnApplicationQuit on every live component at the end of this frame, then stopped().
    void requestQuit();
    bool stopped() const { return stopped_; }
    // The number of the frame running now (the first frame is 1).
    int64_t frame() const { return time_.frameCount; }

    // Bumped by every change that caches of the scene watch: a transform moving, the hierarchy
    // or sibling order changing, activity and enable flags, objects and components coming or
    // going. Systems that kept what they saw compare it to skip whole scans while nothing
    // changed; plain component fields are not covered and still need comparing.
    uint64_t changeEpoch() const { return changeEpoch_; }
    // `moved` names the object whose transform moved when that is the whole change.
    void noteChange(const SceneObject* moved = nullptr) {
        ++changeEpoch_;
        recentChanges_[changeEpoch_ % kRecentChanges] = {changeEpoch_, moved};
    }
    // When every change since `epoch` was a transform moving and the log still reaches back
    // that far, calls fn with each moved object (repeats possible) and returns true; false
    // when anything else changed, so the caller must look at everything.
    template <class Fn>
    bool movedSince(uint64_t epoch, Fn&& fn) const {
        if (epoch == 0 || epoch > changeEpoch_ || changeEpoch_ - epoch > kRecentChanges) return false;
        for (uint64_t e = epoch + 1; e <= changeEpoch_; ++e) {
            const RecentChange& r = recentChanges_[e % kRecentChanges];
            if (r.epoch != e || !r.moved) return false;
        }
        for (uint64_t e = epoch + 1; e <= changeEpoch_; ++e) fn(*recentChanges_[e % kRecentChanges].moved);
        return true;
    }
    // Narrower: moved only when a component joins or leaves an object.
    uint64_t componentsEpoch() const { return componentsEpoch_; }

    // Component lifecycle plumbing used by SceneObject and Component.
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void objectActivated(SceneObject& o);
    void objectDeactivated(SceneObject& o);

private:
    friend class SceneObject;
    friend class Transform;

    void addSystem(std::type_index type, std::unique_ptr<System> system);
    // A system created during a phase (a component waking its system) joins when the phase
    // is over, so the walk neither skips nor repeats one.
    template <class Fn>
    void forSystems(Fn&& fn) {
        bool outer = !walkingSystems_;
        walkingSystems_ = true;
        for (size_t i = 0, n = systemOrder_.size(); i < n; ++i) fn(*systemOrder_[i]);
        if (outer) {
            walkingSystems_ = false;
            joinPendingSystems();
        }
    }
    void joinPendingSystems();
    void runPendingStarts();
    void runUpdates();
    void runLateUpdates();
    void runFixedUpdates();
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void awakeComponent(Component& c);
    void sweep();
    void tearDown(std::span<SceneObject* const> roots);
    void destroyComponentNow(Component& c);
    void processSceneOps();
    bool buildScene(Scene& scene);
    void placeRoots(Scene& scene);
    void unloadNow(Scene& scene);
    void doQuit();
    Scene& dontDestroyScene();
    bool forEachUntil(SceneObject& o, const std::function<bool(SceneObject&)>& fn);
    int buildIndexOf(const std::string& name) const;

    EngineConfig config_;
    Time time_;
    Random random_;
    MainThreadQueue mainThread_;
    Transcript transcript_;
    Scheduler scheduler_;
    Engine* previous_ = nullptr;

    std::unordered_map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> systemOrder_;
    std::vector<System*> pendingSystems_;
    bool walkingSystems_ = false;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> updateList_;
    size_t updateListHoles_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    struct TimedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* building_ = nullptr;
    std::unique_ptr<Scene> dontDestroy_;
    struct SceneOp {
        enum Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<SceneOp> sceneOps_;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::function<bool(const std::string&)> sceneExists_;
    std::function<bool(Engine&, Scene&)> sceneSource_;
    std::vector<std::string> buildList_;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> loadedHooks_;
    int nextHookId_ = 1;

    uint64_t changeEpoch_ = 1;
    struct RecentChange {
        uint64_t epoch = 0;
        const SceneObject* moved = nullptr;
    };
    static constexpr uint64_t kRecentChanges = 16;
    std::array<RecentChange, kRecentChanges> recentChanges_{};
    uint64_t componentsEpoch_ = 1;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool stopped_ = false;
};

}  // namespace platform
