/*
 * Drives one arbitrary byte string through scene loading, stepping, cloning and field writing. The
 * load's result is checked first, for problems that carry a message and a line within the text;
 * the steps after it return no verdict of their own.
 */
#include "SceneFuzzEntry.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/LoaderFixtures.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/registry/loader/SceneFiles.h"

#include <algorithm>
#include <string_view>

using namespace platform;

std::string fuzzSceneText(const uint8_t* data, size_t size) {
    // The static's initialiser registers the test types once per process, however many inputs run.
    static const bool registered = (loadertest::registerLoaderTestTypes(), true);
    (void)registered;
    loadertest::journal().clear();
    Log::clear();

    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    Engine engine;
    SceneLoadResult result = loadSceneText(engine, text, "fuzz.json");
    for (auto& p : result.problems) {
        if (p.message.empty()) return "a problem without a message";
        if (p.line < 0 || p.line > lines) return "problem line " + std::to_string(p.line) + " outside the text";
    }
    if (!result.parsed && result.problems.size() != 1) return "a text that does not parse must give one problem";

    engine.step();
    // The references are copied and each is checked before use, since a root may be gone by the
    // time its turn comes.
    std::vector<Ref<SceneObject>> roots(result.roots.begin(), result.roots.end());
    for (auto& r : roots)
        if (SceneObject* o = r.get()) instantiate(*o);
    // The text is dropped at the end; what counts is that writing each field gets through.
    std::string written;
    engine.forEachObject([&](SceneObject& o) {
        for (auto& c : o.components()) {
            const Schema* schema = Registry::global().schemaOf(*c);
            if (!schema) continue;
            for (const Schema* s : schema->chain())
                for (auto& f : s->fields) written += f.type->write(f.address(c.get())).dump();
        }
    });
    engine.step();
    return {};
}
