// Refused files: each bad input and the one line it gets.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "support/scene_test_types.h"
#include "support/temp_game.h"

namespace {

// Feeds broken scene folders to the builder and compares the refusal with one exact message. Each
// case holds the files to write and the expected text; the parameterised test writes them to a
// temporary game, builds scene "S" and then checks the same scene. Both routes must give the same
// single line. Adding a case means adding an entry to the table, as the test body has no knowledge
// of individual cases.
struct BadCase {
    std::string what;
    // Paths are relative to the game folder and may step out of it. The case "prefab outside the
    // folders" writes "../secret.json" next to the game, so the file really exists and the refusal
    // is about its place, not about a missing file.
    std::map<std::string, std::string> files;  // under the game folder
    // Compared in full, so wording, quotes and punctuation all count. If an input holds more than
    // one mistake, only the first one found may appear here.
    std::string expected;
};

// GoogleTest finds this function by argument type when it prints a parameter. Failures and test
// listings then show the short description instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

// Builds inputs too long to write out, and the matching expected text. For the deeply nested value
// it makes 100000 brackets, while the message keeps 57 of them plus "...", 60 characters in all. A
// count of zero gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Scene "scenes/S.json" holding `objects`.
std::map<std::string, std::string> scene(const std::string& objects, std::map<std::string, std::string> more = {}) {
    // The text is pasted in unquoted, so it must be JSON itself, normally a list with its
    // brackets. The extra files arrive by value and leave the caller's map alone. An extra entry
    // for scenes/S.json would be overwritten here.
    more["scenes/S.json"] = R"({"name": "S", "objects": )" + objects + "}";
    return more;
}

// A valid prefab for the cases where the fault lies in the scene using it. The overrides reach its
// child as "Body", without the root's name. It must stay above the table, which copies it during
// start-up, because globals in one source file are initialised from top to bottom.
const std::string kTruck = R"({"name": "Truck", "children": [
  {"name": "Body", "components": [{"type": "SceneTestTarget", "fields": {"speed": 1}}]}]})";

const std::vector<BadCase> kCases = {
    {"syntax error with line and column",
     {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
     "scenes/S.json: line 2, column 16: syntax error while parsing object key - unexpected '}'; expected string literal"},
    {"empty file",
     {{"scenes/S.json", ""}},
     "scenes/S.json: line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    {"repeated key", {{"scenes/S.json", R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})"}},
     "scenes/S.json: duplicate key \"tag\""},
    {"top level not an object", {{"scenes/S.json", "[]"}}, "scenes/S.json: expected an object at the top, found []"},
    {"unknown top-level key", {{"scenes/S.json", R"({"nmae": "S"})"}}, "scenes/S.json: unknown key \"nmae\""},
    {"objects not a list", {{"scenes/S.json", R"({"objects": {}})"}}, "scenes/S.json: objects: expected a list, found {}"},
    {"fog key", {{"scenes/S.json", R"({"fog": {"far": 3}})"}}, "scenes/S.json: fog: unknown key \"far\""},
    {"fog value", {{"scenes/S.json", R"({"fog": {"start": "near"}})"}},
     "scenes/S.json: fog.start: expected a number, found \"near\""},
    {"object not an object", scene("[3]"), "scenes/S.json: objects[0]: expected an object, found 3"},
    {"object without a name", scene(R"([{"tag": "x"}])"), "scenes/S.json: objects[0]: missing \"name\""},
    {"child without a name", scene(R"([{"name": "A", "children": [{"name": "B"}, {}]}])"),
     "scenes/S.json: /A: children[1]: missing \"name\""},
    {"name with a slash", scene(R"([{"name": "A/B"}])"),
     "scenes/S.json: objects[0].name: a name cannot hold \"/\" (paths could not reach it)"},
    {"unknown object key", scene(R"([{"name": "A", "children": [{"name": "B", "positon": [0, 0, 0]}]}])"),
     "scenes/S.json: /A/B: unknown key \"positon\""},
    {"position of two numbers", scene(R"([{"name": "A", "position": [1, 2]}])"),
     "scenes/S.json: /A: position: expected [x, y, z], found [1,2]"},
    {"active as a number", scene(R"([{"name": "A", "active": 1}])"),
     "scenes/S.json: /A: active: expected true or false, found 1"},
    {"path of a second sibling of one name", scene(R"([{"name": "A"}, {"name": "A", "tag": 5}])"),
     "scenes/S.json: /A[1]: tag: expected a text, found 5"},
    {"unknown component type", scene(R"([{"name": "A", "components": [{"type": "Nope"}]}])"),
     "scenes/S.json: /A: unknown component type \"Nope\""},
    {"misspelt component type", scene(R"([{"name": "A", "components": [{"type": "SceneTestTarjet"}]}])"),
     "scenes/S.json: /A: unknown component type \"SceneTestTarjet\" (did you mean SceneTestTarget?)"},
    {"component without type", scene(R"([{"name": "A", "components": [{"fields": {}}]}])"),
     "scenes/S.json: /A: components[0]: missing \"type\""},
    {"unknown component key", scene(R"([{"name": "A", "components": [{"type": "SceneTestTarget", "feilds": {}}]}])"),
     "scenes/S.json: /A: components[0]: unknown key \"feilds\""},
    {"unknown field", scene(R"([{"name": "A", "components": [{"type": "SceneTestTarget", "fields": {"sped": 1}}]}])"),
     "scenes/S.json: /A: sped: unknown field of SceneTestTarget (did you mean speed?)"},
    {"text for an int", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"i": "three"}}]}])"),
     "scenes/S.json: /A: i: expected an integer, found \"three\""},
    {"int out of range", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"i": 4294967296}}]}])"),
     "scenes/S.json: /A: i: integer out of range: 4294967296"},
    {"huge unsigned int", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"i": 18446744073709551615}}]}])"),
     "scenes/S.json: /A: i: integer out of range: 18446744073709551615"},
    {"float beyond float", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"f": 1e39}}]}])"),
     "scenes/S.json: /A: f: number out of range: 1e+39"},
    {"fraction for an int", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"i": 1e300}}]}])"),
     "scenes/S.json: /A: i: expected an integer, found 1e+300"},
    {"enum name", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"mode": "Fly"}}]}])"),
     "scenes/S.json: /A: mode: expected one of Idle, Drive, Park, found \"Fly\""},
    {"list entry of the wrong kind", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"ints": [1, "2"]}}]}])"),
     "scenes/S.json: /A: ints: entry 1: expected an integer, found \"2\""},
    {"reference to nothing", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"obj": "/Nope"}}]}])"),
     "scenes/S.json: /A: obj: no object at path \"/Nope\""},
    {"reference to a missing sibling index", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"obj": "/A[1]"}}]}])"),
     "scenes/S.json: /A: obj: no object at path \"/A[1]\""},
    {"list reference to nothing", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"objs": ["/A", "/B"]}}]}])"),
     "scenes/S.json: /A: objs: entry 1: no object at path \"/B\""},
    {"reference without a leading / or ./", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"obj": "A"}}]}])"),
     "scenes/S.json: /A: obj: path \"A\" must start with \"/\" (from the scene's top) or \"./\" (from the file's root)"},
    {"component reference to an object without it", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"comp": "/A"}}]}])"),
     "scenes/S.json: /A: comp: object \"/A\" has no component SceneTestTarget"},
    {"action on a missing operation", scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"action": [{"target": "/A", "op": "go"}]}}]}])"),
     "scenes/S.json: /A: action: call 0: object \"/A\" has no operation go"},
    {"nesting beyond the limit",
     scene([] {
         return "[" + repeat(R"({"name": "n", "children": [)", 200) + repeat("]}", 200) + "]";
     }()),
     "scenes/S.json: " + repeat("/n", 129) + ": children[0]: objects nested deeper than 128 levels"},
    {"deeply nested value", scene("[" + repeat("[", 100000) + repeat("]", 100000) + "]"),
     "scenes/S.json: objects[0]: expected an object, found " + repeat("[", 57) + "..."},
    {"missing prefab", scene(R"([{"name": "A", "children": [{"prefab": "tank.json", "name": "T"}]}])"),
     "scenes/S.json: /A/T: prefab: no prefab \"tank.json\""},
    {"prefab instance with an unknown key", scene(R"([{"prefab": "truck.json", "colour": 1}])", {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /truck: unknown key \"colour\""},
    {"prefab outside the folders", scene(R"([{"prefab": "../../secret.json", "name": "T"}])", {{"../secret.json", kTruck}}),
     "scenes/S.json: /T: prefab: \"../../secret.json\" is outside the allowed folders"},
    {"prefab cycle", scene(R"([{"prefab": "a.json"}])", {
        {"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "b.json"}]})"},
        {"prefabs/b.json", R"({"name": "B", "children": [{"prefab": "a.json"}]})"}}),
     "prefabs/b.json: /B/a: prefab: prefab cycle: a.json -> b.json -> a.json (in scenes/S.json at /A/B/a)"},
    {"prefab referring to itself", scene(R"([{"prefab": "a.json"}])", {
        {"prefabs/a.json", R"({"prefab": "a.json"})"}}),
     "prefabs/a.json: /a: prefab: prefab cycle: a.json -> a.json (in scenes/S.json at /a)"},
    {"syntax error in a prefab", scene(R"([{"prefab": "p.json", "name": "P1"}])", {{"prefabs/p.json", "{\"name\": }"}}),
     "prefabs/p.json: line 1, column 10: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal (in scenes/S.json at /P1)"},
    {"unknown field inside a prefab",
     scene(R"([{"name": "Site", "children": [{"prefab": "p.json", "name": "P1"}]}])", {{"prefabs/p.json", R"({"name": "P", "children": [
       {"name": "Body", "components": [{"type": "SceneTestTarget", "fields": {"sped": 1}}]}]})"}}),
     "prefabs/p.json: /P/Body: sped: unknown field of SceneTestTarget (did you mean speed?) (in scenes/S.json at /Site/P1/Body)"},
    {"bad reference inside a prefab",
     scene(R"([{"prefab": "p.json", "name": "P1"}])", {{"prefabs/p.json", R"({"name": "P", "components": [
       {"type": "SceneTestTarget", "fields": {"target": "./Missing"}}]})"}}),
     "prefabs/p.json: /P: target: no object at path \"./Missing\" (in scenes/S.json at /P1)"},
    {"override of a path not in the prefab",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Cab", "component": "SceneTestTarget", "field": "speed", "value": 2}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T: overrides[0]: no object \"Cab\" in the prefab"},
    {"override of a component the object lacks",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "component": "SceneTestAll", "field": "i", "value": 2}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T/Body: overrides[0]: no component SceneTestAll"},
    {"override of an unknown field",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "component": "SceneTestTarget", "field": "sped", "value": 2}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T/Body: sped: unknown field of SceneTestTarget (did you mean speed?)"},
    {"override with a value of the wrong kind",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "component": "SceneTestTarget", "field": "speed", "value": "fast"}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T/Body: speed: expected a number, found \"fast\""},
    {"override reference to nothing",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "component": "SceneTestTarget", "field": "target", "value": "/Gone"}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T/Body: target: no object at path \"/Gone\""},
    {"override of an object property that does not exist",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "field": "colour", "value": 1}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T/Body: colour: not an object property (active, tag, position, euler, scale); name a \"component\""},
    {"override without a value",
     scene(R"([{"prefab": "truck.json", "name": "T", "overrides": [{"path": "Body", "field": "tag"}]}])",
           {{"prefabs/truck.json", kTruck}}),
     "scenes/S.json: /T: overrides[0]: missing \"value\""},
    // Number lists kept in a file of their own.
    {"number file that does not exist",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "h.txt"}}}]}])"),
     "scenes/S.json: /A: floats: no file \"h.txt\""},
    {"number file outside the allowed folders",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "../secret.txt"}}}]}])",
           {{"secret.txt", "1 2"}}),
     "scenes/S.json: /A: floats: \"../secret.txt\" is outside the allowed folders"},
    {"number file with a word that is no number",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "h.txt"}}}]}])",
           {{"scenes/h.txt", "1 2\n3 x4\n"}}),
     "scenes/S.json: /A: floats: scenes/h.txt: line 2: expected a number, found \"x4\""},
    {"number file with a number out of range",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "h.txt"}}}]}])",
           {{"scenes/h.txt", "1 1e39\n"}}),
     "scenes/S.json: /A: floats: entry 1: number out of range: 1e+39"},
    {"number file of fractions for an integer list",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"ints": {"file": "h.txt"}}}]}])",
           {{"scenes/h.txt", "1 2.5\n"}}),
     "scenes/S.json: /A: ints: entry 1: expected an integer, found 2.5"},
    {"number file reference with another key",
     scene(R"([{"name": "A", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "h.txt", "rows": 2}}}]}])",
           {{"scenes/h.txt", "1"}}),
     "scenes/S.json: /A: floats: unknown key \"rows\" (a number file is {\"file\": name})"},
    {"number file inside a prefab",
     scene(R"([{"prefab": "p.json", "name": "P"}])",
           {{"prefabs/p.json", R"({"name": "P", "components": [{"type": "SceneTestAll", "fields": {"floats": {"file": "gone.txt"}}}]})"}}),
     "prefabs/p.json: /P: floats: no file \"gone.txt\" (in scenes/S.json at /P)"},
};

// Adds no set-up of its own. It only gives the test a name and the parameter type, and the shared
// steps stay in the test body.
class Refused : public ::testing::TestWithParam<BadCase> {};

TEST_P(Refused, WithOneMessage) {
    // A reference is enough, as GoogleTest keeps the parameter alive for the whole test.
    const BadCase& c = GetParam();
    scenetest::TempGame g;
    // The files have to be on disk before the build below reads them. An empty text still creates
    // a file, which the "empty file" case depends on.
    for (auto& [path, text] : c.files) g.write(path, text);
    rk::Engine e;
    rk::SceneFiles files(g.roots());
    std::string err;
    // Builds directly by scene name, without a build list or a scene switch. "S" stands for
    // scenes/S.json.
    auto s = files.build(e, "S", err);
    EXPECT_FALSE(s) << c.what;
    // The error text starts out empty, so a refusal without a message fails here. The description
    // is added to tell the many cases apart.
    EXPECT_EQ(err, c.expected) << c.what;
    // `check` reports the same single line.
    EXPECT_EQ(files.check(e, "S"), std::vector<std::string>{c.expected}) << c.what;
}

// Makes one test for each table entry, numbered by position from 0. Inserting a case in the middle
// shifts the numbers of those behind it, which matters to anyone filtering by number.
INSTANTIATE_TEST_SUITE_P(SceneFile, Refused, ::testing::ValuesIn(kCases));

}  // namespace
