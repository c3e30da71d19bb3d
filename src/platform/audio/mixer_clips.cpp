/*
 * Turns a clip name into samples. ClipBank::get() returns the clip it already holds, or else tries
 * loadWav() and falls back on synthesise(), which picks a generator by clipKind(). The generators
 * fill a buffer from a formula of time, and most then scale it to a chosen peak and fade its ends.
 * Their noise starts from a fixed seed, so a name gives the same sound on every run.
 */
#include "platform/audio/mixer_clips.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace rk::audio {

namespace {

constexpr float kTau = 6.28318530718f;

std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }

// A xorshift generator: a nonzero state never becomes zero, so it cannot get stuck. The low 24
// bits are scaled to about -1..1.
struct Noise {
    uint32_t s = 0x12345678u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xffffff) / float(0x7fffff) - 1.0f;
    }
};

// A fraction of a sample is cut off: 0.045 s is 1984.5 samples and gives 1984.
std::vector<float> buffer(float seconds) { return std::vector<float>(size_t(seconds * float(kRate)), 0.0f); }

// A one-pole low-pass over the buffer (cutoff in Hz).
void lowPass(std::vector<float>& b, float cutoff) {
    // The share of the gap to the input that y closes per sample: about 0.025 for a cutoff of 180
    // Hz. Below 1, it keeps the output within the input's range.
    const float a = 1.0f - std::exp(-kTau * cutoff / float(kRate));
    float y = 0;
    for (auto& x : b) x = (y += a * (x - y));
}

void normalise(std::vector<float>& b, float peak) {
    float m = 0;
    for (float x : b) m = std::max(m, std::fabs(x));
    // A silent buffer stays as it is, since its peak of 0 cannot be divided by.
    if (m > 0)
        for (auto& x : b) x *= peak / m;
}

// Fades over the first and last few milliseconds so one-shots do not click.
void edges(std::vector<float>& b, float ms = 4) {
    // 4 ms are 176 samples. The cap at half the buffer keeps the two ramps from overlapping in a
    // very short clip.
    const size_t n = std::min(b.size() / 2, size_t(ms * 0.001f * float(kRate)));
    for (size_t i = 0; i < n; ++i) {
        const float k = float(i) / float(n);
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
}

std::vector<float> engineLoop() {
    // One second holding whole cycles of every partial, so the loop is
    // seamless; pitch changes the revs.
    auto b = buffer(1.0f);
    Noise n;
    std::vector<float> rough(b.size());
    for (auto& x : rough) x = n.next();
    lowPass(rough, 180);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float firing = 0.5f + 0.5f * std::sin(kTau * 30 * t);  // the cylinders' beat
        float v = 0.55f * std::sin(kTau * 60 * t) + 0.3f * std::sin(kTau * 120 * t + 0.5f) +
                  0.18f * std::sin(kTau * 180 * t + 1.1f) + 0.1f * std::sin(kTau * 300 * t);
        // The beat moves the level between 0.65 and 1, 30 times a second.
        v *= 0.65f + 0.35f * firing;
        b[i] = v + 0.6f * rough[i];
    }
    // The noise does not loop by itself: cross-fade its ends.
    const size_t fade = size_t(0.05f * float(kRate));
    // The first 2205 samples fade from the buffer's tail into the start, and the tail is then cut
    // off. Sample 0 thus becomes the one that followed the new last sample, so the wrap has no
    // jump. The loop is left with 41895 samples.
    for (size_t i = 0; i < fade; ++i) {
        const float k = float(i) / float(fade);
        const float tail = b[b.size() - fade + i];
        b[i] = b[i] * k + tail * (1 - k);
    }
    b.resize(b.size() - fade);
    normalise(b, 0.6f);
    return b;
}

std::vector<float> brake() {
    auto b = buffer(0.7f);
    Noise n;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float f = 2300 + 120 * std::sin(kTau * 7 * t);
        // Rises to full level in 1/30 s while decaying. At 0.7 s about 17% is left, so edges() has
        // to close the end.
        const float env = std::min(1.0f, t * 30) * std::exp(-2.5f * t);
        b[i] = env * (0.6f * std::sin(kTau * f * t) + 0.25f * n.next());
    }
    normalise(b, 0.5f);
    edges(b);
    return b;
}

std::vector<float> reverseBeep() {
    // Half a second on, half off: loops as the reversing warning.
    auto b = buffer(1.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        // A square wave, with its last 5 ms ramped down to silence. The low-pass then rounds its
        // corners; it cannot raise the 0.45 peak, so no normalise() follows.
        if (t < 0.45f) b[i] = 0.45f * (std::sin(kTau * 1100 * t) > 0 ? 1.0f : -1.0f) * std::min(1.0f, (0.45f - t) * 200);
    }
    lowPass(b, 5000);
    return b;
}

std::vector<float> crash() {
    auto b = buffer(0.9f);
    Noise n;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        // The pitch heard is the slope of the phase (70 - 30t) * t, which is 70 - 60t Hz: 70 at
        // the start, 40 after half a second.
        const float thump = std::sin(kTau * (70 - 30 * t) * t) * std::exp(-9 * t);
        const float metal = n.next() * std::exp(-5 * t) * (0.6f + 0.4f * std::sin(kTau * 523 * t));
        b[i] = 0.9f * thump + 0.6f * metal;
    }
    normalise(b, 0.9f);
    edges(b, 2);
    return b;
}

std::vector<float> explosion() {
    auto b = buffer(2.5f);
    Noise n;
    for (auto& x : b) x = n.next();
    // Two passes cut the highs more steeply than one. They also shrink the noise, which
    // normalise() makes up for after the unfiltered 38 Hz rumble is added.
    lowPass(b, 400);
    lowPass(b, 600);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        b[i] = b[i] * std::min(1.0f, t * 200) * std::exp(-1.6f * t) + 0.6f * std::sin(kTau * 38 * t) * std::exp(-3 * t);
    }
    normalise(b, 0.95f);
    edges(b, 2);
    return b;
}

std::vector<float> landing() {
    auto b = buffer(0.45f);
    Noise n;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        // The thump starts at 95 Hz and settles near 55 as the inner exponential dies away; the
        // noise fades faster than the tone.
        b[i] = std::sin(kTau * (55 + 40 * std::exp(-20 * t)) * t) * std::exp(-10 * t) + 0.25f * n.next() * std::exp(-25 * t);
    }
    normalise(b, 0.85f);
    edges(b, 2);
    return b;
}

std::vector<float> click() {
    auto b = buffer(0.045f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        // Under 1% of the level is left at 45 ms, so the short buffer holds the whole sound.
        b[i] = std::sin(kTau * 1800 * t) * std::exp(-120 * t);
    }
    normalise(b, 0.5f);
    edges(b, 1);
    return b;
}

std::vector<float> horn() {
    auto b = buffer(0.6f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        float v = 0;
        // Two notes with four harmonics each, weighted 1/h. The sum can pass 1 by far, so
        // normalise() is needed, and as nothing decays the ends get a longer fade of 8 ms.
        for (float f : {392.0f, 494.0f})
            for (int h = 1; h <= 4; ++h) v += std::sin(kTau * f * float(h) * t) / float(h);
        b[i] = v;
    }
    normalise(b, 0.5f);
    edges(b, 8);
    return b;
}

std::vector<float> knock() {
    auto b = buffer(0.15f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(kRate);
        b[i] = std::sin(kTau * 220 * t) * std::exp(-35 * t);
    }
    normalise(b, 0.35f);
    edges(b, 1);
    return b;
}

}  // namespace

// Words match anywhere in the name, in either case, and the first test that hits wins:
// "crash_landing" is a crash, not a landing. "reverse" contains "rev", so the inner check lets it
// through to the next test.
std::string clipKind(const std::string& name) {
    const std::string n = lower(name);
    if (has(n, "engine") || has(n, "motor") || has(n, "idle") || has(n, "rev")) {
        if (!has(n, "reverse")) return "engine";
    }
    if (has(n, "reverse") || has(n, "beep") || has(n, "warning") || has(n, "alarm")) return "reverse";
    if (has(n, "brake") || has(n, "skid") || has(n, "squeal")) return "brake";
    if (has(n, "explo") || has(n, "blast") || has(n, "boom")) return "explosion";
    if (has(n, "crash") || has(n, "hit") || has(n, "collision") || has(n, "impact") || has(n, "bang")) return "crash";
    if (has(n, "land") || has(n, "thud") || has(n, "drop") || has(n, "dump")) return "landing";
    if (has(n, "click") || has(n, "button") || has(n, "tap")) return "click";
    if (has(n, "horn")) return "horn";
    return "knock";
}

Clip synthesise(const std::string& name) {
    Clip c;
    c.name = name;
    const std::string k = clipKind(name);
    // These strings must match what clipKind() returns; a kind without a branch here sounds as a
    // knock.
    if (k == "engine") c.samples = engineLoop();
    else if (k == "reverse") c.samples = reverseBeep();
    else if (k == "brake") c.samples = brake();
    else if (k == "explosion") c.samples = explosion();
    else if (k == "crash") c.samples = crash();
    else if (k == "landing") c.samples = landing();
    else if (k == "click") c.samples = click();
    else if (k == "horn") c.samples = horn();
    else c.samples = knock();
    return c;
}

bool loadWav(const std::string& name, const std::vector<std::string>& dirs, Clip& out, std::string& problem) {
    // Such names are refused without a problem text, so get() synthesises them. A slash inside is
    // allowed: "cars/horn" looks in a subfolder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return false;
    for (const auto& d : dirs) {
        const auto p = std::filesystem::path(d) / (name + ".wav");
        std::error_code ec;
        // With the error code a missing folder does not throw, and the search goes on. The first
        // file found decides: if it fails to load, later folders are not tried.
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        SDL_AudioSpec wavFormat;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(p.string().c_str(), &wavFormat, &buf, &len)) {
            problem = p.string() + ": not a readable WAV (" + SDL_GetError() + ")";
            return false;
        }
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, kRate) < 0) {
            SDL_FreeWAV(buf);
            problem = p.string() + ": unsupported WAV format";
            return false;
        }
        // SDL converts in place, so the buffer needs room for the largest stage, len * len_mult
        // bytes, not just for the input.
        std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
        std::copy(buf, buf + len, work.begin());
        SDL_FreeWAV(buf);
        cvt.buf = work.data();
        cvt.len = int(len);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            problem = p.string() + ": could not convert (" + SDL_GetError() + ")";
            return false;
        }
        // 1000 bytes of 16-bit mono at 44100 Hz become 2000 bytes of floats, which is 500 samples.
        const int bytes = cvt.needed ? cvt.len_cvt : int(len);
        out.name = name;
        out.samples.resize(size_t(bytes) / sizeof(float));
        std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
        out.fromFile = true;
        return true;
    }
    return false;
}

std::shared_ptr<const Clip> ClipBank::get(const std::string& name) {
    for (auto& [n, c] : clips_)
        if (n == name) return c;
    auto c = std::make_shared<Clip>();
    std::string problem;
    if (!loadWav(name, dirs_, *c, problem)) {
        if (!problem.empty()) problems_.push_back(problem);
        *c = synthesise(name);
    }
    // The fallback is stored too, so a bad file is read and reported once. Names are compared
    // exactly here, unlike in clipKind().
    clips_.push_back({name, c});
    return c;
}

std::vector<std::string> ClipBank::takeProblems() {
    std::vector<std::string> out;
    // The swap empties the list, so each problem is handed out once.
    out.swap(problems_);
    return out;
}

}  // namespace rk::audio
