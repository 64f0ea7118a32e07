/*
 * Finds and loads the picture module once per process, then passes each call through its table of
 * C functions. Every function that needs the module starts with module(), which gives the table or
 * the reason there is none. The file variants read the text first and hand it to the in-memory
 * ones, adding the path to their errors. Pixel memory belongs to the caller's side: the module
 * only writes into buffers allocated here.
 */
#include "platform/art/Art.h"

#include "platform/art/ModuleApi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#ifndef LH_ART_MODULE_FILE
#define LH_ART_MODULE_FILE "liblh_art_module.so"
#endif
#ifndef LH_ART_MODULE_PATH
#define LH_ART_MODULE_PATH ""
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig (librsvg's way to the fonts) keeps its caches for the life of the process; the
// leak checker would report them at every exit of a sanitizer build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace platform::art {

namespace {

// The outcome of the one load attempt. Either api is set or why says what went wrong, and neither
// changes afterwards, so a failed load is not tried again in this process.
struct Module {
    std::once_flag once;
    const LhArtModule* api = nullptr;
    std::string why;
    // Atomic because loaded() reads it without going through the once flag, perhaps while another
    // thread is loading.
    std::atomic<bool> loaded{false};
};

Module& state() {
    static Module m;
    return m;
}

std::string executableDir() {
    std::vector<char> buf(4096);
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where the module may be: named by LH_ART_MODULE, beside the program, or where the build
// put it.
std::vector<std::string> candidates() {
    // Order matters: the first readable file is the one used, so the environment variable
    // overrides the other places.
    std::vector<std::string> out;
    if (const char* env = std::getenv("LH_ART_MODULE"); env && *env) out.push_back(env);
    std::string dir = executableDir();
    if (!dir.empty()) out.push_back(dir + "/" + LH_ART_MODULE_FILE);
    if (*LH_ART_MODULE_PATH) out.push_back(LH_ART_MODULE_PATH);
    return out;
}

const LhArtModule* module(std::string& error) {
    Module& m = state();
    // Threads that arrive during the load wait here, and call_once makes the finished result
    // visible to them, so api and why can be read below without a lock.
    std::call_once(m.once, [&m] {
        std::string tried;
        for (const std::string& path : candidates()) {
            // Only an unreadable path moves the search on. A file that is there but fails to load,
            // or has the wrong version, ends it with an error, so a stale module is reported and
            // not silently passed over.
            if (access(path.c_str(), R_OK) != 0) {
                tried += (tried.empty() ? "" : ", ") + path;
                continue;
            }
            // RTLD_NOW resolves all symbols here, so a missing library function fails now and not
            // in the middle of a drawing. RTLD_LOCAL keeps the module's symbols out of later
            // lookups. The handle is not closed on success, as the function table must stay valid.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* e = dlerror();
                m.why = "cannot load the picture module " + path + ": " + (e ? e : "unknown error");
                return;
            }
            auto entry = reinterpret_cast<const LhArtModule* (*)()>(dlsym(handle, kLhArtModuleSymbol));
            const LhArtModule* api = entry ? entry() : nullptr;
            // The version is read before any function pointer, since a table of another version
            // may be laid out differently.
            if (!api || api->version != kLhArtModuleVersion) {
                m.why = "the picture module " + path + " is from another build; rebuild the game";
                return;
            }
            m.api = api;
            m.loaded = true;
            return;
        }
        m.why = "the picture module (librsvg and cairo) is not built; looked for " + tried;
    });
    if (!m.api) error = m.why;
    return m.api;
}

// Room for a module message; the size is passed along so the module can keep within it.
constexpr size_t kErrorSize = 1024;

bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

bool available(std::string& error) { return module(error) != nullptr; }
bool loaded() { return state().loaded; }

bool measureSvg(std::string_view svg, double& width, double& height, std::string& error) {
    const LhArtModule* m = module(error);
    if (!m) return false;
    char why[kErrorSize] = "";
    // The size goes with the pointer because a string_view need not end in a zero byte.
    if (m->measureSvg(svg.data(), svg.size(), &width, &height, why, sizeof why) != 0) {
        error = why;
        return false;
    }
    return true;
}

bool renderSvg(std::string_view svg, int width, int height, Pixels& out, std::string& error) {
    const LhArtModule* m = module(error);
    if (!m) return false;
    // Checked before allocating: the largest picture let through, 16384 x 16384, already takes 1
    // GiB at four bytes a pixel.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "cannot draw a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
        return false;
    }
    out.width = width;
    out.height = height;
    // Starts fully transparent; the size_t casts keep the product out of int, which 1 GiB times
    // two would overflow.
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    char why[kErrorSize] = "";
    if (m->renderSvg(svg.data(), svg.size(), width, height, out.rgba.data(), why, sizeof why) != 0) {
        error = why;
        // A failed drawing leaves an empty picture, not a half-drawn one. The earlier returns
        // leave `out` as it was.
        out = {};
        return false;
    }
    return true;
}

bool renderSvgFile(const std::string& path, int width, int height, Pixels& out, std::string& error) {
    std::string text;
    if (!readFile(path, text, error)) return false;
    if (renderSvg(text, width, height, out, error)) return true;
    error = path + ": " + error;
    return false;
}

bool measureSvgFile(const std::string& path, double& width, double& height, std::string& error) {
    std::string text;
    if (!readFile(path, text, error)) return false;
    if (measureSvg(text, width, height, error)) return true;
    error = path + ": " + error;
    return false;
}

bool writePng(const std::string& path, const Pixels& image, std::string& error) {
    const LhArtModule* m = module(error);
    if (!m) return false;
    // The module gets a bare pointer and trusts the size, so a short buffer would be read past its
    // end. A 2 x 2 picture needs 16 bytes.
    if (image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        error = path + ": the picture has fewer pixels than its size";
        return false;
    }
    char why[kErrorSize] = "";
    if (m->writePng(path.c_str(), image.width, image.height, image.rgba.data(), why, sizeof why) != 0) {
        error = why;
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Pixels& out, std::string& error) {
    const LhArtModule* m = module(error);
    if (!m) return false;
    char why[kErrorSize] = "";
    // Captures nothing, so it converts to the plain function pointer the C interface wants; the
    // picture arrives through `context` instead.
    auto allocate = [](void* context, int width, int height) -> uint8_t* {
        auto* px = static_cast<Pixels*>(context);
        px->width = width;
        px->height = height;
        px->rgba.assign(size_t(width) * size_t(height) * 4, 0);
        return px->rgba.data();
    };
    // Filled on the side and moved over at the end, so a failed read leaves the caller's picture
    // untouched.
    Pixels px;
    if (m->readPng(path.c_str(), &px, allocate, why, sizeof why) != 0) {
        error = why;
        return false;
    }
    out = std::move(px);
    return true;
}

}  // namespace platform::art
