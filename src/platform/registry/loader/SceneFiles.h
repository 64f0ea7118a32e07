#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class SceneObject;
class JsonDocument;

// Scene files: <contentDir>/scenes/NAME.json holds the scene NAME, and scenes/build.json
// ({"scenes": ["First", ...]}) the build list in order.
//
//   {"name": "MainMenu", "objects": [
//     {"name": "Canvas", "tag": "Untagged", "active": true, "layer": 5,
//      "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1],
//      "components": [{"type": "Image", "enabled": true, "color": "#ff8800", "sprite": "button"}],
//      "children": [...]}]}
//
// Transform values are local; rotation is Euler degrees. A vector is [x, y, z] or an object
// of the members to set ({"z": 90}). A component takes "type", optional "enabled" and the
// fields of its registered schema (its bases' included).
//
// Values by field type: numbers, true/false, text; enums by value name; colours "#rrggbb",
// "#rrggbbaa" or [r, g, b(, a)]; assets by name; records as objects; lists as arrays.
// References to an object or a component are paths, and the field's type picks the
// component on the object named:
//   "/Canvas/Panel"  from a root of this scene (then of the other loaded scenes);
//                    "Canvas/Panel" means the same
//   "."              the object that holds the component
//   "./Icon", "../Title", "../../Header/Logo"
//                    relative to the object that holds the component
// null leaves a reference empty. A binding record (one with an object "target" and a string
// "method", such as MethodBinding) must name a method of one of the target's components that
// takes the argument given.
//
// Objects and components are all created before any field is set, so a reference may point
// forward in the file. Nothing runs (Awake, OnEnable) until the whole file is applied.

struct SceneProblem {
    std::string file;
    int line = 0;  // 0 when the problem concerns the file as a whole
    std::string message;
    // "file:line: message"
    std::string text() const;
};

struct SceneLoadOptions {
    // The name the file must declare, if it declares one (the file name without .json).
    std::string expectName;
    // Roots take their "active" flag after loading, which wakes them; check loads leave every
    // root switched off so no game code runs.
    bool activate = true;
};

struct SceneLoadResult {
    // The text was read and parsed; content problems still leave this true.
    bool parsed = false;
    std::vector<SceneProblem> problems;  // in line order
    std::vector<SceneObject*> roots;
};

// Builds the objects of a scene text into `engine`: as roots of the scene being built when
// called from a scene source, otherwise of the active scene. Everything valid is loaded;
// each problem is collected. `file` names the text in messages.
SceneLoadResult loadSceneText(Engine& engine, std::string_view text, const std::string& file,
                              const SceneLoadOptions& options = {});
// The same for a file; `label` names it in messages (the path when empty).
SceneLoadResult loadSceneFile(Engine& engine, const std::string& path, const std::string& label = {},
                              const SceneLoadOptions& options = {});

// The file of a scene, or empty when the name could reach outside scenes/ (a path
// separator, a leading dot, a control character).
std::string sceneFilePath(const std::string& contentDir, const std::string& sceneName);
// The scene names of scenes/build.json, in order; problems are appended. A missing file
// is an empty list and no problem.
std::vector<std::string> readBuildList(const std::string& contentDir, std::vector<SceneProblem>& problems);

// A check of content beyond the scene files (the pictures), added by the module that reads it.
using ContentCheck = std::function<void(const std::string& contentDir, std::vector<SceneProblem>& problems)>;
void addContentCheck(ContentCheck check);

// Makes `engine` load scenes from <contentDir>/scenes and sets its build list. Problems of a
// scene are logged (Log::error, "file:line: message") when it loads, and what is valid loads.
void installSceneFiles(Engine& engine, const std::string& contentDir);

// Loads every scene file of <contentDir>/scenes (or the files named: paths, or scene names)
// into a throwaway engine each and prints every problem, one "file:line: message" a line,
// then a summary line. Returns 0 when there are none, 1 otherwise. Component types must be
// registered before. Checking every scene also runs the content checks.
int checkScenes(const std::string& contentDir, const std::vector<std::string>& files, std::ostream& out);

// A rule about a scene's content that `check` applies to every file it reads, given the parsed
// text: it appends warnings, which are printed as "file:line: warning: message" but do not fail
// the check (the content loads and plays). Set under a name; setting the name again replaces it.
using SceneContentRule =
    std::function<void(const JsonDocument& doc, const std::string& file, std::vector<SceneProblem>& warnings)>;
void setSceneContentRule(const std::string& name, SceneContentRule rule);

// Near matches of `word` among `candidates`, closest first (for "did you mean" hints).
std::vector<std::string> nearMatches(std::string_view word, const std::vector<std::string>& candidates, size_t max = 3);

}  // namespace platform
