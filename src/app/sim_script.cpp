#include "app/sim_script.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "app/shared_table.h"
#include "platform/scene/name_hints.h"
#include "platform/scene/registry.h"

namespace rk::app {

// Scans once from left to right, one word per turn of the outer loop. On failure `words` still
// holds the words found before the bad one, so callers should look at the result first. `problem`
// is written only on failure.
bool splitSimLine(const std::string& line, std::vector<SimWord>& words, std::string& problem) {
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    // Carriage return counts as a blank, so a script with CRLF line ends does not get a stray
    // character on its last word.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        // Also reached when a bare word ran into a #: for `load Test#x` the word loop stops at the
        // #, "Test" is stored, and the next turn ends the line here.
        if (i >= n || line[i] == '#') break;
        SimWord w;
        if (line[i] == '"') {
            // Kept with the word because later steps treat quoted words differently, and because
            // an empty quoted word "" is a real word with empty text.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character has nothing to escape, and the quote
                    // cannot be closed any more either.
                    if (i + 1 >= n) {
                        problem = "unterminated quote";
                        return false;
                    }
                    char e = line[i + 1];
                    if (e != '"' && e != '\\') {
                        problem = std::string("unknown escape \\") + e + " inside quotes (only \\\" and \\\\)";
                        return false;
                    }
                    // Only the escaped character is stored, and both characters are skipped, so an
                    // escaped quote never reaches the closing test above.
                    w.text += e;
                    i += 2;
                    continue;
                }
                w.text += c;
                ++i;
            }
            if (!closed) {
                problem = "unterminated quote";
                return false;
            }
            // Refuses `"a"b`, which would otherwise fall apart into two words without a blank
            // between them. A # straight after the quote is fine and starts a comment.
            if (i < n && !blank(line[i]) && line[i] != '#') {
                problem = "a closing quote must be followed by a blank";
                return false;
            }
        } else {
            while (i < n && !blank(line[i]) && line[i] != '#') {
                // A bare word cannot turn into a quoted one halfway, so `ab"c d"` is an error. A
                // backslash has no special meaning in a bare word and is stored as it stands.
                if (line[i] == '"') {
                    problem = "a quote inside a word (quote the whole word)";
                    return false;
                }
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

namespace {

// Plain decimal numbers only: no hex, no inf or nan words.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t ed = 0;
        while (i < s.size() && std::isdigit((unsigned char)s[i])) ++i, ++ed;
        if (ed == 0) return false;
    }
    if (i != s.size()) return false;
    errno = 0;
    out = std::strtod(s.c_str(), nullptr);
    // Scripts feed floats: a number no float can hold would turn into an
    // infinity somewhere far from the line that wrote it.
    return errno != ERANGE && std::isfinite(out) && std::fabs(out) <= double(FLT_MAX);
}

// Accepts an optional sign and decimal digits, and only values that fit 32 bits, although the
// result is a long long.
bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // At most ten digits, not counting the sign, so strtoll cannot overflow; the 32-bit test at
    // the end then decides. 2147483648 has ten digits and passes here but fails there. Leading
    // zeros count as digits too.
    if (i == s.size() || s.size() - i > 10) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit((unsigned char)s[k])) return false;
    out = std::strtoll(s.c_str(), nullptr, 10);
    return out >= INT32_MIN && out <= INT32_MAX;
}

struct Parse {
    std::vector<SimWord> w;  // the line, command word first
    SimCommand& c;
    std::string problem;
    std::string usage;

    bool fail(const std::string& p) {
        // The first problem wins, since a later one may only be a consequence of it.
        if (problem.empty()) problem = p;
        return false;
    }
    // Relies on the command word staying in `w`; with an empty list the subtraction would wrap
    // around to a huge count.
    size_t argc() const { return w.size() - 1; }
    // Index 0 is the word after the command word. There is no bounds check, so count() or a test
    // of argc() has to come before it.
    const std::string& arg(size_t i) const { return w[i + 1].text; }

    // Takes a trailing ~TOL off the words.
    bool takeTolerance() {
        // No tolerance is not an error: `tol` stays unset and the words stay as they are. The size
        // test keeps the command word from being taken.
        if (w.size() < 2 || w.back().quoted || w.back().text.empty() || w.back().text[0] != '~') return true;
        double t;
        if (!parseNumber(w.back().text.substr(1), t) || t < 0)
            return fail("bad tolerance \"" + w.back().text + "\" (~ and a number >= 0)");
        c.tol = t;
        // Removing the word lets count() see the same number of words with or without a tolerance,
        // which is why handlers call this before count(). `expect pref k 1 ~0.1` has three
        // arguments before and two after.
        w.pop_back();
        return true;
    }
    bool count(size_t lo, size_t hi) {
        if (argc() < lo || argc() > hi) return fail("wrong number of words; usage: " + usage);
        return true;
    }
    bool count(size_t n) { return count(n, n); }

    bool number(size_t i, const char* what) {
        double v;
        if (!parseNumber(arg(i), v)) return fail("\"" + arg(i) + "\" is not a number (" + what + ")");
        c.nums.push_back(v);
        return true;
    }
    bool integer(size_t i, const char* what, long long lo = INT32_MIN) {
        long long v;
        if (!parseInt(arg(i), v)) return fail("\"" + arg(i) + "\" is not an integer (" + what + ")");
        if (v < lo) return fail(std::string(what) + " must be at least " + std::to_string(lo));
        c.count = v;
        return true;
    }
    bool boolean(size_t i, const char* yes, const char* no) {
        if (arg(i) == yes) c.flag = true;
        else if (arg(i) == no) c.flag = false;
        else return fail("expected " + std::string(yes) + " or " + no + ", found \"" + arg(i) + "\"");
        return true;
    }
    bool path(size_t i) {
        const std::string& p = arg(i);
        if (p.empty() || p[0] != '/') return fail("a PATH starts with / (found \"" + p + "\")");
        if (p.size() == 1 || p.back() == '/' || p.find("//") != std::string::npos)
            return fail("empty name in PATH \"" + p + "\"");
        c.path = p;
        return true;
    }
    // Type.member, with the type registered; returns the type.
    const TypeInfo* typeMember(size_t i) {
        const std::string& s = arg(i);
        auto dot = s.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) {
            fail("expected Type.name, found \"" + s + "\"");
            return nullptr;
        }
        c.type = s.substr(0, dot);
        c.member = s.substr(dot + 1);
        return knownType(c.type);
    }
    const TypeInfo* knownType(const std::string& name) {
        const TypeInfo* t = Registry::instance().find(name);
        if (!t) fail("unknown component type \"" + name + "\"" + didYouMean(name, Registry::instance().names()));
        return t;
    }
    // Type.field; with `orState`, a run-time state reading too.
    bool field(size_t i, bool orState = false) {
        const TypeInfo* t = typeMember(i);
        if (!t) return false;
        if (t->field(c.member)) return true;
        if (t->stateEntry(c.member)) {
            if (orState) {
                c.isState = true;
                return true;
            }
            return fail(c.type + "." + c.member + " is run-time state, which is read-only (set takes a configurable field)");
        }
        std::vector<std::string> names = t->fieldNames();
        if (orState)
            for (auto& n : t->stateNames()) names.push_back(n);
        return fail(c.type + " has no configurable field " + std::string(orState ? "or state " : "") + "\"" + c.member +
                    "\"" + didYouMean(c.member, names));
    }
    bool sharedMember(size_t i) {
        const SharedMember* m = findSharedMember(arg(i));
        if (!m) return fail("the shared record has no member \"" + arg(i) + "\"" + didYouMean(arg(i), sharedMemberNames()));
        c.member = arg(i);
        return true;
    }
    // A PATH or "/" (the scene root), as a parent.
    bool parentPath(size_t i) {
        if (arg(i) == "/") {
            c.target = "/";
            return true;
        }
        std::string keep = c.path;
        if (!path(i)) return false;
        c.target = c.path;
        c.path = keep;
        return true;
    }
    bool numbers(size_t from, size_t n, const char* const* names) {
        for (size_t k = 0; k < n; ++k)
            if (!number(from + k, names[k])) return false;
        return true;
    }
    void text(size_t i) {
        c.text = arg(i);
        c.hasText = true;
    }
};

using Handler = std::function<bool(Parse&)>;
// `op` is only the starting value: handlers whose second word picks a variant, such as pref, axis
// and key, replace it in the command.
struct Entry {
    SimOp op;
    const char* usage;
    Handler parse;
};

// Checks the optional ARG of `call` against the kind the operation declares. The converted number
// is thrown away and the word itself is kept as text, so whoever runs the command has to convert
// it again.
bool callArg(Parse& p, const OpInfo& op) {
    using K = ActionArg::Kind;
    // PATH and Type.operation are the first two arguments, so a third one is ARG. The handler has
    // already limited the count to two or three.
    const bool given = p.argc() == 3;
    if (op.arg == K::None) {
        if (given) return p.fail(p.c.type + "." + p.c.member + " takes no argument");
        return true;
    }
    if (!given) return p.fail(p.c.type + "." + p.c.member + " needs an argument");
    double d;
    long long n;
    const std::string& a = p.arg(2);
    switch (op.arg) {
        case K::Int:
            if (!parseInt(a, n)) return p.fail("\"" + a + "\" is not an integer (" + p.c.type + "." + p.c.member + " takes one)");
            break;
        case K::Float:
            if (!parseNumber(a, d)) return p.fail("\"" + a + "\" is not a number (" + p.c.type + "." + p.c.member + " takes one)");
            break;
        case K::Bool:
            if (a != "true" && a != "false") return p.fail("expected true or false, found \"" + a + "\"");
            break;
        case K::Object:
        case K::Component:
            // A looser test than path(): only the leading slash is checked, and `path` is not
            // touched because it already holds the target of the call.
            if (a.empty() || a[0] != '/') return p.fail("\"" + a + "\" is not an object PATH");
            break;
        // Any other kind takes every word, the empty one included.
        default:
            break;
    }
    p.text(2);
    return true;
}

const std::map<std::string, Entry>& commands() {
    static const std::map<std::string, Entry> table = {
        {"load", {SimOp::Load, "load NAME", [](Parse& p) { return p.count(1) && (p.text(0), true); }}},
        {"load-file", {SimOp::LoadFile, "load-file FILE", [](Parse& p) { return p.count(1) && (p.text(0), true); }}},
        {"screen", {SimOp::Screen, "screen W H", [](Parse& p) {
             if (!p.count(2) || !p.number(0, "W") || !p.number(1, "H")) return false;
             if (p.c.nums[0] <= 0 || p.c.nums[1] <= 0) return p.fail("the screen size must be positive");
             return true;
         }}},
        {"platform", {SimOp::Platform, "platform phone|other",
                      [](Parse& p) { return p.count(1) && p.boolean(0, "phone", "other"); }}},
        {"pref", {SimOp::PrefSet, "pref set KEY INT | pref setf KEY FLOAT | pref clear", [](Parse& p) {
             if (p.argc() < 1) return p.count(1);
             const std::string& k = p.arg(0);
             if (k == "clear") {
                 p.c.op = SimOp::PrefClear;
                 return p.count(1);
             }
             if (k != "set" && k != "setf") return p.fail("expected set, setf or clear after pref, found \"" + k + "\"");
             if (!p.count(3)) return false;
             p.c.member = p.arg(1);
             if (k == "set") return p.integer(2, "INT");
             p.c.op = SimOp::PrefSetF;
             return p.number(2, "FLOAT");
         }}},
        {"frames", {SimOp::Frames, "frames N [dt SECONDS]", [](Parse& p) {
             if (p.argc() != 1 && p.argc() != 3) return p.count(1);
             if (!p.integer(0, "N", 0)) return false;
             if (p.argc() == 3) {
                 if (p.arg(1) != "dt") return p.fail("expected dt after N, found \"" + p.arg(1) + "\"");
                 double d;
                 if (!parseNumber(p.arg(2), d)) return p.fail("\"" + p.arg(2) + "\" is not a number (dt)");
                 if (d < 0) return p.fail("dt must not be negative");
                 p.c.dt = d;
             }
             return true;
         }}},
        {"steps", {SimOp::Steps, "steps N", [](Parse& p) { return p.count(1) && p.integer(0, "N", 0); }}},
        {"wait", {SimOp::Wait, "wait SECONDS", [](Parse& p) {
             if (!p.count(1) || !p.number(0, "SECONDS")) return false;
             if (p.c.nums[0] < 0) return p.fail("SECONDS must not be negative");
             return true;
         }}},
        {"axis", {SimOp::AxisJoy, "axis joy|engine NAME VALUE", [](Parse& p) {
             if (!p.count(3)) return false;
             if (p.arg(0) == "engine") p.c.op = SimOp::AxisEngine;
             else if (p.arg(0) != "joy") return p.fail("expected joy or engine after axis, found \"" + p.arg(0) + "\"");
             p.c.member = p.arg(1);
             return p.number(2, "VALUE");
         }}},
        {"key", {SimOp::KeyDown, "key down|up NAME", [](Parse& p) {
             if (!p.count(2)) return false;
             if (p.arg(0) == "up") p.c.op = SimOp::KeyUp;
             else if (p.arg(0) != "down") return p.fail("expected down or up after key, found \"" + p.arg(0) + "\"");
             p.text(1);
             return true;
         }}},
        {"touch", {SimOp::Touch, "touch begin|move|end|cancel ID X Y", [](Parse& p) {
             if (!p.count(4)) return false;
             const std::string& ph = p.arg(0);
             if (ph != "begin" && ph != "move" && ph != "end" && ph != "cancel")
                 return p.fail("expected begin, move, end or cancel after touch, found \"" + ph + "\"");
             p.text(0);
             return p.integer(1, "ID", 0) && p.number(2, "X") && p.number(3, "Y");
         }}},
        {"press", {SimOp::Press, "press PATH", [](Parse& p) { return p.count(1) && p.path(0); }}},
        {"down", {SimOp::Down, "down PATH", [](Parse& p) { return p.count(1) && p.path(0); }}},
        {"up", {SimOp::Up, "up PATH", [](Parse& p) { return p.count(1) && p.path(0); }}},
        {"call", {SimOp::Call, "call PATH Type.operation [ARG]", [](Parse& p) {
             if (!p.count(2, 3) || !p.path(0)) return false;
             const TypeInfo* t = p.typeMember(1);
             if (!t) return false;
             const OpInfo* op = t->op(p.c.member);
             if (!op)
                 return p.fail(p.c.type + " has no operation \"" + p.c.member + "\"" + didYouMean(p.c.member, t->opNames()));
             return callArg(p, *op);
         }}},
        {"set", {SimOp::Set, "set PATH Type.field VALUE", [](Parse& p) {
             if (!p.count(3) || !p.path(0) || !p.field(1)) return false;
             p.text(2);
             return true;
         }}},
        {"activate", {SimOp::Activate, "activate PATH true|false",
                      [](Parse& p) { return p.count(2) && p.path(0) && p.boolean(1, "true", "false"); }}},
        {"focus", {SimOp::Focus, "focus yes|no", [](Parse& p) { return p.count(1) && p.boolean(0, "yes", "no"); }}},
        {"pause", {SimOp::Pause, "pause yes|no", [](Parse& p) { return p.count(1) && p.boolean(0, "yes", "no"); }}},
        {"shared", {SimOp::SharedSet, "shared set MEMBER VALUE", [](Parse& p) {
             if (!p.count(3)) return false;
             if (p.arg(0) != "set") return p.fail("expected set after shared, found \"" + p.arg(0) + "\"");
             if (!p.sharedMember(1)) return false;
             p.text(2);
             return findSharedMember(p.c.member)->isText || p.integer(2, "VALUE");
         }}},
        {"timescale", {SimOp::Timescale, "timescale VALUE", [](Parse& p) {
             if (!p.count(1) || !p.number(0, "VALUE")) return false;
             if (p.c.nums[0] < 0) return p.fail("the time scale must not be negative");
             return true;
         }}},
        {"move", {SimOp::Move, "move PATH X Y Z", [](Parse& p) {
             static const char* const xyz[] = {"X", "Y", "Z"};
             return p.count(4) && p.path(0) && p.numbers(1, 3, xyz);
         }}},
        {"turn", {SimOp::Turn, "turn PATH X Y Z", [](Parse& p) {
             static const char* const xyz[] = {"X", "Y", "Z"};
             return p.count(4) && p.path(0) && p.numbers(1, 3, xyz);
         }}},
        {"reparent", {SimOp::Reparent, "reparent PATH NEWPARENT|/",
                      [](Parse& p) { return p.count(2) && p.path(0) && p.parentPath(1); }}},
        {"enable", {SimOp::Enable, "enable PATH Type true|false", [](Parse& p) {
             if (!p.count(3) || !p.path(0) || !p.knownType(p.arg(1))) return false;
             p.c.type = p.arg(1);
             return p.boolean(2, "true", "false");
         }}},
        {"print", {SimOp::Print, "print PATH [Type.field]", [](Parse& p) {
             if (!p.count(1, 2) || !p.path(0)) return false;
             return p.argc() == 1 || p.field(1, true);
         }}},
        {"dump", {SimOp::Dump, "dump [FILE]", [](Parse& p) {
             if (!p.count(0, 1)) return false;
             if (p.argc() == 1) p.text(0);
             return true;
         }}},
        {"screenshot", {SimOp::Screenshot, "screenshot FILE", [](Parse& p) { return p.count(1) && (p.text(0), true); }}},
    };
    return table;
}

// `expect KIND …`, with the kind word removed from the words.
const std::map<std::string, Entry>& expectations() {
    auto transform = [](Parse& p) {
        if (!p.takeTolerance() || !p.count(4) || !p.path(0)) return false;
        return p.number(1, "X") && p.number(2, "Y") && p.number(3, "Z");
    };
    auto stream = [](Parse& p) { return p.count(1) && (p.text(0), true); };
    static const std::map<std::string, Entry> table = {
        {"active", {SimOp::ExpectActive, "expect active PATH true|false",
                    [](Parse& p) { return p.count(2) && p.path(0) && p.boolean(1, "true", "false"); }}},
        {"own", {SimOp::ExpectOwn, "expect own PATH true|false",
                 [](Parse& p) { return p.count(2) && p.path(0) && p.boolean(1, "true", "false"); }}},
        {"field", {SimOp::ExpectField, "expect field PATH Type.field [OP] VALUE [~TOL]", [](Parse& p) {
             if (!p.takeTolerance() || !p.count(3, 4) || !p.path(0) || !p.field(1, true)) return false;
             if (p.argc() == 4) {
                 static const char* ops[] = {"<", "<=", ">", ">=", "!="};
                 const std::string& op = p.arg(2);
                 if (std::find(std::begin(ops), std::end(ops), op) == std::end(ops))
                     return p.fail("expected a comparison (<, <=, >, >= or !=) before VALUE, found \"" + op + "\"");
                 // A tolerance widens an equality; an ordering has none to widen.
                 if (p.c.tol && op != "!=") return p.fail("a tolerance goes with the plain form or !=, not with " + op);
                 p.c.compare = op;
                 if (!p.number(3, "VALUE")) return false;
                 p.text(3);
                 return true;
             }
             p.text(2);
             return true;
         }}},
        {"position", {SimOp::ExpectPosition, "expect position PATH X Y Z [~TOL]", transform}},
        {"local-position", {SimOp::ExpectLocalPosition, "expect local-position PATH X Y Z [~TOL]", transform}},
        {"euler", {SimOp::ExpectEuler, "expect euler PATH X Y Z [~TOL]", transform}},
        {"local-euler", {SimOp::ExpectLocalEuler, "expect local-euler PATH X Y Z [~TOL]", transform}},
        {"shared", {SimOp::ExpectShared, "expect shared MEMBER VALUE", [](Parse& p) {
             if (!p.count(2)) return false;
             if (!p.sharedMember(0)) return false;
             p.text(1);
             return findSharedMember(p.c.member)->isText || p.integer(1, "VALUE");
         }}},
        {"pref", {SimOp::ExpectPref, "expect pref KEY VALUE [~TOL]", [](Parse& p) {
             if (!p.takeTolerance() || !p.count(2)) return false;
             p.c.member = p.arg(0);
             return p.number(1, "VALUE");
         }}},
        {"no-pref", {SimOp::ExpectNoPref, "expect no-pref KEY", [](Parse& p) {
             if (!p.count(1)) return false;
             p.c.member = p.arg(0);
             return true;
         }}},
        {"scene", {SimOp::ExpectScene, "expect scene NAME", stream}},
        {"timescale", {SimOp::ExpectTimescale, "expect timescale VALUE [~TOL]",
                       [](Parse& p) { return p.takeTolerance() && p.count(1) && p.number(0, "VALUE"); }}},
        {"volume", {SimOp::ExpectVolume, "expect volume VALUE [~TOL]",
                    [](Parse& p) { return p.takeTolerance() && p.count(1) && p.number(0, "VALUE"); }}},
        {"log", {SimOp::ExpectLog, "expect log TEXT", stream}},
        {"event", {SimOp::ExpectEvent, "expect event NAME", stream}},
        {"url", {SimOp::ExpectUrl, "expect url URL", stream}},
        {"ad", {SimOp::ExpectAd, "expect ad banner N|hide|interstitial N", [](Parse& p) {
             if (p.argc() >= 1 && p.arg(0) == "hide") {
                 if (!p.count(1)) return false;
                 p.c.text = "hide";
                 p.c.hasText = true;
                 return true;
             }
             if (!p.count(2)) return false;
             if (p.arg(0) != "banner" && p.arg(0) != "interstitial")
                 return p.fail("expected banner, hide or interstitial, found \"" + p.arg(0) + "\"");
             if (!p.integer(1, "N")) return false;
             p.c.text = p.arg(0) + " " + std::to_string(p.c.count);
             p.c.hasText = true;
             return true;
         }}},
        {"enabled", {SimOp::ExpectEnabled, "expect enabled PATH Type true|false", [](Parse& p) {
             if (!p.count(3) || !p.path(0) || !p.knownType(p.arg(1))) return false;
             p.c.type = p.arg(1);
             return p.boolean(2, "true", "false");
         }}},
        {"tag", {SimOp::ExpectTag, "expect tag PATH TAG", [](Parse& p) { return p.count(2) && p.path(0) && (p.text(1), true); }}},
        {"parent", {SimOp::ExpectParent, "expect parent PATH PARENT|/",
                    [](Parse& p) { return p.count(2) && p.path(0) && p.parentPath(1); }}},
        {"velocity", {SimOp::ExpectVelocity, "expect velocity PATH X Y Z [~TOL]", transform}},
        {"inside", {SimOp::ExpectInside, "expect inside PATH X0 Y0 Z0 X1 Y1 Z1", [](Parse& p) {
             static const char* const corners[] = {"X0", "Y0", "Z0", "X1", "Y1", "Z1"};
             if (!p.count(7) || !p.path(0) || !p.numbers(1, 6, corners)) return false;
             for (int k = 0; k < 3; ++k)
                 if (p.c.nums[size_t(k)] > p.c.nums[size_t(k + 3)])
                     return p.fail("the box's first corner must be the low one (X0 <= X1, Y0 <= Y1, Z0 <= Z1)");
             return true;
         }}},
        {"audio", {SimOp::ExpectAudio, "expect audio PATH play|delayed|stop|one-shot", [](Parse& p) {
             if (!p.count(2) || !p.path(0)) return false;
             const std::string& k = p.arg(1);
             if (k != "play" && k != "delayed" && k != "stop" && k != "one-shot")
                 return p.fail("expected play, delayed, stop or one-shot, found \"" + k + "\"");
             p.text(1);
             return true;
         }}},
        {"flushes", {SimOp::ExpectFlushes, "expect flushes N", [](Parse& p) { return p.count(1) && p.integer(0, "N", 0); }}},
        {"none", {SimOp::ExpectNone, "expect none log|ad|event|url", [](Parse& p) {
             if (!p.count(1)) return false;
             const std::string& k = p.arg(0);
             if (k != "log" && k != "ad" && k != "event" && k != "url")
                 return p.fail("expected log, ad, event or url after none, found \"" + k + "\"");
             p.text(0);
             return true;
         }}},
    };
    return table;
}

// Writes the words so that splitting the result gives the same words and quoting needs again. Runs
// of blanks shrink to one space and a trailing comment is gone.
std::string joinWords(const std::vector<SimWord>& w) {
    std::string s;
    for (auto& x : w) {
        if (!s.empty()) s += ' ';
        // A bare word with a backslash also gets quotes here: a\b is written as "a\\b". An empty
        // word needs them to be visible at all.
        bool needQuotes = x.quoted || x.text.empty() || x.text.find_first_of(" \t#\"\\") != std::string::npos;
        if (!needQuotes) {
            s += x.text;
            continue;
        }
        s += '"';
        for (char c : x.text) {
            if (c == '"' || c == '\\') s += '\\';
            s += c;
        }
        s += '"';
    }
    return s;
}

}  // namespace

SimScript parseSimScript(const std::string& text, const std::string& name, std::vector<std::string>& problems) {
    SimScript script;
    script.name = name;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<SimWord> words;
        std::string problem;
        auto report = [&](const std::string& p) { problems.push_back(name + ":" + std::to_string(lineNo) + ": " + p); };
        if (!splitSimLine(line, words, problem)) {
            report(problem);
            continue;
        }
        if (words.empty()) continue;

        SimCommand cmd;
        cmd.line = lineNo;
        cmd.source = joinWords(words);
        const std::string head = words[0].quoted ? std::string() : words[0].text;
        const Entry* entry = nullptr;
        std::vector<SimWord> rest = words;
        if (head == "expect") {
            if (words.size() < 2) {
                report("expect needs a kind (active, own, field, position, log, …)");
                continue;
            }
            auto it = expectations().find(words[1].text);
            if (it == expectations().end()) {
                std::vector<std::string> kinds;
                for (auto& [k, e] : expectations()) kinds.push_back(k);
                report("unknown expectation \"expect " + words[1].text + "\"" + didYouMean(words[1].text, kinds));
                continue;
            }
            entry = &it->second;
            rest.erase(rest.begin());  // the kind word takes the place of the command word
        } else {
            auto it = commands().find(head);
            if (it == commands().end()) {
                std::vector<std::string> names{"expect"};
                for (auto& [k, e] : commands()) names.push_back(k);
                report("unknown command \"" + words[0].text + "\"" + didYouMean(words[0].text, names));
                continue;
            }
            entry = &it->second;
        }
        cmd.op = entry->op;
        Parse p{rest, cmd, {}, entry->usage};
        if (!entry->parse(p)) {
            report(p.problem.empty() ? std::string("bad command; usage: ") + entry->usage : p.problem);
            continue;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

}  // namespace rk::app
