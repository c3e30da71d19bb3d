#include "app/soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/dump.h"
#include "app/engine_start.h"
#include "app/run_end.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "state/pref_keys.h"

namespace rk::app {

namespace {

const char* const kJoystickAxes[] = {"H1", "V1", "H2", "V2", "H3", "V3", "V4",
                                     "Horizontal", "Vertical", "Horizontal1", "Vertical1"};
// Two separate ids, so the dragging finger and the loose one can be down at the same time without
// ending each other's touch.
constexpr int kStickFinger = 40, kLooseFinger = 41;

bool contains(const std::vector<GameObject*>& v, GameObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string text(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

}  // namespace

// ---- RandomPlayer -----------------------------------------------------------

RandomPlayer::RandomPlayer(Engine& engine, uint64_t seed) : engine_(engine), rng_(seed) {
    stickFinger_.id = kStickFinger;
    looseFinger_.id = kLooseFinger;
}

// Runs every frame because the lists hold raw pointers that may dangle once the engine has run.
// Only `held_` lives on from frame to frame, and it is compared with the new list by address,
// never followed, before it is used again.
void RandomPlayer::collect() {
    pointerElements_.clear();
    buttons_.clear();
    dragTargets_.clear();
    const Scene* scene = engine_.scene();
    if (!scene) return;
    // Each enabled component goes to at most one list, but an object with several matching
    // components can be in more than one list, or twice in the same list, and is then picked more
    // often.
    for (auto& o : scene->objects()) {
        if (!o->activeInScene()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (dynamic_cast<PointerEvents*>(c.get())) pointerElements_.push_back(o.get());
            else if (auto* b = dynamic_cast<Button*>(c.get()); b && b->interactable) buttons_.push_back(o.get());
            else if (dynamic_cast<SteeringWheel*>(c.get()) || dynamic_cast<JoystickStick*>(c.get()))
                dragTargets_.push_back(o.get());
        }
    }
    // Presses on elements that went away were ended by the UI system; forget them.
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](GameObject* o) { return !contains(pointerElements_, o); }),
                held_.end());
}

void RandomPlayer::pedals() {
    UiSystem* ui = UiSystem::of(engine_);
    // With chance 0.06 a frame something is tried about every 17 frames. The draw comes last, so
    // no random number is used up when there is nothing to press.
    if (!ui || pointerElements_.empty() || !chance(0.06f)) return;
    GameObject* o = pick(pointerElements_);
    // A held element that is picked again is let go. Otherwise it is pressed, with at most three
    // held at once, and remembered only if the UI accepted the press; a press it refused must not
    // get an up() later.
    if (auto it = std::find(held_.begin(), held_.end(), o); it != held_.end()) {
        ui->up(o);
        held_.erase(it);
    } else if (held_.size() < 3 && ui->down(o)) {
        held_.push_back(o);
    }
}

void RandomPlayer::sticks() {
    // Each axis gets a new value about once in 100 frames. One in five of those is exactly 0, a
    // centred stick, which a draw from -1 to 1 would hardly ever give.
    for (const char* name : kJoystickAxes)
        if (chance(0.01f)) engine_.input.setJoystick(name, chance(0.2f) ? 0.0f : uniform(-1, 1));

    Finger& f = stickFinger_;
    if (!f.live) {
        if (dragTargets_.empty() || !chance(0.03f)) return;
        auto* rect = pick(dragTargets_)->getComponent<UiRect>();
        if (!rect) return;
        // 0.6 of the full size reaches a little past the edge, since half the size would be the
        // edge itself. On an element 100 wide the target lies up to 60 from the centre, 10
        // outside.
        const Vec2 c = rect->screenCenter(), half = (rect->screenMax() - rect->screenMin()) * 0.6f;
        f.at = c;
        f.target = c + Vec2{uniform(-half.x, half.x), uniform(-half.y, half.y)};
        f.framesLeft = int(uniform(10, 200));
        f.live = true;
        engine_.input.touchBegin(f.id, f.at);
        return;
    }
    // The frame that begins the touch does not count down. A finger given 10 frames moves nine
    // times and is lifted on the tenth frame after its start.
    if (--f.framesLeft <= 0) {
        engine_.input.touchEnd(f.id, f.at);
        f.live = false;
        return;
    }
    // Covers a fifth of the remaining way each frame, so a target 100 away gives steps of 20, 16,
    // 12.8 and so on: a drag that slows down, not a jump.
    f.at = f.at + (f.target - f.at) * 0.2f;
    engine_.input.touchMove(f.id, f.at);
    // The new target is relative to where the finger is now and is not limited to the screen, so a
    // drag can leave it.
    if (chance(0.05f)) f.target = f.at + Vec2{uniform(-80, 80), uniform(-80, 80)};
}

// Touches at random places, aimed at no element. One finger at a time, starting about every 100
// frames and living less than 100 frames.
void RandomPlayer::looseTouches() {
    Finger& f = looseFinger_;
    const Vec2 screen = engine_.input.screenSize;
    if (!f.live) {
        if (!chance(0.01f)) return;
        f.at = {uniform(0, screen.x), uniform(0, screen.y)};
        f.framesLeft = int(uniform(1, 100));
        f.live = true;
        engine_.input.touchBegin(f.id, f.at);
        return;
    }
    if (--f.framesLeft <= 0) {
        // One touch in ten is cancelled instead of lifted, so that both ways of ending a touch get
        // used.
        if (chance(0.1f)) engine_.input.touchCancel(f.id, f.at);
        else engine_.input.touchEnd(f.id, f.at);
        f.live = false;
        return;
    }
    // Up to 20 units of jitter per axis and frame, held inside the screen as it is now, so a
    // smaller screen pulls the finger back in.
    f.at = {std::clamp(f.at.x + uniform(-20, 20), 0.0f, screen.x), std::clamp(f.at.y + uniform(-20, 20), 0.0f, screen.y)};
    engine_.input.touchMove(f.id, f.at);
}

void RandomPlayer::buttons() {
    UiSystem* ui = UiSystem::of(engine_);
    if (!ui || buttons_.empty()) return;
    // With the time scale at 0 the chance is a fixed 0.05, about one try in 20 frames, so a low
    // buttonChance does not leave the run standing in a stopped game.
    const float p = engine_.timeScale() == 0 ? 0.05f : buttonChance;
    if (chance(p) && ui->press(pick(buttons_))) ++buttonPresses_;
}

void RandomPlayer::levelEnd() {
    // A chance of 0 or less turns this off without drawing a number, so the random sequence of the
    // other actions stays the same.
    if (levelEndChance <= 0 || !chance(levelEndChance)) return;
    const Scene* scene = engine_.scene();
    UiSystem* ui = UiSystem::of(engine_);
    if (!scene || !ui) return;
    GameObject* card = scene->findPath("/UI/LevelComplete");
    if (!card) return;
    // Works in two steps on different frames: the first hit shows the card, and a later one
    // presses one of its three buttons. A button that is not in the scene is skipped.
    if (!card->activeSelf()) {
        card->setActive(true);
        return;
    }
    static const char* const kButtons[] = {"/UI/LevelComplete/Dim/Card/Next", "/UI/LevelComplete/Dim/Card/Restart",
                                           "/UI/LevelComplete/Dim/Card/Menu"};
    if (GameObject* b = scene->findPath(kButtons[std::uniform_int_distribution<int>(0, 2)(rng_)]))
        if (ui->press(b)) ++buttonPresses_;
}

// collect() has to come first, as the steps after it pick from its lists. levelEnd() does not use
// them and finds its objects by path.
void RandomPlayer::feed() {
    collect();
    pedals();
    sticks();
    looseTouches();
    buttons();
    levelEnd();
}

// ---- Checks -----------------------------------------------------------------

std::vector<std::string> nonFiniteValues(const Engine& engine) {
    std::vector<std::string> bad;
    const Scene* scene = engine.scene();
    if (!scene) return bad;
    for (auto& o : scene->objects()) {
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        if (!finite(p)) bad.push_back(o->path() + ": position " + text(p));
        if (!finite(q)) bad.push_back(o->path() + ": rotation (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ", " +
                                      std::to_string(q.z) + ", " + std::to_string(q.w) + ")");
        // Velocities are checked apart from the transform, so a bad one is reported even while
        // position and rotation are still finite.
        if (auto* rb = o->getComponent<RigidBody>()) {
            if (!finite(rb->velocity())) bad.push_back(o->path() + ": velocity " + text(rb->velocity()));
            if (!finite(rb->angularVelocity()))
                bad.push_back(o->path() + ": angular velocity " + text(rb->angularVelocity()));
        }
    }
    return bad;
}

// The first two fields of statm are total and resident size in pages. 25600 resident pages of 4096
// bytes give 100 MB. Returns 0 where the file cannot be read.
uint64_t residentBytes() {
    std::ifstream f("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    if (!(f >> size >> resident)) return 0;
    return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

// Compares the first tenth of the samples after warm-up with the last tenth and returns the change
// as a fraction. 200 samples with a warm-up of 0.1 skip 20 and leave 180, so samples 20 to 37 are
// set against 182 to 199. Both sums have the same number of terms, so no averages are needed.
double memoryGrowth(const std::vector<uint64_t>& samples, double warmupFraction) {
    const size_t skip = size_t(double(samples.size()) * warmupFraction);
    // Fewer than two samples left cannot show growth, so the result is 0.
    if (samples.size() < skip + 2) return 0;
    const size_t n = samples.size() - skip, tenth = std::max<size_t>(1, n / 10);
    double first = 0, last = 0;
    for (size_t i = 0; i < tenth; ++i) {
        first += double(samples[skip + i]);
        last += double(samples[samples.size() - tenth + i]);
    }
    // The test avoids a division by zero when the early samples are all 0, as when residentBytes()
    // could not read its file.
    return first > 0 ? (last - first) / first : 0;
}

double sameLevelGrowth(const std::vector<uint64_t>& atStart, const std::vector<uint64_t>& atEnd) {
    if (atStart.empty() || atEnd.empty()) return 0;
    double first = 0, last = 0;
    for (uint64_t v : atStart) first += double(v);
    for (uint64_t v : atEnd) last += double(v);
    first /= double(atStart.size());
    last /= double(atEnd.size());
    return first > 0 ? (last - first) / first : 0;
}

// ---- The soak run -----------------------------------------------------------

namespace {

int buildIndexOf(const Engine& engine, const std::string& name) {
    for (size_t i = 0; i < engine.buildList.size(); ++i)
        if (engine.buildList[i].name == name) return int(i);
    return -1;
}

double mb(uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

}  // namespace

int runSoak(const SoakOptions& o, std::ostream& out, std::ostream& err) {
    const auto wallStart = std::chrono::steady_clock::now();
    std::string tempDir;
    std::string prefsPath = o.prefsPath;
    if (prefsPath.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "rockyard-soak-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            err << "rockyard soak: could not make a temp folder for the store\n";
            return 2;
        }
        tempDir = pattern;
        prefsPath = tempDir + "/prefs.db";
    }
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } cleanup{tempDir};

    std::string failed;  // the first failing check
    auto fail = [&](const std::string& check, const std::string& detail) {
        err << "rockyard soak: FAILED " << check << ": " << detail << "\n";
        if (failed.empty()) failed = check;
    };

    std::map<std::string, PrefValue> flushed;
    uint64_t peak = 0, finalRss = 0;
    double gameSeconds = 0, warmupSeconds = 0;
    std::vector<uint64_t> samples;
    std::vector<uint64_t> firstAtStart, firstAtEnd;  // the first level's RSS at both ends
    std::string saveProblem;
    long long frames = 0;
    int loads = 0, presses = 0;
    {
        EngineStartOptions start;
        start.command = "soak";
        start.recordLimit = 1000;  // a long session keeps only recent records
        start.prefsPath = prefsPath;
        start.requireWritableStore = true;
        start.gameRoot = o.gameRoot;
        StartedEngine started = startEngine(start, err);
        if (!started.ok()) return started.exitCode;
        Engine& engine = *started.engine;
        const int playIndex = buildIndexOf(engine, "GamePlay");
        if (playIndex < 0) {
            err << "rockyard soak: the build list has no \"GamePlay\"\n";
            return 2;
        }

        const double dt = engine.stepLength;
        const long long framesPerLevel = std::max<long long>(1, std::llround(o.minutesPerLevel * 60.0 / dt));
        const long long framesPerSecond = std::max<long long>(1, std::llround(1.0 / dt));
        RandomPlayer player(engine, o.seed);

        // Warm-up: every level once for a short while, so that each level's
        // machines and bodies have been made before memory is measured (the
        // allocator keeps the high-water mark of the busiest level).
        const long long warmupFrames = std::min(framesPerLevel, framesPerSecond * 10);
        warmupSeconds = double(warmupFrames * (o.lastLevel - o.firstLevel + 1)) * dt;
        // Pass 1 is measured; pass 2 plays the first level once more, so
        // memory is compared on the same level at both ends of the run
        // (levels differ in what they hold, so the first and the last level
        // of a run say nothing about growth).
        for (int pass = 0; pass < 3; ++pass)
        for (int level = o.firstLevel; level <= (pass == 2 ? o.firstLevel : o.lastLevel) && failed.empty(); ++level) {
            const bool measured = pass >= 1;
            std::vector<uint64_t>* sameLevel = pass == 1 && level == o.firstLevel ? &firstAtStart
                                               : pass == 2                       ? &firstAtEnd
                                                                                 : nullptr;
            const long long levelFrames = measured ? framesPerLevel : warmupFrames;
            auto load = [&]() {
                engine.prefs().setInt(PrefKeys::levelseleted, level);
                std::string error;
                ++loads;
                if (!engine.switchSceneNow(playIndex, error)) fail("scene load", "level " + std::to_string(level) + ": " + error);
            };
            load();
            long long offPlay = 0;  // frames spent outside the play scene (a menu button)
            for (long long f = 0; f < levelFrames && failed.empty(); ++f) {
                if (engine.hasQuit()) {
                    fail("quit", "the game quit during level " + std::to_string(level));
                    break;
                }
                offPlay = sceneBuildName(engine) == "GamePlay" || sceneBuildName(engine) == "Game Play" ? 0 : offPlay + 1;
                if (offPlay > framesPerSecond * 2) {
                    load();
                    offPlay = 0;
                }
                player.feed();
                engine.runFrame(dt);
                ++frames;
                if (frames % framesPerSecond == 0) {
                    auto bad = nonFiniteValues(engine);
                    if (!bad.empty()) {
                        std::string detail = "level " + std::to_string(level) + ", " +
                                             std::to_string(double(f) * dt) + " s in: " + bad[0];
                        if (bad.size() > 1) detail += " (and " + std::to_string(bad.size() - 1) + " more)";
                        fail("finite values", detail);
                    }
                    const uint64_t rss = residentBytes();
                    if (measured) samples.push_back(rss);
                    if (sameLevel) sameLevel->push_back(rss);
                    peak = std::max(peak, rss);
                }
            }
        }
        presses = player.buttonPresses();
        endRunAsQuit(engine);
        saveProblem = engine.prefs().flushError();
        if (!saveProblem.empty()) fail("store", "the last flush failed: " + saveProblem);
        flushed = engine.prefs().values();
        finalRss = residentBytes();
        peak = std::max(peak, finalRss);
        gameSeconds = double(frames) * dt;
    }

    const double growth = sameLevelGrowth(firstAtStart, firstAtEnd);
    if (failed.empty() && growth >= 0.05)
        fail("memory", "resident memory grew " + std::to_string(growth * 100) + " % on level " + std::to_string(o.firstLevel) +
                           " from its first play to its play at the end of the run");

    {
        std::string problem;
        auto reopened = SqlitePrefStore::open(prefsPath, &problem);
        if (!problem.empty()) fail("store", "reopening " + prefsPath + ": " + problem);
        else if (!reopened->persistent()) fail("store", "reopening " + prefsPath + ": not persistent");
        else if (reopened->values() != flushed)
            fail("store", "reopened " + prefsPath + " holds " + std::to_string(reopened->values().size()) +
                              " values, not the " + std::to_string(flushed.size()) + " flushed");
    }

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    char line[512];
    std::snprintf(line, sizeof line,
                  "soak: levels %d-%d, seed %llu\n"
                  "game time played: %.1f s (%.1f s of warm-up; %lld frames, %d scene loads, %d button presses)\n"
                  "wall time: %.1f s\n"
                  "peak RSS: %.1f MB\nfinal RSS: %.1f MB\nmemory growth on level %d, first play to last: %.2f %%\n",
                  o.firstLevel, o.lastLevel, (unsigned long long)o.seed, gameSeconds, warmupSeconds, frames, loads, presses, wall,
                  mb(peak), mb(finalRss), o.firstLevel, growth * 100);
    out << line;
    out << (failed.empty() ? "soak: all checks held\n" : "soak: FAILED (" + failed + ")\n");
    if (!saveProblem.empty()) {
        err << "rockyard soak: progress could not be saved: " << saveProblem << "\n";
        return kExitNotSaved;
    }
    return failed.empty() ? 0 : 1;
}

}  // namespace rk::app
