// Sound clips for the mixer: a WAV named after the clip in an assets/audio/
// folder wins; otherwise the sound is synthesised in code from words in its
// name: engine (a seamless loop), brake/skid, reverse/beep (a loop), crash,
// explosion, landing/thud, click, horn; anything else a soft knock. Mono
// float samples at 44100 Hz.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rk::audio {

inline constexpr int kRate = 44100;

struct Clip {
    std::string name;
    std::vector<float> samples;  // mono, -1..1, at kRate
    bool fromFile = false;
};

// The kind a clip name synthesises as: "engine", "brake", "reverse",
// "crash", "explosion", "landing", "click", "horn", "knock".
std::string clipKind(const std::string& name);
Clip synthesise(const std::string& name);
// DIR/NAME.wav in each folder, converted to mono float at kRate. False when
// none is found; `problem` set when one exists but does not load.
bool loadWav(const std::string& name, const std::vector<std::string>& dirs, Clip& out, std::string& problem);

// Clips by name, made once.
class ClipBank {
public:
    explicit ClipBank(std::vector<std::string> dirs = {}) : dirs_(std::move(dirs)) {}
    std::shared_ptr<const Clip> get(const std::string& name);
    // Problems met while loading files, one line each (for the log).
    std::vector<std::string> takeProblems();

private:
    std::vector<std::string> dirs_;
    std::vector<std::pair<std::string, std::shared_ptr<const Clip>>> clips_;
    std::vector<std::string> problems_;
};

}  // namespace rk::audio
