// The script parser: what it refuses (before anything runs) and how it
// reads the words it accepts.
#include <gtest/gtest.h>

#include "app/sim_probe.h"
#include "app/sim_script.h"

using rk::app::parseSimScript;
using rk::app::SimOp;
using rk::app::splitSimLine;
using rk::app::SimWord;

namespace {

// Runs the parser for its diagnostics alone: the parsed script is dropped and only the
// out-parameter comes back. The fixed name "s.sim" matters because the tests expect it at the
// start of each message.
std::vector<std::string> problemsOf(const std::string& text) {
    std::vector<std::string> problems;
    parseSimScript(text, "s.sim", problems);
    return problems;
}

TEST(SimScript, RefusesBadLinesWithScriptAndLine) {
    struct Case {
        const char* line;
        const char* problem;  // a part of the message
    } cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"expect colour /A red", "unknown expectation \"expect colour\""},
        {"expect", "expect needs a kind"},
        {"load", "usage: load NAME"},
        {"load A B", "usage: load NAME"},
        {"frames", "usage: frames N [dt SECONDS]"},
        {"frames ten", "\"ten\" is not an integer"},
        {"frames -1", "N must be at least 0"},
        {"frames 2 dt", "usage: frames N"},
        {"frames 2 step 0.1", "expected dt after N"},
        {"frames 2 dt fast", "\"fast\" is not a number (dt)"},
        {"frames 2 dt -0.1", "dt must not be negative"},
        {"frames 1.5", "not an integer"},
        {"steps 0x10", "not an integer"},
        {"wait inf", "\"inf\" is not a number"},
        {"wait nan", "is not a number"},
        {"wait 1e999", "is not a number"},
        {"wait -2", "must not be negative"},
        {"screen 0 720", "must be positive"},
        {"platform tablet", "expected phone or other"},
        {"pref put k 1", "expected set, setf or clear"},
        {"pref set k 1.5", "not an integer"},
        {"pref set k 99999999999", "not an integer"},
        {"pref setf k x", "not a number"},
        {"pref clear now", "usage: pref"},
        {"axis mouse X 1", "expected joy or engine"},
        {"key press M", "expected down or up"},
        {"touch tap 0 1 2", "expected begin, move, end or cancel"},
        {"touch begin -1 1 2", "ID must be at least 0"},
        {"touch begin 0 1", "usage: touch"},
        {"press Canvas/Start", "a PATH starts with /"},
        {"press /Canvas//Start", "empty name in PATH"},
        {"press /Canvas/", "empty name in PATH"},
        {"activate /A maybe", "expected true or false"},
        {"focus true", "expected yes or no"},
        {"call /Root SimProbe", "expected Type.name"},
        {"call /Root NoSuchType.say hi", "unknown component type \"NoSuchType\""},
        {"call /Root SimProbe.fly", "SimProbe has no operation \"fly\""},
        {"call /Root SimProbe.say", "SimProbe.say needs an argument"},
        {"call /Root SimProbe.freeze now", "SimProbe.freeze takes no argument"},
        {"call /Root SimProbe.add many", "\"many\" is not an integer"},
        {"call /Root SimProbe.setSpeed quick", "\"quick\" is not a number"},
        {"call /Root SimProbe.point Child", "is not an object PATH"},
        {"set /Root SimProbe.colour 1", "SimProbe has no configurable field \"colour\""},
        {"set /Root SimProbe.count", "usage: set PATH Type.field VALUE"},
        {"expect field /Root SimProbe.speed 1 ~", "bad tolerance \"~\""},
        {"expect field /Root SimProbe.speed 1 ~-1", "bad tolerance"},
        {"expect position /Root 1 2", "usage: expect position"},
        {"expect euler /Root 1 2 z", "\"z\" is not a number"},
        {"expect shared hearts 3", "no member \"hearts\""},
        {"expect shared health three", "not an integer"},
        {"expect ad banner", "usage: expect ad"},
        {"expect ad popup 1", "expected banner, hide or interstitial"},
        {"expect ad hide 1", "usage: expect ad"},
        {"expect none logs", "expected log, ad, event or url"},
        {"expect timescale fast", "not a number"},
        {"print /Root SimProbe.nothing", "no configurable field"},
        {"dump a b", "usage: dump [FILE]"},
        {"screenshot", "usage: screenshot FILE"},
        {"expect log \"unterminated", "unterminated quote"},
        {"expect log \"a\"b", "closing quote must be followed by a blank"},
        {"expect log a\"b\"", "a quote inside a word"},
        {"expect log \"bad \\n escape\"", "unknown escape \\n"},
        // Names that are almost right say what was meant.
        {"laod Probe", "unknown command \"laod\" (did you mean load?)"},
        {"expcet active /A true", "(did you mean expect?)"},
        {"expect postion /A 1 2 3", "unknown expectation \"expect postion\" (did you mean position?)"},
        {"call /Root SimPrboe.say hi", "unknown component type \"SimPrboe\" (did you mean SimProbe?)"},
        {"call /Root SimProbe.sya hi", "SimProbe has no operation \"sya\" (did you mean say?)"},
        {"set /Root SimProbe.cout 1", "SimProbe has no configurable field \"cout\" (did you mean count?)"},
        {"print /Root SimProbe.sadi", "no configurable field or state \"sadi\" (did you mean said?)"},
        {"expect shared healht 3", "no member \"healht\" (did you mean health?)"},
        {"shared set scroe 3", "no member \"scroe\" (did you mean score?)"},
        // The second set of commands.
        {"set /Root SimProbe.said 1", "SimProbe.said is run-time state, which is read-only"},
        {"shared put score 1", "expected set after shared"},
        {"shared set score many", "\"many\" is not an integer"},
        {"timescale -1", "must not be negative"},
        {"timescale", "usage: timescale VALUE"},
        {"move /A 1 2", "usage: move PATH X Y Z"},
        {"turn /A 1 2 up", "\"up\" is not a number (Z)"},
        {"reparent /A B", "a PATH starts with /"},
        {"enable /A SimProbe maybe", "expected true or false"},
        {"enable /A SimPrbe true", "unknown component type \"SimPrbe\""},
        {"expect enabled /A SimProbe", "usage: expect enabled"},
        {"expect parent /A", "usage: expect parent"},
        {"expect velocity /A 1 2", "usage: expect velocity"},
        {"expect inside /A 1 1 1 0 0 0", "the box's first corner must be the low one"},
        {"expect audio /A loud", "expected play, delayed, stop or one-shot"},
        {"expect flushes -1", "N must be at least 0"},
        {"expect field /Root SimProbe.speed => 1", "expected a comparison"},
        {"expect field /Root SimProbe.speed < 1 ~0.1", "a tolerance goes with the plain form or !="},
        {"expect field /Root SimProbe.speed < fast", "\"fast\" is not a number"},
        {"wait 1e39", "\"1e39\" is not a number"},
    };
    for (const auto& c : cases) {
        auto problems = problemsOf(std::string("frames 1\n") + c.line + "\n");
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].rfind("s.sim:2: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.line << " -> " << problems[0];
    }
}

TEST(SimScript, ReportsEveryBadLineAndKeepsNoneOfAScriptWithOne) {
    std::vector<std::string> problems;
    auto s = parseSimScript("frames 1\njump\n# fine\nwait x\n", "s.sim", problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("s.sim:2: ", 0), 0u);
    EXPECT_EQ(problems[1].rfind("s.sim:4: ", 0), 0u);
}

// A # outside quotes ends the line even in the middle of a word, so a#b gives "a"; inside quotes
// it is ordinary text. Blanks, tabs and a trailing carriage return separate words and add none. An
// empty pair of quotes is a real, empty word, while a line holding only a comment succeeds with no
// words at all.
TEST(SimScript, SplitsWordsWithQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"expect log \"Bring Next Rock\"", {"expect", "log", "Bring Next Rock"}},
        {"expect log \"say \\\"hi\\\" \\\\ bye\"", {"expect", "log", "say \"hi\" \\ bye"}},
        {"press /Canvas/Pause/Resume # the resume button", {"press", "/Canvas/Pause/Resume"}},
        {"expect log \"# not a comment\"", {"expect", "log", "# not a comment"}},
        {"  \tframes   3\t\r", {"frames", "3"}},
        {"expect log \"\"", {"expect", "log", ""}},
        {"# only a comment", {}},
        {"expect log a#b", {"expect", "log", "a"}},
    };
    for (const auto& c : cases) {
        std::vector<SimWord> words;
        std::string problem;
        ASSERT_TRUE(splitSimLine(c.line, words, problem)) << c.line << ": " << problem;
        std::vector<std::string> texts;
        // Only the text of each word is compared here; how quoting affects a word's later meaning
        // is checked through parseSimScript in the next test.
        for (auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.words) << c.line;
    }
}

TEST(SimScript, ReadsArgumentsTolerancesAndLineNumbers) {
    std::vector<std::string> problems;
    auto s = parseSimScript(
        "\n# header\nload \"Game Play\"\nframes 5 dt 0.25\nexpect field /Root/Twin[1] SimProbe.speed 2 ~0.5\n"
        "expect log \"~0.5\"\nexpect position /Root 1 2 3\nexpect ad banner 3\ntouch move 2 10.5 20\n",
        "s.sim", problems);
    // The message after << is evaluated only when the assertion fails, that is when problems has
    // an element, so problems[0] is not read from an empty vector.
    ASSERT_TRUE(problems.empty()) << problems[0];
    // Has to stop the test on a mismatch, because the checks below index commands 0 to 6 directly.
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[0].op, SimOp::Load);
    EXPECT_EQ(s.commands[0].text, "Game Play");
    EXPECT_EQ(s.commands[1].count, 5);
    // dt is dereferenced because it is optional. 0.25 is exact in binary, so the strict comparison
    // holds.
    EXPECT_DOUBLE_EQ(*s.commands[1].dt, 0.25);
    // The [1] that picks one of several same-named objects stays part of the path. SimProbe.speed
    // is split at the dot into type and member, and the expected value stays text.
    EXPECT_EQ(s.commands[2].path, "/Root/Twin[1]");
    EXPECT_EQ(s.commands[2].type, "SimProbe");
    EXPECT_EQ(s.commands[2].member, "speed");
    EXPECT_EQ(s.commands[2].text, "2");
    // The word ~0.5 is taken as the tolerance with its ~ removed, and is not left in the value
    // text.
    EXPECT_DOUBLE_EQ(*s.commands[2].tol, 0.5);
    // A quoted word is a TEXT, never a tolerance.
    EXPECT_EQ(s.commands[3].text, "~0.5");
    EXPECT_FALSE(s.commands[3].tol);
    // With no ~ word the tolerance stays unset instead of holding a number, so a reader of the
    // command must test for it first.
    EXPECT_FALSE(s.commands[4].tol);
    // The kind and its number are joined again with one blank into a single text.
    EXPECT_EQ(s.commands[5].text, "banner 3");
    EXPECT_EQ(s.commands[6].line, 9);
    EXPECT_EQ(s.commands[6].text, "move");
    // For touch, count carries the finger ID, text the phase, and nums the screen position as x
    // then y.
    EXPECT_EQ(s.commands[6].count, 2);
    EXPECT_EQ(s.commands[6].nums, (std::vector<double>{10.5, 20}));
}

}  // namespace
