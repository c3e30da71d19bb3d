#include "app/sim_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "app/dump.h"
#include "app/engine_start.h"
#include "app/json_text.h"
#include "app/input_file.h"
#include "app/path_hints.h"
#include "app/run_end.h"
#include "app/shared_table.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/name_hints.h"
#include "state/pref_keys.h"
#include "platform/scene/registry.h"

#if __has_include("platform/ui/ui_system.h")
#include "platform/ui/ui_system.h"
// Set only where the UI header exists, so a build without it still compiles and reports press,
// down and up as failed lines.
#define RK_HAVE_UI_SYSTEM 1
#endif

namespace rk::app {

namespace {

using json = nlohmann::ordered_json;

// Used for fields, prefs, time scale and volume when the command gives no tolerance of its own.
constexpr double kFieldTolerance = 1e-4;
constexpr double kTransformTolerance = 1e-3;
// How many frames in a row with a frame time of 0 a wait accepts before it fails.
constexpr int kStandstillFrames = 1000;

// Nine significant digits are enough to tell any two 32-bit floats apart, and %g drops trailing
// zeros, so 0.5 prints as 0.5.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string vec3Text(Vec3 v) { return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")"; }

std::string quoted(const std::string& s) { return jsonLine(json(s)); }

// VALUE words: JSON when they parse as JSON, else the text itself. Fields
// that hold texts or names take the word as written ("12" stays a text).
json valueFor(const FieldInfo& f, const std::string& word) {
    // With exceptions turned off, a word that is not JSON comes back as a discarded value instead
    // of throwing.
    json v = json::parse(word, nullptr, false);
    if (v.is_discarded()) return json(word);
    static const char* textKinds[] = {"string", "sprite", "clip", "object", "component", "enum"};
    // For a "string" field the word 12 parses as a number and so falls back to the text "12".
    // Quoted words and null keep their JSON form, as does a whole number for an enum.
    for (const char* k : textKinds)
        if (f.kind == k && !v.is_string() && !v.is_null() && !(f.kind == "enum" && v.is_number_integer()))
            return json(word);
    return v;
}

// The smaller turn between two angles, from 0 to 180. For 359.9999 and 0 the difference is
// 359.9999, and 360 minus that leaves 0.0001.
double angleGap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

bool closeEnough(const json& got, const json& want, double tol) {
    // Whole numbers and floats compare by value, so 3 matches 3.0; a gap equal to the tolerance
    // still passes.
    if (got.is_number() && want.is_number()) return std::fabs(got.get<double>() - want.get<double>()) <= tol;
    if (got.is_array() && want.is_array()) {
        // Arrays match element by element, nested ones included, with the same tolerance; a
        // different length is a mismatch.
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!closeEnough(got[i], want[i], tol)) return false;
        return true;
    }
    // Everything else has to be equal, so numbers inside a JSON object get no tolerance.
    return got == want;
}

// Reference fields read back as object paths ("/A/B", "/A/B:Type"). The
// word's paths are resolved in the scene and written back the same way, so
// "/Root/Twin[1]" compares with however the engine spells that object.
json normaliseRefs(const json& want, const std::string& kind, const Scene* scene) {
    const bool objects = kind == "object" || kind == "objects";
    const bool comps = kind == "component" || kind == "components";
    if (!scene || (!objects && !comps)) return want;
    auto one = [&](const json& v) -> json {
        if (!v.is_string()) return v;
        std::string p = v.get<std::string>(), type;
        if (auto colon = p.find(':'); comps && colon != std::string::npos) {
            // The type keeps its colon so that it can be joined on again: "/A/B:T" splits into
            // "/A/B" and ":T". For object kinds no split is made and a colon stays part of the
            // path.
            type = p.substr(colon);
            p = p.substr(0, colon);
        }
        const GameObject* o = scene->findPath(p);
        // A path that finds nothing stays as written and is compared in that form.
        if (!o) return v;
        return json(o->path() + type);
    };
    if (!want.is_array()) return one(want);
    json out = json::array();
    for (auto& e : want) out.push_back(one(e));
    return out;
}

bool fieldMatches(const json& got, const std::string& word, const FieldInfo& f, double tol, const Scene* scene) {
    // The raw word is tried before it is parsed. A text field holding "null" matches the word null
    // here, while valueFor would turn that word into a JSON null.
    if (got.is_string() && got.get<std::string>() == word) return true;
    json want = normaliseRefs(valueFor(f, word), f.kind, scene);
    if (f.kind == "component" && got.is_string() && want.is_string() &&
        want.get<std::string>().find(':') == std::string::npos) {
        // "/Truck" names the object; the reading adds the component's type.
        const std::string g = got.get<std::string>();
        // A reading of "/Truck:T" is cut to "/Truck", so a word without a type matches whichever
        // component of that object the field refers to.
        return g.substr(0, g.find(':')) == want.get<std::string>();
    }
    return closeEnough(got, want, tol);
}

}  // namespace

// One set of hooks for the whole process. prepareEngine is read while a runner is being
// constructed, so it has to be set before that; screenshot is looked up at each command.
SimHooks& simHooks() {
    static SimHooks hooks;
    return hooks;
}

SimRunner::SimRunner(SimConfig config, std::ostream& out, std::ostream& err)
    : config_(std::move(config)), out_(out), err_(err), catalog_(config_.gameRoot, config_.sceneDirs) {
    setUp();
}

SimRunner::~SimRunner() = default;

void SimRunner::setUp() {
    EngineStartOptions start;
    start.command = "sim";
    start.echoLog = config_.echoLog;
    start.prefsPath = config_.prefsPath;
    start.gameRoot = config_.gameRoot;
    start.sceneDirs = config_.sceneDirs;
    start.buildList = config_.buildList;
    // A script may load scene files of its own; a missing build list only
    // matters to a line that names a build entry.
    start.requireBuildList = false;
    StartedEngine started = startEngine(start, err_);
    engine_ = std::move(started.engine);
    setUpFailed_ = !started.ok();
    buildListProblem_ = started.buildListProblem;
    if (simHooks().prepareEngine) simHooks().prepareEngine(*engine_);
    flushesAtStart_ = engine_->prefs().flushCount();
}

std::ostream& SimRunner::toOut() {
    err_.flush();
    return out_;
}

std::ostream& SimRunner::toErr() {
    out_.flush();
    return err_;
}

std::string SimRunner::where(const SimCommand& c) const { return scriptName_ + ":" + std::to_string(c.line) + ": "; }

void SimRunner::expectFailed(const SimCommand& c, const std::string& expected, const std::string& found) {
    toErr() << where(c) << "expected " << expected << ", found " << found << "\n";
    worst_ = std::max(worst_, 1);
}

void SimRunner::lineFailed(const SimCommand& c, const std::string& problem, int code) {
    toErr() << where(c) << problem << "\n";
    worst_ = std::max(worst_, code);
}

// Does not return. Callers rely on that and use what they have just checked, such as a build
// index, without a further test.
void SimRunner::fatal(const SimCommand& c, const std::string& problem) {
    lineFailed(c, problem + "; the rest of the script is skipped", 2);
    throw Stop{};
}

int SimRunner::run(const SimScript& script) {
    scriptName_ = script.name;
    if (setUpFailed_) return 2;
    try {
        for (auto& c : script.commands) execute(c);
    } catch (const Stop&) {
    }
    finish();
    out_.flush();
    return exitCodeAfterSave(*engine_, worst_, "sim", err_);
}

void SimRunner::finish() { endRunAsQuit(*engine_); }

GameObject* SimRunner::object(const SimCommand& c) {
    Scene* s = engine_->scene();
    GameObject* o = s ? s->findPath(c.path) : nullptr;
    if (!o) lineFailed(c, s ? missingPathMessage(*s, c.path) : "no scene is loaded (no object at " + c.path + ")", 2);
    return o;
}

Component* SimRunner::component(const SimCommand& c, GameObject* o) {
    // The names have to be equal exactly, and of two components of one type the first is taken.
    // The pointer stays owned by the object.
    for (auto& comp : o->components())
        if (comp->typeName() == c.type) return comp.get();
    lineFailed(c, c.path + " has no " + c.type + " component", 2);
    return nullptr;
}

bool SimRunner::runFrames(const SimCommand& c, long long n, double dt) {
    Engine& e = *engine_;
    for (long long i = 0; i < n; ++i) {
        if (e.hasQuit()) {
            if (!quitNoted_) toOut() << where(c) << "the game quit at frame " << e.frameCount() << "; no more frames run\n";
            quitNoted_ = true;
            return false;
        }
        e.runFrame(dt);
    }
    return true;
}

// The index has to be a valid place in the build list, as the error message reads the entry's name
// through it.
void SimRunner::loadIndex(const SimCommand& c, int index) {
    std::string error;
    if (!engine_->switchSceneNow(index, error))
        fatal(c, "scene \"" + engine_->buildList[size_t(index)].name + "\" failed to load: " + error);
}

// The cursors are positions in these lists, which holds only as long as new entries are added at
// the end. Ad requests are turned into text so that the four streams compare alike.
std::vector<std::string> SimRunner::streamEntries(SimStream kind) const {
    const Engine& e = *engine_;
    switch (kind) {
        case SimStream::Log: return e.log.entries();
        case SimStream::Event: return e.analytics.events();
        case SimStream::Url: return e.urls.opened();
        case SimStream::Ad: {
            std::vector<std::string> out;
            for (auto& r : e.ads.requests()) out.push_back(r.describe());
            return out;
        }
    }
    return {};
}

namespace {
const char* streamName(SimStream k) {
    switch (k) {
        case SimStream::Log: return "log";
        case SimStream::Ad: return "ad";
        case SimStream::Event: return "event";
        case SimStream::Url: return "url";
    }
    return "";
}

// Shows at most five entries. With 8 entries and from = 1, those at 1 to 5 are listed and the tail
// says 2 more.
std::string listSome(const std::vector<std::string>& all, size_t from) {
    std::string s;
    const size_t shown = 5;
    for (size_t i = from; i < all.size() && i < from + shown; ++i) s += (s.empty() ? "" : ", ") + quoted(all[i]);
    if (all.size() > from + shown) s += ", … (" + std::to_string(all.size() - from - shown) + " more)";
    return s;
}
}  // namespace

// Finds the next entry that equals the text and moves the stream's cursor past it, so entries
// skipped on the way cannot be matched later. With a, b, c in the log and the cursor at 0,
// expecting b moves it to 2, and expecting a then fails. A failure leaves the cursor where it was.
void SimRunner::expectStream(const SimCommand& c, SimStream kind) {
    const auto entries = streamEntries(kind);
    size_t& cursor = cursor_[int(kind)];
    for (size_t i = cursor; i < entries.size(); ++i) {
        if (entries[i] == c.text) {
            cursor = i + 1;
            return;
        }
    }
    const std::string expected = std::string(streamName(kind)) + " " + quoted(c.text);
    // An exhausted stream has two messages: a cursor still at 0 means that it never had an entry,
    // any other value that all of them lie before the last match.
    if (cursor >= entries.size())
        expectFailed(c, expected, cursor == 0 ? "no " + std::string(streamName(kind)) + " entries at all"
                                              : "nothing after the last match");
    else
        expectFailed(c, expected, "only " + listSome(entries, cursor) + " after the last match");
}

// Passes only when no entry lies beyond the last match. The cursor is not moved, so a later
// expectation can still find the entries listed here.
void SimRunner::expectNone(const SimCommand& c, SimStream kind) {
    const auto entries = streamEntries(kind);
    const size_t cursor = cursor_[int(kind)];
    if (entries.size() > cursor)
        expectFailed(c, std::string("no more ") + streamName(kind) + " entries", listSome(entries, cursor));
}

void SimRunner::press(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
#ifdef RK_HAVE_UI_SYSTEM
    auto* ui = engine_->system<UiSystem>();
    if (!ui) {
        lineFailed(c, "the UI system is not installed", 2);
        return;
    }
    bool ok = c.op == SimOp::Press ? ui->press(o) : c.op == SimOp::Down ? ui->down(o) : ui->up(o);
    // A refusal by the UI counts as a failed expectation, code 1; a missing object or UI system
    // gives 2.
    if (!ok) expectFailed(c, c.path + " active and enabled", "it is not (the UI ignores it)");
#else
    lineFailed(c, "this build has no UI system", 2);
#endif
}

void SimRunner::call(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    Component* comp = component(c, o);
    if (!comp) return;
    // A type without type information is treated like one that lacks the operation.
    const OpInfo* op = comp->typeInfo() ? comp->typeInfo()->op(c.member) : nullptr;
    if (!op) {
        lineFailed(c, c.type + " has no operation " + c.member, 2);
        return;
    }
    ActionArg arg;
    using K = ActionArg::Kind;
    arg.kind = op->arg;
    // The operation's declared argument kind, not the look of the word, decides how the text is
    // converted: "1" becomes a number for Int but stays text for Text, and for Bool only the exact
    // word true gives true.
    switch (op->arg) {
        case K::None: break;
        case K::Int: arg.i = int(std::strtoll(c.text.c_str(), nullptr, 10)); break;
        case K::Float: arg.f = float(std::strtod(c.text.c_str(), nullptr)); break;
        case K::Bool: arg.b = c.text == "true"; break;
        case K::Text: arg.text = c.text; break;
        case K::Object:
        case K::Component: {
            std::string p = c.text;
            std::string type;
            if (auto colon = p.find(':'); colon != std::string::npos) {
                // The type is cut without its colon here, unlike in normaliseRefs, because it is
                // compared with typeName().
                type = p.substr(colon + 1);
                p = p.substr(0, colon);
            }
            // A scene is sure to be there, since object(c) has just found the command's own object
            // in it.
            GameObject* target = engine_->scene()->findPath(p);
            if (!target) {
                lineFailed(c, "no object at " + p + " (the argument)", 2);
                return;
            }
            arg.object = target;
            if (op->arg == K::Component) {
                arg.kind = K::Component;
                // A path without a type takes the object's first component.
                for (auto& tc : target->components())
                    if (type.empty() || tc->typeName() == type) {
                        arg.component = tc.get();
                        break;
                    }
            }
            break;
        }
    }
    invokeOperation(comp, c.member, arg);
}

void SimRunner::setField(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    Component* comp = component(c, o);
    if (!comp) return;
    const FieldInfo* f = comp->typeInfo()->field(c.member);
    Scene* scene = engine_->scene();
    std::vector<std::string> warnings;
    FieldContext ctx;
    // Paths in the value are looked up in the scene that is loaded now, starting from the same
    // findPath that finds the command's object.
    ctx.resolveObject = [scene](const std::string& p) { return scene->findPath(p); };
    ctx.warnings = &warnings;
    try {
        // An exception ends the command with one message. Warnings are gathered during the call
        // and reported after it, each as its own failed line with code 2.
        f->set(comp, valueFor(*f, c.text), ctx);
    } catch (const std::exception& e) {
        lineFailed(c, c.path + ": " + c.type + "." + c.member + ": " + e.what(), 2);
        return;
    }
    for (auto& w : warnings) lineFailed(c, c.path + ": " + c.type + "." + c.member + ": " + w, 2);
}

json SimRunner::reading(const SimCommand& c, Component* comp) const {
    const TypeInfo* t = comp->typeInfo();
    if (c.isState) return t->stateEntry(c.member)->get(comp);
    return t->field(c.member)->get(comp);
}

void SimRunner::expectField(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    Component* comp = component(c, o);
    if (!comp) return;
    json got = reading(c, comp);
    const std::string expected = c.path + " " + c.type + "." + c.member + " " + (c.compare.empty() ? "" : c.compare + " ") + c.text;
    if (!c.compare.empty()) {
        if (!got.is_number() && !got.is_boolean()) {
            expectFailed(c, expected, jsonLine(got) + " (not a number)");
            return;
        }
        const double g = got.is_boolean() ? double(got.get<bool>()) : got.get<double>();
        const double w = c.nums[0];
        bool ok = false;
        if (c.compare == "<") ok = g < w;
        else if (c.compare == "<=") ok = g <= w;
        else if (c.compare == ">") ok = g > w;
        else if (c.compare == ">=") ok = g >= w;
        else ok = !(std::fabs(g - w) <= c.tol.value_or(kFieldTolerance));
        if (!ok) expectFailed(c, expected, jsonLine(got));
        return;
    }
    static const FieldInfo kPlain{};
    const FieldInfo& f = c.isState ? kPlain : *comp->typeInfo()->field(c.member);
    if (!fieldMatches(got, c.text, f, c.tol.value_or(kFieldTolerance), engine_->scene()))
        expectFailed(c, expected, jsonLine(got));
}

void SimRunner::expectTransform(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    Vec3 v;
    const char* what = "";
    bool angles = false;
    switch (c.op) {
        case SimOp::ExpectPosition: v = o->position(); what = "position"; break;
        case SimOp::ExpectLocalPosition: v = o->localPosition(); what = "local-position"; break;
        case SimOp::ExpectEuler: v = o->eulerAngles(); what = "euler"; angles = true; break;
        default: v = o->localEulerAngles(); what = "local-euler"; angles = true; break;
    }
    const double tol = c.tol.value_or(kTransformTolerance);
    const double got[3] = {v.x, v.y, v.z};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        // Angle readings lie in [0, 360): 359.9999 and 0 are the same turn.
        double gap = angles ? angleGap(got[i], c.nums[size_t(i)]) : std::fabs(got[i] - c.nums[size_t(i)]);
        // Written as a negated comparison so that a NaN gap fails; a plain gap > tol would let it
        // pass.
        if (!(gap <= tol)) ok = false;
    }
    if (!ok)
        expectFailed(c, std::string(what) + " " + c.path + " (" + num(c.nums[0]) + ", " + num(c.nums[1]) + ", " +
                            num(c.nums[2]) + ")",
                     vec3Text(v));
}

void SimRunner::print(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    if (!c.type.empty()) {
        Component* comp = component(c, o);
        if (!comp) return;
        toOut() << c.path << " " << c.type << "." << c.member << " = " << jsonLine(reading(c, comp)) << "\n";
        return;
    }
    toOut() << c.path << ": position " << vec3Text(o->position()) << " euler " << vec3Text(o->eulerAngles())
         << " local-position " << vec3Text(o->localPosition()) << " local-euler " << vec3Text(o->localEulerAngles())
         << " local-scale " << vec3Text(o->localScale()) << " own " << (o->activeSelf() ? "true" : "false")
         << " active " << (o->activeInScene() ? "true" : "false") << "\n";
}

void SimRunner::dump(const SimCommand& c) {
    const std::string text = dumpText(*engine_);
    if (!c.hasText) {
        toOut() << text;
        out_.flush();
        return;
    }
    std::ofstream f(c.text, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) lineFailed(c, "could not write the dump to " + c.text, 2);
}

std::string SimRunner::prefKeyHint(const std::string& key) const {
    std::vector<std::string> known(std::begin(PrefKeys::all), std::end(PrefKeys::all));
    // A key of the game's own is spelt right; it just has no value yet.
    if (std::find(known.begin(), known.end(), key) != known.end()) return "";
    for (auto& [k, v] : engine_->prefs().values()) known.push_back(k);
    return didYouMean(key, known);
}

void SimRunner::place(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    const Vec3 v{float(c.nums[0]), float(c.nums[1]), float(c.nums[2])};
    if (c.op == SimOp::Move) o->setPosition(v);
    else o->setEulerAngles(v);
    // A body takes the new place at the next step, from rest: a script that
    // puts a truck somewhere means it to stand there.
    if (auto* body = o->getComponent<RigidBody>()) {
        body->setVelocity(Vec3{});
        body->setAngularVelocity(Vec3{});
    }
}

void SimRunner::reparent(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    GameObject* parent = nullptr;
    if (c.target != "/") {
        parent = engine_->scene()->findPath(c.target);
        if (!parent) {
            lineFailed(c, missingPathMessage(*engine_->scene(), c.target) + " (the new parent)", 2);
            return;
        }
        for (GameObject* up = parent; up; up = up->parent())
            if (up == o) {
                lineFailed(c, c.target + " lies inside " + c.path + ", so it cannot become its parent", 2);
                return;
            }
    }
    o->setParent(parent, true);
}

void SimRunner::expectVelocity(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    auto* body = o->getComponent<RigidBody>();
    if (!body) {
        lineFailed(c, c.path + " has no RigidBody, so it has no velocity", 2);
        return;
    }
    const Vec3 v = body->velocity();
    const double got[3] = {v.x, v.y, v.z};
    const double tol = c.tol.value_or(kTransformTolerance);
    bool ok = true;
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(got[k] - c.nums[size_t(k)]) <= tol)) ok = false;
    if (!ok)
        expectFailed(c, "velocity " + c.path + " (" + num(c.nums[0]) + ", " + num(c.nums[1]) + ", " + num(c.nums[2]) + ")",
                     vec3Text(v));
}

namespace {
const char* audioWord(AudioCall::Kind k) {
    switch (k) {
        case AudioCall::Kind::Play: return "play";
        case AudioCall::Kind::Stop: return "stop";
        case AudioCall::Kind::OneShot: return "one-shot";
        case AudioCall::Kind::PlayDelayed: return "delayed";
    }
    return "";
}
}  // namespace

void SimRunner::expectAudio(const SimCommand& c) {
    GameObject* o = object(c);
    if (!o) return;
    auto* source = o->getComponent<AudioSource>();
    if (!source) {
        lineFailed(c, c.path + " has no AudioSource", 2);
        return;
    }
    // Cursors belong to the sources of one scene; a new scene's sources
    // start afresh even where the memory is reused.
    if (audioScene_ != engine_->scene()) {
        audioCursors_.clear();
        audioScene_ = engine_->scene();
    }
    const auto& calls = source->calls();
    size_t& cursor = audioCursors_[source];
    if (cursor > calls.size()) cursor = 0;
    for (size_t i = cursor; i < calls.size(); ++i)
        if (c.text == audioWord(calls[i].kind)) {
            cursor = i + 1;
            return;
        }
    std::vector<std::string> rest;
    for (size_t i = cursor; i < calls.size(); ++i) rest.push_back(audioWord(calls[i].kind));
    expectFailed(c, "audio " + c.path + " " + c.text,
                 rest.empty() ? (cursor == 0 ? "no plays at all" : "nothing after the last match")
                              : "only " + listSome(rest, 0) + " after the last match");
}

void SimRunner::execute(const SimCommand& c) {
    Engine& e = *engine_;
    switch (c.op) {
        case SimOp::Load: {
            int i = e.buildIndexOf(c.text);
            if (i < 0) {
                std::string why = "no scene \"" + c.text + "\" in the build list";
                if (!buildListProblem_.empty()) why += " (" + buildListProblem_ + ")";
                fatal(c, why);
            }
            loadIndex(c, i);
            break;
        }
        case SimOp::LoadFile: {
            std::string resolved, problem;
            if (!catalog_.resolve(c.text, resolved, problem)) fatal(c, "load-file: " + problem);
            auto it = fileEntries_.find(resolved);
            int index;
            if (it != fileEntries_.end()) {
                index = it->second;
            } else {
                index = int(e.buildList.size());
                e.buildList.push_back({std::filesystem::path(resolved).stem().string(), catalog_.fileBuilder(resolved)});
                fileEntries_[resolved] = index;
            }
            loadIndex(c, index);
            // The entry goes by the scene's own name (its "name", else the
            // file name), which is what `expect scene` and the dump read.
            e.buildList[size_t(index)].name = e.scene()->name();
            break;
        }
        case SimOp::Screen: e.input.screenSize = Vec2{float(c.nums[0]), float(c.nums[1])}; break;
        case SimOp::Platform: e.platform = c.flag ? Platform::Phone : Platform::Other; break;
        case SimOp::PrefSet: e.prefs().setInt(c.member, int(c.count)); break;
        case SimOp::PrefSetF: e.prefs().setFloat(c.member, float(c.nums[0])); break;
        case SimOp::PrefClear: e.prefs().deleteAll(); break;
        case SimOp::Frames: runFrames(c, c.count, c.dt.value_or(double(e.stepLength))); break;
        case SimOp::Steps: {
            if (c.count == 0) break;
            if (e.timeScale() == 0.0f) {
                expectFailed(c, "physics steps", "the time scale is 0, so none runs");
                break;
            }
            const int64_t target = e.physicsStepCount() + c.count;
            while (e.physicsStepCount() < target) {
                if (e.timeScale() == 0.0f) {
                    expectFailed(c, std::to_string(c.count) + " physics steps",
                                 "the time scale went to 0 with " + std::to_string(target - e.physicsStepCount()) +
                                     " to go");
                    break;
                }
                if (!runFrames(c, 1, double(e.stepLength))) break;
            }
            break;
        }
        case SimOp::Wait: {
            const double target = c.nums[0];
            double elapsed = 0;
            int still = 0;
            // Frame times are floats: fifty 0.02 s frames add up to a hair
            // under 1 s, and that is a second of game time.
            while (elapsed < target - target * 1e-6) {
                if (!runFrames(c, 1, double(e.stepLength))) break;
                elapsed += double(e.frameTime());
                if (e.frameTime() == 0.0f) {
                    if (++still >= kStandstillFrames) {
                        expectFailed(c, num(target) + " s of game time",
                                     "the time scale stayed 0 for " + std::to_string(kStandstillFrames) +
                                         " frames after " + num(elapsed) + " s");
                        break;
                    }
                } else {
                    still = 0;
                }
            }
            break;
        }
        case SimOp::AxisJoy: e.input.setJoystick(c.member, float(c.nums[0])); break;
        case SimOp::AxisEngine: e.input.setEngineAxisOverride(c.member, float(c.nums[0])); break;
        case SimOp::KeyDown: e.input.keyDown(c.text); break;
        case SimOp::KeyUp: e.input.keyUp(c.text); break;
        case SimOp::Touch: {
            const int id = int(c.count);
            const Vec2 p{float(c.nums[0]), float(c.nums[1])};
            if (c.text == "begin") e.input.touchBegin(id, p);
            else if (c.text == "move") e.input.touchMove(id, p);
            else if (c.text == "end") e.input.touchEnd(id, p);
            else e.input.touchCancel(id, p);
            break;
        }
        case SimOp::Press:
        case SimOp::Down:
        case SimOp::Up: press(c); break;
        case SimOp::Call: call(c); break;
        case SimOp::Set: setField(c); break;
        case SimOp::Activate:
            if (GameObject* o = object(c)) o->setActive(c.flag);
            break;
        case SimOp::Focus: e.sendFocus(c.flag); break;
        case SimOp::Pause: e.sendPause(c.flag); break;
        case SimOp::ExpectActive:
        case SimOp::ExpectOwn: {
            GameObject* o = object(c);
            if (!o) break;
            const bool got = c.op == SimOp::ExpectActive ? o->activeInScene() : o->activeSelf();
            if (got != c.flag)
                expectFailed(c, std::string(c.op == SimOp::ExpectActive ? "active " : "own ") + c.path + " " +
                                    (c.flag ? "true" : "false"),
                             got ? "true" : "false");
            break;
        }
        case SimOp::ExpectField: expectField(c); break;
        case SimOp::ExpectPosition:
        case SimOp::ExpectLocalPosition:
        case SimOp::ExpectEuler:
        case SimOp::ExpectLocalEuler: expectTransform(c); break;
        case SimOp::ExpectShared: {
            const SharedMember* m = findSharedMember(c.member);
            json got = m->get();
            const bool ok = m->isText ? got.get<std::string>() == c.text : got.get<long long>() == c.count;
            if (!ok) expectFailed(c, "shared " + c.member + " " + (m->isText ? quoted(c.text) : c.text), jsonLine(got));
            break;
        }
        case SimOp::ExpectPref: {
            auto& values = e.prefs().values();
            auto it = values.find(c.member);
            const std::string expected = "pref " + c.member + " " + num(c.nums[0]);
            if (it == values.end()) {
                expectFailed(c, expected, "no value" + prefKeyHint(c.member));
                break;
            }
            const bool isInt = std::holds_alternative<int>(it->second);
            const double got = isInt ? double(std::get<int>(it->second)) : double(std::get<float>(it->second));
            if (!(std::fabs(got - c.nums[0]) <= c.tol.value_or(kFieldTolerance)))
                expectFailed(c, expected, isInt ? std::to_string(std::get<int>(it->second)) : num(got));
            break;
        }
        case SimOp::ExpectNoPref: {
            auto& values = e.prefs().values();
            auto it = values.find(c.member);
            if (it != values.end())
                expectFailed(c, "no pref " + c.member,
                             std::holds_alternative<int>(it->second) ? std::to_string(std::get<int>(it->second))
                                                                     : num(std::get<float>(it->second)));
            break;
        }
        case SimOp::ExpectScene: {
            const std::string got = sceneBuildName(e);
            if (got != c.text || !e.scene())
                expectFailed(c, "scene " + quoted(c.text), e.scene() ? quoted(got) : "no scene");
            break;
        }
        case SimOp::ExpectTimescale:
        case SimOp::ExpectVolume: {
            const bool scale = c.op == SimOp::ExpectTimescale;
            const double got = scale ? e.timeScale() : e.masterVolume();
            if (!(std::fabs(got - c.nums[0]) <= c.tol.value_or(kFieldTolerance)))
                expectFailed(c, std::string(scale ? "timescale " : "volume ") + num(c.nums[0]), num(got));
            break;
        }
        case SimOp::ExpectLog: expectStream(c, SimStream::Log); break;
        case SimOp::ExpectAd: expectStream(c, SimStream::Ad); break;
        case SimOp::ExpectEvent: expectStream(c, SimStream::Event); break;
        case SimOp::ExpectUrl: expectStream(c, SimStream::Url); break;
        case SimOp::ExpectNone: {
            SimStream k = c.text == "log" ? SimStream::Log
                          : c.text == "ad" ? SimStream::Ad
                          : c.text == "event" ? SimStream::Event
                                              : SimStream::Url;
            expectNone(c, k);
            break;
        }
        case SimOp::SharedSet: {
            const SharedMember* m = findSharedMember(c.member);
            m->set(m->isText ? json(c.text) : json(c.count));
            break;
        }
        case SimOp::Timescale: e.setTimeScale(float(c.nums[0])); break;
        case SimOp::Move:
        case SimOp::Turn: place(c); break;
        case SimOp::Reparent: reparent(c); break;
        case SimOp::Enable:
            if (GameObject* o = object(c))
                if (Component* comp = component(c, o)) comp->setEnabled(c.flag);
            break;
        case SimOp::ExpectEnabled: {
            GameObject* o = object(c);
            Component* comp = o ? component(c, o) : nullptr;
            if (comp && comp->enabled() != c.flag)
                expectFailed(c, "enabled " + c.path + " " + c.type + " " + (c.flag ? "true" : "false"),
                             comp->enabled() ? "true" : "false");
            break;
        }
        case SimOp::ExpectTag: {
            GameObject* o = object(c);
            if (o && o->tag() != c.text) expectFailed(c, "tag " + c.path + " " + quoted(c.text), quoted(o->tag()));
            break;
        }
        case SimOp::ExpectParent: {
            GameObject* o = object(c);
            if (!o) break;
            const std::string got = o->parent() ? o->parent()->path() : "/";
            std::string want = c.target;
            if (want != "/") {
                GameObject* p = e.scene()->findPath(want);
                if (!p) {
                    lineFailed(c, missingPathMessage(*e.scene(), want) + " (the parent)", 2);
                    break;
                }
                want = p->path();
            }
            if (got != want) expectFailed(c, "parent " + c.path + " " + c.target, got);
            break;
        }
        case SimOp::ExpectVelocity: expectVelocity(c); break;
        case SimOp::ExpectInside: {
            GameObject* o = object(c);
            if (!o) break;
            const Vec3 p = o->position();
            const double v[3] = {p.x, p.y, p.z};
            bool ok = true;
            for (int k = 0; k < 3; ++k)
                if (!std::isfinite(v[k]) || v[k] < c.nums[size_t(k)] || v[k] > c.nums[size_t(k + 3)]) ok = false;
            if (!ok)
                expectFailed(c, "position of " + c.path + " inside (" + num(c.nums[0]) + ", " + num(c.nums[1]) + ", " +
                                    num(c.nums[2]) + ") – (" + num(c.nums[3]) + ", " + num(c.nums[4]) + ", " +
                                    num(c.nums[5]) + ")",
                             vec3Text(p));
            break;
        }
        case SimOp::ExpectAudio: expectAudio(c); break;
        case SimOp::ExpectFlushes: {
            const long long got = e.prefs().flushCount() - flushesAtStart_;
            if (got != c.count) expectFailed(c, std::to_string(c.count) + " store flushes", std::to_string(got));
            break;
        }
        case SimOp::Print: print(c); break;
        case SimOp::Dump: dump(c); break;
        case SimOp::Screenshot: {
            if (!simHooks().screenshot) {
                lineFailed(c, "screenshot needs the window build", 2);
                break;
            }
            std::string problem;
            if (!simHooks().screenshot(e, c.text, problem)) lineFailed(c, "screenshot " + c.text + ": " + problem, 2);
            break;
        }
    }
}

int runSimText(const std::string& text, const std::string& scriptName, const SimConfig& config, std::ostream& out,
               std::ostream& err) {
    std::vector<std::string> problems;
    SimScript script = parseSimScript(text, scriptName, problems);
    // The whole script is parsed before an engine is made, so a bad last line keeps the first from
    // running, and all problems are listed together.
    if (!problems.empty()) {
        for (auto& p : problems) err << p << "\n";
        return 2;
    }
    // Making a runner resets the engine's class-wide state, so runs in one process have to follow
    // one another and not overlap.
    SimRunner runner(config, out, err);
    return runner.run(script);
}

int runSimFile(const std::string& path, const SimConfig& config, std::ostream& out, std::ostream& err) {
    std::string text, problem;
    if (!readInputFile(path, &text, &problem)) {
        err << path << ": cannot read the script (" << problem << ")\n";
        return 2;
    }
    return runSimText(text, path, config, out, err);
}

}  // namespace rk::app
