// The list and record kinds as docs/scene-format.md shows them: every example
// line there is a component of tests/fixtures/sim/field_kinds.json, and that
// file builds with each written value reading back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_file.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const fs::path kFixtures = fs::path(RK_TEST_FIXTURES) / "sim";
const fs::path kDoc = fs::path(RK_TEST_FIXTURES) / "../../docs/scene-format.md";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The indented example lines of the page's section on list and record kinds.
std::vector<json> docExamples() {
    std::istringstream in(readAll(kDoc));
    std::vector<json> out;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) inSection = line.find("An example of each list and record kind") != std::string::npos;
        if (inSection && line.rfind("    {\"type\"", 0) == 0) out.push_back(json::parse(line));
    }
    return out;
}

void collect(const json& object, std::vector<json>& out) {
    for (auto& c : object.value("components", json::array())) out.push_back(c);
    for (auto& child : object.value("children", json::array())) collect(child, out);
}

// `got` holds everything `want` says: record members not written keep
// their defaults; a component reference written as an object path names
// that object's component.
bool holds(const json& got, const json& want) {
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!got.contains(it.key()) || !holds(got[it.key()], it.value())) return false;
        return true;
    }
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!holds(got[i], want[i])) return false;
        return true;
    }
    if (want.is_number()) return got.is_number() && std::fabs(got.get<double>() - want.get<double>()) < 1e-6;
    if (want.is_null()) return got.is_null() || got == "";
    if (want.is_string() && got.is_string()) {
        const std::string g = got.get<std::string>(), w = want.get<std::string>();
        return g == w || g.substr(0, g.find(':')) == w;
    }
    return got == want;
}

TEST(FieldKindsDoc, EveryExampleIsInTheFixtureAndReadsBack) {
    const std::vector<json> examples = docExamples();
    ASSERT_GE(examples.size(), 6u) << "the examples section of " << kDoc << " was not found";
    std::vector<json> fixture;
    const json file = json::parse(readAll(kFixtures / "field_kinds.json"));
    for (auto& o : file["objects"]) collect(o, fixture);
    std::set<std::string> kinds;
    for (auto& example : examples) {
        EXPECT_NE(std::find(fixture.begin(), fixture.end(), example), fixture.end())
            << "not in field_kinds.json: " << example.dump();
        if (const rk::TypeInfo* t = rk::Registry::instance().find(example["type"]))
            for (auto it = example["fields"].begin(); it != example["fields"].end(); ++it)
                if (const rk::FieldInfo* f = t->field(it.key())) kinds.insert(f->kind);
    }
    for (const char* kind : {"ints", "floats", "strings", "sprites", "record", "clips"})
        EXPECT_TRUE(kinds.count(kind)) << "no example of " << kind;

    rk::Engine engine;
    rk::SceneFiles files(rk::ScenePaths::roots(RK_TEST_FIXTURES "/scenes", {kFixtures}));
    std::string error;
    auto scene = files.build(engine, (kFixtures / "field_kinds.json").string(), error);
    ASSERT_TRUE(scene) << error;
    for (auto& example : examples) {
        bool found = false;
        for (auto& o : scene->objects())
            for (auto& c : o->components()) {
                if (c->typeName() != example["type"].get<std::string>()) continue;
                found = true;
                for (auto it = example["fields"].begin(); it != example["fields"].end(); ++it) {
                    const json got = c->typeInfo()->field(it.key())->get(c.get());
                    EXPECT_TRUE(holds(got, it.value())) << example["type"] << "." << it.key() << " reads " << got.dump();
                }
            }
        EXPECT_TRUE(found) << example.dump();
    }
}

}  // namespace
