// The rockyard command line: a table of subcommands. Each subcommand
// registers itself (or replaces a built-in one) from a static initialiser
// in its own file under src/app/:
//
//     static const bool registered = rk::app::registerSubcommand(
//         {"autoplay", "autoplay --level N [--prefs FILE] [--max-game-seconds S]",
//          [](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) { ... }});
//
// Exit code 2 is a bad flag; say what was wrong on `err`.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rk::app {

using SubcommandFn =
    std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;

struct Subcommand {
    std::string name;
    std::string usage;  // one line for the help text, without "rockyard "
    SubcommandFn run;   // gets the words after the subcommand's name
};

// Adds a subcommand or replaces the one of that name. Returns true, so that
// it can initialise a static.
bool registerSubcommand(Subcommand s);
const Subcommand* findSubcommand(const std::string& name);
std::vector<const Subcommand*> allSubcommands();

// `args` without the program name. No words, or a first word starting with
// "--", runs `play`.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// ---- Flag parsing shared by the subcommands ---------------------------------

// Reads "--name VALUE" and "--name=VALUE" flags and plain words. A flag not
// declared, a missing value or an unparsable number gives a message and
// makes ok() false.
class FlagReader {
public:
    FlagReader(std::string command, const std::vector<std::string>& args) : command_(std::move(command)), args_(args) {}
    // Declare, then parse().
    FlagReader& flag(const std::string& name, bool* set);
    FlagReader& value(const std::string& name, std::string* out, bool repeatable = false,
                      std::vector<std::string>* all = nullptr);
    FlagReader& integer(const std::string& name, std::optional<long long>* out, long long min);
    FlagReader& number(const std::string& name, std::optional<double>* out, double min,
                       double max = std::numeric_limits<double>::max());
    bool parse(std::vector<std::string>& positional, std::ostream& err);

private:
    struct Decl {
        std::string name;
        enum Kind { Flag, Value, Int, Num } kind;
        bool* flag = nullptr;
        std::string* text = nullptr;
        std::vector<std::string>* all = nullptr;
        std::optional<long long>* i = nullptr;
        std::optional<double>* d = nullptr;
        double min = 0;
        double max = 0;
    };
    std::string command_;
    std::vector<std::string> args_;
    std::vector<Decl> decls_;
};

}  // namespace rk::app

// The program's entry point; main() only calls it.
int rockyardMain(int argc, char** argv);
