/*
 * Turns a line of text into mono samples, from a disk cache when it can and from espeak-ng
 * otherwise. speak() first looks for a file named by a hash of the voice settings, rate and text.
 * On a miss it takes a lock, starts the synthesiser if needed, gathers its output through a
 * callback into the vector g_sink points at, resamples that and stores the result. Built without
 * LH_HAVE_ESPEAK, it still plays lines already in the cache and fails for the rest.
 */
#include "platform/backend/sdl/Speech.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#ifdef LH_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace platform::sdl {

namespace {

// A child's voice: a little slower and higher than the synthesiser's default.
constexpr int kWordsPerMinute = 140;
constexpr int kPitch = 65;
constexpr const char* kVoice = "en-us";

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The key holds the voice, speed, pitch and output rate as well as the text, so changing a setting
// leads to a new file instead of stale samples.
std::string cacheFile(const std::string& dir, const std::string& text, int rate) {
    char name[64];
    std::string key = std::string(kVoice) + "|" + std::to_string(kWordsPerMinute) + "|" + std::to_string(kPitch) + "|" +
                      std::to_string(rate) + "|" + text;
    std::snprintf(name, sizeof name, "%016llx.s16", static_cast<unsigned long long>(fnv1a(key)));
    return (std::filesystem::path(dir) / "speech" / name).string();
}

bool readCache(const std::string& file, std::vector<int16_t>& out) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    // The stream was opened at its end, so tellg gave the size. An empty file or an odd byte count
    // cannot be whole 16-bit samples and counts as a miss.
    if (size <= 0 || size % 2) return false;
    out.resize(size_t(size) / 2);
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Written beside its final name and renamed, so a run that stops half way leaves no torn file.
void writeCache(const std::string& file, const std::vector<int16_t>& samples) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::string part = file + ".part";
    {
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        if (!o.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2))) return;
    }
    std::filesystem::rename(part, file, ec);
    if (ec) std::filesystem::remove(part, ec);
}

#ifdef LH_HAVE_ESPEAK
std::vector<int16_t>* g_sink = nullptr;

// espeak hands over the sound in chunks, with a null wav at the end; returning 0 tells it to go
// on.
int collect(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && g_sink) g_sink->insert(g_sink->end(), wav, wav + count);
    return 0;
}

// The synthesiser's own rate; 0 when it could not start.
int startSynthesiser(std::string& error) {
    // -1 means not tried yet. A failed start is kept as 0, so it is not tried again in this
    // process.
    static int rate = -1;
    if (rate >= 0) return rate;
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        rate = 0;
        error = "the speech synthesiser did not start (is espeak-ng-data installed?)";
        return 0;
    }
    espeak_SetSynthCallback(&collect);
    if (espeak_SetVoiceByName(kVoice) != EE_OK) espeak_SetVoiceByName("en");
    espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, kPitch, 0);
    return rate;
}
#endif

}  // namespace

bool speechAvailable() {
#ifdef LH_HAVE_ESPEAK
    return true;
#else
    return false;
#endif
}

bool speak(const std::string& text, int sampleRate, const std::string& cacheDir, std::vector<int16_t>& out,
           std::string& error) {
    out.clear();
    if (text.empty() || sampleRate <= 0) {
        error = "nothing to say";
        return false;
    }
    std::string file = cacheDir.empty() ? std::string() : cacheFile(cacheDir, text, sampleRate);
    if (!file.empty() && readCache(file, out)) return true;
#ifdef LH_HAVE_ESPEAK
    // espeak's state, g_sink and the static rate are shared by the whole process, so one line is
    // spoken at a time. Cache hits return before this lock.
    static std::mutex lock;
    std::lock_guard guard(lock);
    int rate = startSynthesiser(error);
    if (rate <= 0) return false;
    std::vector<int16_t> spoken;
    // Must be set before the synthesis, which fills it through collect(), and cleared after, since
    // the vector is local.
    g_sink = &spoken;
    espeak_ERROR r =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    g_sink = nullptr;
    if (r != EE_OK || spoken.empty()) {
        error = "the speech synthesiser said nothing for \"" + text + "\"";
        return false;
    }
    // To the mixer's rate, by linear interpolation.
    double step = double(rate) / double(sampleRate);
    // With 1000 samples at 22050 Hz and a target of 44100 Hz, step is 0.5 and n is 2000. Output 3
    // sits at 1.5, halfway between samples 1 and 2; output 1999 would need sample 1000, so the
    // index is held at 999.
    size_t n = size_t(double(spoken.size()) / step);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        double at = double(i) * step;
        size_t k = size_t(at);
        double f = at - double(k);
        int a = spoken[std::min(k, spoken.size() - 1)], b = spoken[std::min(k + 1, spoken.size() - 1)];
        out[i] = int16_t(double(a) + (double(b) - double(a)) * f);
    }
    if (!file.empty()) writeCache(file, out);
    return true;
#else
    error = "this build has no speech synthesiser";
    return false;
#endif
}

}  // namespace platform::sdl
