#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

#include "app/commands.h"
#include "platform/scene/name_hints.h"

namespace rk::app {

namespace {

// Being a local static, the map is created on first use, so registration also works from another
// source file's static initialiser, whatever the order.
std::map<std::string, Subcommand>& registered() {
    static std::map<std::string, Subcommand> r;
    return r;
}

// Returns 2, the same code as an unknown command.
int notYet(const std::string& name, std::ostream& err) {
    err << "rockyard " << name << ": not available yet in this build\n";
    return 2;
}

// The built-in table; a registered subcommand of the same name wins.
const std::map<std::string, Subcommand>& builtins() {
    static const std::map<std::string, Subcommand> b = {
        {"play", {"play", "play [--desktop-pointer] [--quit-after-frames N] [--render-scale S] [--slow-motion F] [--uncapped] [--fps] [--dump-on-exit FILE] [--prefs FILE] [--headless] [--record TAPE] [--replay TAPE]", playCommand}},
        {"sim", {"sim", "sim SCRIPT [--prefs FILE] [--scenes DIR] [--echo-log]", simCommand}},
        {"components", {"components", "components", componentsCommand}},
        {"operations", {"operations", "operations", operationsCommand}},
        {"check", {"check", "check [--scenes DIR] [FILE…]", checkCommand}},
        {"autoplay", {"autoplay", "autoplay --level N [--prefs FILE] [--max-game-seconds S]",
                      [](const std::vector<std::string>&, std::ostream&, std::ostream& err) { return notYet("autoplay", err); }}},
    };
    return b;
}

void usage(std::ostream& os) {
    os << "usage:\n";
    for (auto* s : allSubcommands()) os << "  rockyard " << s->usage << "\n";
    os << "  rockyard help\n";
}

}  // namespace

// Registering a name again replaces the earlier entry. The constant result lets a call initialise
// a static variable.
bool registerSubcommand(Subcommand s) {
    std::string name = s.name;
    registered()[name] = std::move(s);
    return true;
}

// The pointer leads into one of the two static maps and stays valid when other names are added, as
// map nodes do not move.
const Subcommand* findSubcommand(const std::string& name) {
    if (auto it = registered().find(name); it != registered().end()) return &it->second;
    if (auto it = builtins().find(name); it != builtins().end()) return &it->second;
    return nullptr;
}

std::vector<const Subcommand*> allSubcommands() {
    std::map<std::string, const Subcommand*> all;
    for (auto& [n, s] : builtins()) all[n] = &s;
    // Second, so that a registered command overwrites the built-in of the same name. The map also
    // sorts the usage list by name: autoplay, check, components, play, sim.
    for (auto& [n, s] : registered()) all[n] = &s;
    std::vector<const Subcommand*> out;
    for (auto& [n, s] : all) out.push_back(s);
    return out;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || (args[0].size() > 2 && args[0].rfind("--", 0) == 0 && args[0] != "--help"))
        return findSubcommand("play")->run(args, out, err);
    const std::string& name = args[0];
    if (name == "help" || name == "--help" || name == "-h") {
        usage(out);
        return 0;
    }
    const Subcommand* s = findSubcommand(name);
    if (!s) {
        std::vector<std::string> names{"help"};
        for (auto* sub : allSubcommands()) names.push_back(sub->name);
        err << "rockyard: unknown command \"" << name << "\"" << didYouMean(name, names) << "\n";
        usage(err);
        return 2;
    }
    return s->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
}

// ---- FlagReader -------------------------------------------------------------

FlagReader& FlagReader::flag(const std::string& name, bool* set) {
    // Only the pointer is kept here and parse() writes through it, so the destination must outlive
    // that call. The same holds for the other declarations.
    Decl d{name, Decl::Flag};
    d.flag = set;
    decls_.push_back(d);
    return *this;
}

FlagReader& FlagReader::value(const std::string& name, std::string* out, bool repeatable, std::vector<std::string>* all) {
    Decl d{name, Decl::Value};
    d.text = out;
    // For a repeatable flag, each value is appended to the list while the single string keeps the
    // last one, so `out` is needed in both cases.
    d.all = repeatable ? all : nullptr;
    decls_.push_back(d);
    return *this;
}

FlagReader& FlagReader::integer(const std::string& name, std::optional<long long>* out, long long min) {
    Decl d{name, Decl::Int};
    d.i = out;
    // Stored as double to share one field with number(); whole numbers up to 2^53 survive this
    // exactly.
    d.min = double(min);
    decls_.push_back(d);
    return *this;
}

FlagReader& FlagReader::number(const std::string& name, std::optional<double>* out, double min, double max) {
    Decl d{name, Decl::Num};
    d.d = out;
    d.min = min;
    d.max = max;
    decls_.push_back(d);
    return *this;
}

bool FlagReader::parse(std::vector<std::string>& positional, std::ostream& err) {
    const std::string who = "rockyard " + command_ + ": ";
    for (size_t i = 0; i < args_.size(); ++i) {
        const std::string& a = args_[i];
        if (a.size() < 2 || a.rfind("--", 0) != 0) {
            positional.push_back(a);
            continue;
        }
        std::string name = a, inlineValue;
        bool hasInline = false;
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
            hasInline = true;
        }
        auto d = std::find_if(decls_.begin(), decls_.end(), [&](const Decl& x) { return x.name == name; });
        if (d == decls_.end()) {
            std::vector<std::string> known;
            for (auto& x : decls_) known.push_back(x.name);
            err << who << "unknown flag " << name << didYouMean(name, known) << "\n";
            return false;
        }
        if (d->kind == Decl::Flag) {
            if (hasInline) {
                err << who << name << " takes no value\n";
                return false;
            }
            *d->flag = true;
            continue;
        }
        std::string v;
        if (hasInline) {
            v = inlineValue;
        } else if (i + 1 < args_.size()) {
            v = args_[++i];
        } else {
            err << who << name << " needs a value\n";
            return false;
        }
        if (d->kind == Decl::Value) {
            if (v.empty()) {
                err << who << name << " needs a value\n";
                return false;
            }
            if (d->all) d->all->push_back(v);
            *d->text = v;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        // Numbers are read whole and as written: strto* would skip leading
        // blanks and take "+5" or "0x5" where a trailing blank is refused.
        const bool plain = !v.empty() && (std::isdigit((unsigned char)v[0]) || v[0] == '-' || v[0] == '.') &&
                           v.find_first_of("xX") == std::string::npos;
        if (d->kind == Decl::Int) {
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (!plain || *end || errno == ERANGE || double(n) < d->min) {
                err << who << name << " needs a whole number of at least " << (long long)d->min << ", found \"" << v << "\"\n";
                return false;
            }
            *d->i = n;
        } else {
            double n = std::strtod(v.c_str(), &end);
            if (!plain || *end || !std::isfinite(n) || n < d->min || n > d->max) {
                err << who << name << " needs a number of at least " << d->min;
                if (d->max < std::numeric_limits<double>::max()) err << " and at most " << d->max;
                err << ", found \"" << v << "\"\n";
                return false;
            }
            *d->d = n;
        }
    }
    return true;
}

}  // namespace rk::app

int rockyardMain(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // Line-buffered output, so that a parent reading our stdout sees each
    // line as it is written.
    std::cout.setf(std::ios::unitbuf);
    return rk::app::runCli(args, std::cout, std::cerr);
}
