// The model loader: what a good file gives, and one clear refusal for each
// way a file or a reference can be wrong.
#include "platform/assets/model_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/assets/glb_builder.h"

namespace fs = std::filesystem;

namespace {

struct TempAssets {
    fs::path root = fs::temp_directory_path() / ("rk_models_" + std::to_string(::getpid()));
    fs::path assets = root / "assets";
    TempAssets() { fs::create_directories(assets / "models"); }
    ~TempAssets() { fs::remove_all(root); }
    void write(const std::string& rel, const std::vector<unsigned char>& b) const {
        std::ofstream(assets / rel, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
};

}  // namespace

TEST(ModelFile, GoodFileGivesNodesInWorldAxes) {
    rktest::Glb glb;
    rk::Model m;
    std::string error;
    ASSERT_TRUE(rk::parseModel(glb.bytes(), "models/t.glb", m, error)) << error;
    ASSERT_EQ(m.nodes.size(), 2u);
    const rk::ModelNode* part = m.node("Part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->parent, 0);
    // glTF's right-handed x is mirrored into the world's left-handed axes...
    EXPECT_FLOAT_EQ(part->position.x, -1);
    EXPECT_FLOAT_EQ(part->position.y, 2);
    ASSERT_EQ(part->parts.size(), 1u);
    EXPECT_FLOAT_EQ(part->parts[0].vertices[0], -1);
    // ...and the winding is turned back so the triangle still faces out.
    EXPECT_EQ(part->parts[0].indices, (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(part->triangles(), 1u);
    EXPECT_FLOAT_EQ(part->radius, 1);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].name, "Paint");
    EXPECT_FLOAT_EQ(m.materials[0].baseColor.g, 0.5f);
    EXPECT_FLOAT_EQ(m.materials[0].roughness, 0.4f);
}

TEST(ModelFile, BadFilesAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* name;
        void (*edit)(rktest::Glb&, std::vector<unsigned char>&);
        const char* message;
    };
    using B = std::vector<unsigned char>;
    const Case cases[] = {
        {"wrong magic", [](rktest::Glb&, B& b) { b[0] = 'X'; }, "t.glb: not a binary glTF file"},
        {"empty file", [](rktest::Glb&, B& b) { b.clear(); }, "t.glb: not a binary glTF file"},
        {"truncated file", [](rktest::Glb&, B& b) { b.erase(b.end() - 8, b.end()); }, "differs from the file's"},
        {"header claims less", [](rktest::Glb&, B& b) { b[8] = uint8_t(b[8] - 4); }, "differs from the file's"},
        {"broken JSON", [](rktest::Glb& g, B& b) { g.replace("\"nodes\":[", "\"nodes\":[[,"); b = g.bytes(); }, "t.glb: "},
        {"view past its buffer",
         [](rktest::Glb& g, B& b) { g.replace("\"byteOffset\":36,\"byteLength\":6", "\"byteOffset\":36,\"byteLength\":600"); b = g.bytes(); },
         "t.glb: /bufferViews/1: byteLength: runs past the end of its buffer"},
        {"accessor past its view",
         [](rktest::Glb& g, B& b) { g.replace("\"count\":3,\"type\":\"VEC3\"", "\"count\":300,\"type\":\"VEC3\""); b = g.bytes(); },
         "t.glb: /accessors/0: count: 300 elements run past the end of buffer view 0"},
        {"huge count",
         [](rktest::Glb& g, B& b) { g.replace("\"count\":3,\"type\":\"VEC3\"", "\"count\":4000000000,\"type\":\"VEC3\""); b = g.bytes(); },
         "t.glb: /accessors/0: count: too many elements"},
        {"index past the vertices", [](rktest::Glb& g, B& b) { g.bin = rktest::Glb::triangle(0, 1, 7); b = g.bytes(); },
         "t.glb: /accessors/1: indices: vertex 7 out of range (3 vertices)"},
        {"accessor out of range",
         [](rktest::Glb& g, B& b) { g.replace("\"POSITION\":0", "\"POSITION\":9"); b = g.bytes(); },
         "t.glb: /meshes/0/primitives/0: POSITION: index 9 out of range (2 accessors)"},
        {"mesh out of range", [](rktest::Glb& g, B& b) { g.replace("\"mesh\":0", "\"mesh\":5"); b = g.bytes(); },
         "t.glb: /nodes/1: mesh: index 5 out of range (1 meshes)"},
        {"material out of range", [](rktest::Glb& g, B& b) { g.replace("\"material\":0", "\"material\":3"); b = g.bytes(); },
         "t.glb: /meshes/0/primitives/0: material: index 3 out of range (1 materials)"},
        {"child out of range", [](rktest::Glb& g, B& b) { g.replace("\"children\":[1]", "\"children\":[4]"); b = g.bytes(); },
         "t.glb: /nodes/0: children: index 4 out of range (2 nodes)"},
        {"parent loop",
         [](rktest::Glb& g, B& b) { g.replace("\"name\":\"Part\",", "\"name\":\"Part\",\"children\":[0],"); b = g.bytes(); },
         "own ancestors"},
        {"positions as integers",
         [](rktest::Glb& g, B& b) { g.replace("\"componentType\":5126", "\"componentType\":5125"); b = g.bytes(); },
         "t.glb: /accessors/0: componentType: unexpected component type for POSITION"},
        {"lines instead of triangles",
         [](rktest::Glb& g, B& b) { g.replace("\"material\":0}", "\"material\":0,\"mode\":1}"); b = g.bytes(); },
         "t.glb: /meshes/0/primitives/0: mode: only triangles are drawn"},
        {"outside buffer file",
         [](rktest::Glb& g, B& b) { g.replace("{\"byteLength\":@BINLEN@}", "{\"byteLength\":48,\"uri\":\"../../etc/passwd\"}"); b = g.bytes(); },
         "File not found : ../../etc/passwd"},
    };
    for (const Case& c : cases) {
        rktest::Glb glb;
        std::vector<unsigned char> bytes = glb.bytes();
        c.edit(glb, bytes);
        rk::Model m;
        std::string error;
        EXPECT_FALSE(rk::parseModel(bytes, "models/t.glb", m, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(m.nodes.empty()) << c.name;
    }
}

TEST(ModelFile, ReferencesStayInsideTheAssetsFolder) {
    TempAssets t;
    t.write("models/ok.glb", rktest::Glb().bytes());
    { std::ofstream(t.root / "outside.glb", std::ios::binary) << "glTF"; }
    fs::create_symlink(t.root / "outside.glb", t.assets / "models" / "link.glb");
    std::string error;
    EXPECT_NE(rk::loadModelFile(t.assets, "models/ok.glb", error), nullptr) << error;
    const std::pair<std::string, std::string> refused[] = {
        {"models/missing.glb", "models/missing.glb: no such model file in assets/"},
        {"../outside.glb", "../outside.glb: outside the assets folder"},
        {"models/../../outside.glb", "outside the assets folder"},
        {(t.root / "outside.glb").string(), "outside the assets folder"},
        {"models/link.glb", "models/link.glb: outside the assets folder"},
        {"models", "models: no such model file"},
        {"", "no model named"},
    };
    for (auto& [ref, message] : refused) {
        EXPECT_EQ(rk::loadModelFile(t.assets, ref, error), nullptr) << ref;
        EXPECT_NE(error.find(message), std::string::npos) << ref << ": " << error;
    }
}

TEST(ModelFile, LibraryReadsOnceAndRemembersRefusals) {
    TempAssets t;
    t.write("models/ok.glb", rktest::Glb().bytes());
    auto& lib = rk::ModelLibrary::shared();
    const fs::path before = lib.assetsDir();
    lib.setAssetsDir(t.assets);
    std::string error;
    auto a = lib.get("models/ok.glb", error);
    auto b = lib.get("models/ok.glb", error);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(lib.get("models/none.glb", error), nullptr);
    const std::string first = error;
    EXPECT_EQ(lib.get("models/none.glb", error), nullptr);
    EXPECT_EQ(error, first);
    lib.setAssetsDir(before);
}

// Found by fuzzing: a file whose JSON names a list entry that is not there
// made the glTF parser throw out of its bounds-checked lookup.
TEST(ModelFile, AFileThatMakesTheParserThrowIsRefused) {
    const fs::path seed = fs::path(RK_TEST_FIXTURES) / "../fuzz/corpus/model_file/range_check_throw.glb";
    std::ifstream in(seed, std::ios::binary);
    ASSERT_TRUE(in.good()) << seed;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rk::Model m;
    std::string error;
    EXPECT_FALSE(rk::parseModel(bytes, "models/t.glb", m, error));
    EXPECT_NE(error.find("models/t.glb: "), std::string::npos) << error;
    EXPECT_TRUE(m.nodes.empty());
}
