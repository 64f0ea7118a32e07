/*
 * Shared ground for the media tests: a fixture that owns an engine, a probe component that clips
 * can drive, and helpers for parsing clips and writing temporary files. Setup registers the
 * component types and clears the log; a test then builds objects inactive, activates them, steps
 * frames and reads results from the probe, the transcript or the log. The registry and the log are
 * global, while the engine is new for each test.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Register.h"
#include "platform/registry/schema/Schema.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media_test {

using namespace platform;

// A component for curves and events to reach: fields of the kinds clips drive, and methods
// that note when they were called.
class Probe : public Behaviour {
public:
    Color color = Color::white();
    float value = 0.f;
    std::string label;
    std::vector<std::string> calls;
    std::function<void()> onDone;

    // Appends the frame number, so a test can check when a call came as well as which: Mark(3) in
    // frame 7 is stored as "Mark3@7".
    void note(const std::string& what) { calls.push_back(what + "@" + std::to_string(engine().time().frameCount)); }
    void Hit() { note("Hit"); }
    void Mark(int n) { note("Mark" + std::to_string(n)); }
    void Done() {
        // Noted before the callback runs, so onDone already finds this call in the list.
        note("Done");
        if (onDone) onDone();
    }
};

// Curves address the probe by the name given here, as in "MediaProbe.value", not by its C++ class
// name.
inline void registerProbe() {
    Registry::global()
        .component<Probe>("MediaProbe")
        .field("color", &Probe::color)
        .field("value", &Probe::value)
        .field("label", &Probe::label)
        .method("Hit", &Probe::Hit)
        .method("Mark", &Probe::Mark)
        .method("Done", &Probe::Done);
}

class MediaTest : public ::testing::Test {
protected:
    // Runs before each test against the same global registry, so registering a type again must
    // stay harmless. A derived fixture that overrides this has to call it first.
    void SetUp() override {
        registerMediaComponents(Registry::global());
        registerProbe();
        Log::clear();
    }

    // An object built inactive, so fields can be set before it wakes.
    SceneObject* dormant(const std::string& name, Transform* parent = nullptr) {
        SceneObject* o = engine.createObject(name, parent);
        o->setActive(false);
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    std::vector<nlohmann::json> events(const char* type) const {
        return const_cast<Engine&>(engine).transcript().eventsOfType(type);
    }

    // The level must match exactly, but the text may be just a part of the line, so callers can
    // leave out a prefix or the end of a message.
    bool logged(LogLevel level, const std::string& part) const {
        for (auto& l : Log::lines())
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    Engine engine;
};

// A clip from its JSON text; every parse problem fails the test.
inline std::shared_ptr<AnimationClip> clipFrom(const std::string& text) {
    return parseAnimationClip(nlohmann::json::parse(text), [](const nlohmann::json& v, const std::string& msg) {
        ADD_FAILURE() << msg << " at " << v.dump();
    });
}

// A folder under the system's temp dir, removed with the fixture.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process, such as lh_media_812_0 and lh_media_812_1.
        path_ = std::filesystem::temp_directory_path() /
                ("lh_media_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing, which would
        // end the program if it escaped a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    std::string write(const std::string& relative, const std::string& text) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is
        // flushed before the caller gets the path.
        std::ofstream(p) << text;
        return p.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace media_test
