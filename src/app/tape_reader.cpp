#include "app/tape_reader.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace rk::app {

namespace {

constexpr const char* kHeader = "rockyard-input 1";

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Everything after the first `skip` words, as written (names may hold spaces).
std::string rest(const std::string& line, int skip) {
    size_t i = 0;
    for (int k = 0; k < skip; ++k) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    size_t end = line.size();
    while (end > i && line[end - 1] == ' ') --end;
    return line.substr(i, end - i);
}

bool decimalInt(const std::string& w, long long lo, long long hi, long long* v) {
    size_t i = w[0] == '-' ? 1 : 0;
    if (i == w.size() || w.size() > 20) return false;
    for (size_t k = i; k < w.size(); ++k)
        if (w[k] < '0' || w[k] > '9') return false;
    errno = 0;
    const long long n = std::strtoll(w.c_str(), nullptr, 10);
    if (errno != 0 || n < lo || n > hi) return false;
    *v = n;
    return true;
}

// A plain decimal number as the recorder writes it ("%.9g"/"%.17g"): no hex,
// no "inf" or "nan", no leading "+", the whole word read.
bool decimalReal(const std::string& w, double* v) {
    for (char c : w)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(w.c_str(), &end);
    if (w.empty() || end != w.c_str() + w.size() || errno == ERANGE || !std::isfinite(d)) return false;
    *v = d;
    return true;
}

bool floatValue(const std::string& w, float* v) {
    double d;
    if (!decimalReal(w, &d) || std::fabs(d) > double(FLT_MAX)) return false;
    *v = static_cast<float>(d);
    return true;
}

}  // namespace

bool readTape(const std::string& text, std::vector<TapeEntry>* entries, std::string* problem) {
    entries->clear();
    int n = 0;
    auto bad = [&](const std::string& what) {
        *problem = std::to_string(n < 1 ? 1 : n) + ": " + what;
        entries->clear();
        return false;
    };
    if (text.empty()) return bad("the tape is empty (expected \"" + std::string(kHeader) + "\")");
    bool loaded = false, framed = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++n;
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7f) return bad("a control character in the line");
        if (n == 1) {
            if (line != kHeader) return bad("not an input tape (expected \"" + std::string(kHeader) + "\")");
            continue;
        }
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        TapeEntry e{};
        e.line = n;
        const std::string& cmd = w[0];
        auto count = [&](size_t want, const std::string& form) {
            if (w.size() == want) return true;
            bad((w.size() < want ? "too few words; " : "extra words; ") + form);
            return false;
        };
        if (cmd == "frame") {
            if (!count(2, "expected frame DELTA")) return false;
            if (!decimalReal(w[1], &e.delta) || e.delta < 0 || e.delta > 10)
                return bad("frame needs a delta from 0 to 10 s, not \"" + w[1] + "\"");
            e.kind = TapeEntry::Kind::Frame;
            framed = true;
        } else if (cmd == "load") {
            e.name = rest(line, 1);
            if (e.name.empty()) return bad("load needs a scene name");
            e.kind = TapeEntry::Kind::Load;
            loaded = true;
        } else if (cmd == "pref") {
            if (!count(4, "expected pref int|float KEY VALUE")) return false;
            if (loaded) return bad("pref lines come before the first load");
            e.name = w[2];
            if (w[1] == "int") {
                long long v;
                if (!decimalInt(w[3], INT_MIN, INT_MAX, &v))
                    return bad("pref int needs a whole number within int range, not \"" + w[3] + "\"");
                e.id = static_cast<int>(v);
                e.kind = TapeEntry::Kind::PrefInt;
            } else if (w[1] == "float") {
                if (!floatValue(w[3], &e.x)) return bad("pref float needs a finite number within float range, not \"" + w[3] + "\"");
                e.kind = TapeEntry::Kind::PrefFloat;
            } else {
                return bad("pref needs int or float, not \"" + w[1] + "\"");
            }
        } else if (cmd == "touch") {
            if (!count(5, "expected touch begin|move|end|cancel ID X Y")) return false;
            e.verb = w[1];
            if (e.verb != "begin" && e.verb != "move" && e.verb != "end" && e.verb != "cancel")
                return bad("unknown touch phase \"" + e.verb + "\"");
            long long id;
            if (!decimalInt(w[2], 0, INT_MAX, &id)) return bad("touch needs an ID from 0 up, not \"" + w[2] + "\"");
            e.id = static_cast<int>(id);
            if (!floatValue(w[3], &e.x) || !floatValue(w[4], &e.y)) return bad("touch needs a finite X and Y");
            e.kind = TapeEntry::Kind::Touch;
        } else if (cmd == "key") {
            if (!count(3, "expected key down|up NAME")) return false;
            e.verb = w[1];
            if (e.verb != "down" && e.verb != "up") return bad("key needs down or up, not \"" + e.verb + "\"");
            e.name = w[2];
            e.kind = TapeEntry::Kind::Key;
        } else if (cmd == "joy") {
            if (!count(3, "expected joy NAME VALUE")) return false;
            e.name = w[1];
            if (!floatValue(w[2], &e.x)) return bad("joy needs a finite value, not \"" + w[2] + "\"");
            e.kind = TapeEntry::Kind::Joy;
        } else if (cmd == "pointer" && w.size() == 2) {
            if (w[1] != "desktop") return bad("expected pointer desktop or pointer down|move|up X Y");
            if (loaded) return bad("pointer desktop comes before the first load");
            e.kind = TapeEntry::Kind::DesktopPointer;
        } else if (cmd == "pointer") {
            if (!count(4, "expected pointer down|move|up X Y")) return false;
            e.verb = w[1];
            if (e.verb != "down" && e.verb != "move" && e.verb != "up")
                return bad("pointer needs down, move or up, not \"" + e.verb + "\"");
            if (!floatValue(w[2], &e.x) || !floatValue(w[3], &e.y)) return bad("pointer needs a finite X and Y");
            e.kind = TapeEntry::Kind::Pointer;
        } else if (cmd == "bindings") {
            if (!count(2, "expected bindings game")) return false;
            if (w[1] != "game") return bad("the only bindings are \"game\", not \"" + w[1] + "\"");
            if (loaded) return bad("bindings come before the first load");
            e.kind = TapeEntry::Kind::GameBindings;
        } else if (cmd == "screen") {
            if (!count(3, "expected screen WIDTH HEIGHT")) return false;
            if (!floatValue(w[1], &e.x) || !floatValue(w[2], &e.y) || e.x < 1 || e.y < 1 || e.x > 100000 || e.y > 100000)
                return bad("screen needs a width and height from 1 to 100000");
            e.kind = TapeEntry::Kind::Screen;
        } else if (cmd == "mouse") {
            if (!count(3, "expected mouse DX DY")) return false;
            if (!floatValue(w[1], &e.x) || !floatValue(w[2], &e.y)) return bad("mouse needs a finite DX and DY");
            e.kind = TapeEntry::Kind::Mouse;
        } else if (cmd == "scroll") {
            if (!count(2, "expected scroll NOTCHES")) return false;
            if (!floatValue(w[1], &e.x)) return bad("scroll needs a finite number of notches");
            e.kind = TapeEntry::Kind::Scroll;
        } else if (cmd == "ui") {
            if (w.size() < 3) return bad("too few words; expected ui down|up|press /PATH");
            e.verb = w[1];
            if (e.verb != "down" && e.verb != "up" && e.verb != "press")
                return bad("ui needs down, up or press, not \"" + e.verb + "\"");
            e.name = rest(line, 2);
            if (e.name[0] != '/') return bad("ui needs an object path starting with /, not \"" + e.name + "\"");
            e.kind = TapeEntry::Kind::Ui;
        } else {
            return bad("unknown entry \"" + cmd + "\"");
        }
        entries->push_back(std::move(e));
    }
    if (n == 1 || !framed) return bad("the tape has no frame lines, so there is nothing to replay");
    return true;
}

}  // namespace rk::app
