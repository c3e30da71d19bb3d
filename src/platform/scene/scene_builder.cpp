#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/scene/json_file.h"
#include "platform/scene/name_hints.h"
#include "platform/scene/number_file.h"

namespace fs = std::filesystem;

namespace rk::scenefile {

namespace {

// Carries a finished message out of the recursion.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absolute reference while a prefab is checked on its own: the object it
// names belongs to the scenes that use the prefab.
struct SkipReference {};

bool oneOf(const std::string& k, std::initializer_list<const char*> keys) {
    for (const char* x : keys)
        if (k == x) return true;
    return false;
}

// An object without a parent has the scene's root list as its siblings, so index counting works
// the same at the top level as below it.
const std::vector<GameObject*>& siblingsOf(const GameObject* o) {
    return o->parent() ? o->parent()->children() : o->scene().roots();
}

// "name" or "name[k]" (the k-th of that name among `list`).
GameObject* pick(const std::vector<GameObject*>& list, const std::string& segment) {
    // The whole segment counts as the name unless it ends in a bracketed number. "Door[a]"
    // therefore looks for an object with exactly that name, while "Door[1]" looks for the second
    // "Door".
    std::string name = segment;
    long index = 0;
    if (!segment.empty() && segment.back() == ']') {
        auto open = segment.rfind('[');
        if (open != std::string::npos) {
            std::string num = segment.substr(open + 1, segment.size() - open - 2);
            // At most eight digits are accepted, so std::stol cannot go out of range. A longer
            // number leaves the segment to be matched as a plain name.
            if (!num.empty() && num.size() < 9 && std::all_of(num.begin(), num.end(), ::isdigit)) {
                name = segment.substr(0, open);
                index = std::stol(num);
            }
        }
    }
    // The index drops only on a name match, because && skips the decrement otherwise. With
    // "Wheel[2]" and the list Wheel, Axle, Wheel, Wheel, the index goes 2, 1, 0 and the last one
    // is returned. Running out of matches gives null.
    for (auto* o : list)
        if (o->name() == name && index-- == 0) return o;
    return nullptr;
}

// "Type" or "Type[k]": the k-th component of that type on `o`.
Component* pickComponent(GameObject* o, const std::string& selector) {
    // Same bracket rules as pick(), applied to type names: "Light" and "Light[0]" both give the
    // first component whose type name is exactly "Light".
    std::string type = selector;
    long index = 0;
    if (!selector.empty() && selector.back() == ']') {
        auto open = selector.rfind('[');
        if (open != std::string::npos) {
            std::string num = selector.substr(open + 1, selector.size() - open - 2);
            if (!num.empty() && num.size() < 9 && std::all_of(num.begin(), num.end(), ::isdigit)) {
                type = selector.substr(0, open);
                index = std::stol(num);
            }
        }
    }
    for (auto& c : o->components())
        if (c->typeName() == type && index-- == 0) return c.get();
    return nullptr;
}

std::string nameProblem(const json& v) {
    if (!v.is_string()) return "expected a text, found " + describeJson(v);
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) return "the name is empty";
    if (s.find('/') != std::string::npos) return "a name cannot hold \"/\" (paths could not reach it)";
    if (s.find('\0') != std::string::npos) return "a name cannot hold a NUL byte";
    return "";
}

}  // namespace

// Writes the form that pick() reads back. The count starts at zero and is left out for the first
// of a name, so three siblings called "Wheel" become "Wheel", "Wheel[1]" and "Wheel[2]".
std::string exactSegment(const GameObject* o) {
    int earlier = 0;
    for (auto* s : siblingsOf(o)) {
        if (s == o) break;
        if (s->name() == o->name()) ++earlier;
    }
    return earlier ? o->name() + "[" + std::to_string(earlier) + "]" : o->name();
}

// The segments arrive leaf first, as collected by walking up the parents, so they are joined in
// reverse: {"FR", "Body"} becomes "/Body/FR". No segments give an empty string.
static std::string joinPath(const std::vector<std::string>& upward) {
    std::string p;
    for (auto it = upward.rbegin(); it != upward.rend(); ++it) p.append("/").append(*it);
    return p;
}

std::string exactPath(const GameObject* o) {
    // Each level scans its sibling list for equal names, so the cost grows with depth and with the
    // number of siblings. Avoid calling this for every object when the path may go unused.
    std::vector<std::string> segs;
    for (; o; o = o->parent()) segs.push_back(exactSegment(o));
    return joinPath(segs);
}

GameObject* findBelow(const Scene& scene, GameObject* base, const std::string& relPath) {
    GameObject* cur = base;
    size_t pos = 0;
    // The bound includes relPath.size() so that an empty path or a trailing slash still yields one
    // empty segment, which is refused. For "A/" the second round starts at position 2, finds
    // nothing there and returns null.
    while (pos <= relPath.size()) {
        size_t end = relPath.find('/', pos);
        std::string seg = relPath.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (seg.empty()) return nullptr;
        // A null cur occurs only in the first round with a null base, and then the search starts
        // among the scene's roots.
        cur = pick(cur ? cur->children() : scene.roots(), seg);
        if (!cur) return nullptr;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return cur;
}

// Both arguments are kept as references, so they must outlive the Assembler.
Assembler::Assembler(const FileRoots& roots, Engine& engine) : roots_(roots), engine_(engine) {}

// ---- Messages ---------------------------------------------------------------

std::string Assembler::localPath(const Frame& f, GameObject* o) const {
    if (!o) return "";
    // Messages about a scene file use the full scene path. Messages about a prefab use a path that
    // starts at the prefab's own root, so they match what its file says wherever it is placed.
    if (!f.prefab) return exactPath(o);
    // Up to the prefab's root, which is written under its file's own name.
    std::vector<std::string> segs;
    for (GameObject* x = o; x; x = x->parent()) {
        // The object directly under attachParent is the prefab's root. An instance may have
        // renamed it, so rootName is used in place of its current name. When a prefab is built on
        // its own, attachParent is null and the test matches the parentless root.
        if (x->parent() == f.attachParent) {
            segs.push_back(f.rootName);
            return joinPath(segs);
        }
        segs.push_back(exactSegment(x));
    }
    return exactPath(o);
}

std::string Assembler::pathUnder(const Frame& f, GameObject* parent) const {
    // Gives the prefix for an object that is not made yet. Directly under the attach point nothing
    // of this file exists above it, so the prefix is empty.
    if (!parent || (f.prefab && parent == f.attachParent)) return "";
    return localPath(f, parent);
}

void Assembler::fail(const Frame& f, const std::string& objectPath, const std::string& field,
                     const std::string& problem, const std::string& scenePath) const {
    // The parts are joined as file, object path, field and problem, with empty ones left out.
    // Inside a used prefab the place in the top file is added, as in "Car: /Car/Body: tag:
    // expected ... (in Level at /Cars/Red/Body)".
    std::string msg = f.doc->display;
    if (!objectPath.empty()) msg += ": " + objectPath;
    if (!field.empty()) msg += ": " + field;
    msg += ": " + problem;
    if (!f.top && topFrame_) msg += " (in " + topFrame_->doc->display + " at " + scenePath + ")";
    throw LoadError(msg);
}

void Assembler::fail(const Frame& f, GameObject* o, const std::string& field, const std::string& problem) const {
    fail(f, localPath(f, o), field, problem, o ? exactPath(o) : "/");
}

// ---- Files --------------------------------------------------------------------

const Assembler::Doc& Assembler::load(const fs::path& file, const std::function<std::string()>& usedAt) {
    // A file is read once and then shared by each use of it. Entries are not removed, so the
    // returned reference and pointers into its JSON stay valid for the frames and pending values
    // that hold them.
    auto it = docs_.find(file);
    if (it != docs_.end()) return *it->second;
    auto d = std::make_unique<Doc>();
    d->path = file;
    d->display = roots_.display(file);
    std::string error;
    // usedAt is called only on failure and may be empty, as it is for the top file, which no other
    // file uses.
    if (!readJsonFile(file, d->display, d->doc, error))
        throw LoadError(usedAt ? error + " (in " + usedAt() + ")" : error);
    return *docs_.emplace(file, std::move(d)).first->second;
}

// ---- Phase 1: objects and components -----------------------------------------

void Assembler::setProperty(GameObject* o, const std::string& key, const json& v, const Frame& f) {
    try {
        if (key == "tag") {
            if (!v.is_string()) throw FieldError("expected a text, found " + describeJson(v));
            o->setTag(v.get<std::string>());
        } else if (key == "active") {
            if (!v.is_boolean()) throw FieldError("expected true or false, found " + describeJson(v));
            // Applied once the tree is complete: switching an object on here
            // would start its load wave in a scene that is not loaded.
            activeWanted_[o] = v.get<bool>();
        } else if (key == "position" || key == "euler" || key == "scale") {
            Vec3 x;
            if (key == "scale" && v.is_number()) {
                float s = jsonToFloat(v);
                x = {s, s, s};
            } else {
                FieldContext none;
                FieldCodec<Vec3>::set(x, v, none);
            }
            // A mirrored object has a negative scale; a vanishing or huge one
            // makes every collider under it NaN.
            if (key == "scale") checkPhysicalRange(json::array({x.x, x.y, x.z}), kScaleMagnitude);
            if (key == "position") o->setLocalPosition(x);
            else if (key == "euler") o->setLocalEulerAngles(x);
            else o->setLocalScale(x);
        }
    } catch (const FieldError& e) {
        fail(f, o, key, e.what());
    }
}

GameObject* Assembler::makeNode(const json& j, GameObject* parent, Frame& f, const std::string& label, int depth,
                                const std::string* nameOverride) {
    // Depth starts at 0 for the top objects, so levels 0 to 128 pass and 129 is refused. The
    // object does not exist yet, so the message names its parent and its label in the list.
    if (depth > kMaxObjectDepth)
        fail(f, pathUnder(f, parent), label, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels",
             parent ? exactPath(parent) : "/");
    if (!j.is_object())
        fail(f, pathUnder(f, parent), label, "expected an object, found " + describeJson(j),
             parent ? exactPath(parent) : "/");
    // This comes before the name check because an instance may leave "name" out and take the one
    // from its prefab.
    if (j.contains("prefab")) return makeInstance(j, parent, f, label, depth, nameOverride);

    auto name = j.find("name");
    if (name == j.end())
        fail(f, pathUnder(f, parent), label, "missing \"name\"", parent ? exactPath(parent) : "/");
    if (std::string p = nameProblem(*name); !p.empty())
        fail(f, pathUnder(f, parent), label + (label.empty() ? "" : ".") + "name", p, parent ? exactPath(parent) : "/");
    // Checked before each creation, and the count covers the whole scene, so objects that come
    // from expanded prefabs use up the same limit.
    if (scene_->objects().size() >= kMaxObjects)
        fail(f, pathUnder(f, parent), label, "the scene has more than " + std::to_string(kMaxObjects) + " objects",
             parent ? exactPath(parent) : "/");

    // The file must hold a valid name even when an instance replaces it. Creating the object
    // before the key check lets the messages below give its path.
    GameObject* o = scene_->createObject(nameOverride ? *nameOverride : name->get<std::string>(), parent);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!oneOf(it.key(), {"name", "tag", "active", "position", "euler", "scale", "components", "children"}))
            fail(f, o, "", "unknown key \"" + it.key() + "\"");
    // The keys are applied in this fixed order, whatever order the file uses.
    for (const char* key : {"tag", "active", "position", "euler", "scale"})
        if (auto it = j.find(key); it != j.end()) setProperty(o, key, *it, f);
    if (auto it = j.find("components"); it != j.end()) addComponents(*it, o, f);
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) fail(f, o, "children", "expected a list, found " + describeJson(*it));
        // Children are made in list order, and the "[k]" indices in paths depend on that order.
        for (size_t i = 0; i < it->size(); ++i)
            makeNode((*it)[i], o, f, "children[" + std::to_string(i) + "]", depth + 1, nullptr);
    }
    return o;
}

void Assembler::addComponents(const json& list, GameObject* o, Frame& f) {
    if (!list.is_array()) fail(f, o, "components", "expected a list, found " + describeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const std::string label = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) fail(f, o, label, "expected {\"type\": name, \"fields\": {...}}, found " + describeJson(c));
        for (auto it = c.begin(); it != c.end(); ++it)
            if (!oneOf(it.key(), {"type", "enabled", "fields"})) fail(f, o, label, "unknown key \"" + it.key() + "\"");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) fail(f, o, label, "missing \"type\"");
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* t = Registry::instance().find(typeName);
        if (!t)
            fail(f, o, "", "unknown component type \"" + typeName + "\"" +
                               didYouMean(typeName, Registry::instance().names()));
        Component* comp = Registry::instance().create(typeName, *o);
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) fail(f, o, label + ".enabled", "expected true or false, found " + describeJson(*e));
            comp->setEnabled(e->get<bool>());
        }
        auto fields = c.find("fields");
        if (fields == c.end()) continue;
        if (!fields->is_object()) fail(f, o, label + ".fields", "expected an object, found " + describeJson(*fields));
        for (auto it = fields->begin(); it != fields->end(); ++it) {
            const FieldInfo* fi = t->field(it.key());
            if (!fi) fail(f, o, it.key(), "unknown field of " + typeName + didYouMean(it.key(), t->fieldNames()));
            pending_.push_back({comp, fi, &it.value(), &f, o});
        }
    }
}

GameObject* Assembler::makeInstance(const json& j, GameObject* parent, Frame& f, const std::string& label, int depth,
                                    const std::string* nameOverride) {
    const json& pv = j["prefab"];
    const json* ownName = j.contains("name") ? &j["name"] : nullptr;
    std::string shown = nameOverride ? *nameOverride
                        : ownName && ownName->is_string() ? ownName->get<std::string>()
                        : pv.is_string() ? fs::path(pv.get<std::string>()).stem().string()
                                         : std::string("?");
    // Messages travel as C strings; a NUL from the file would cut them short.
    for (size_t at; (at = shown.find('\0')) != std::string::npos;) shown.replace(at, 1, "\\0");
    // Paths for messages are made only when one is needed: working them out
    // for every instance would scan long sibling lists over and over.
    auto sceneWhere = [&] { return (parent ? exactPath(parent) : "") + "/" + shown; };
    auto failHere = [&](const std::string& field, const std::string& problem) {
        fail(f, pathUnder(f, parent) + "/" + shown, field, problem, sceneWhere());
    };

    if (depth > kMaxObjectDepth)
        failHere(label, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!pv.is_string() || pv.get_ref<const std::string&>().empty())
        failHere("prefab", "expected a prefab name, found " + describeJson(pv));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!oneOf(it.key(), {"prefab", "name", "tag", "active", "position", "euler", "scale", "overrides", "children"}))
            failHere("", "unknown key \"" + it.key() + "\"");
    if (ownName)
        if (std::string p = nameProblem(*ownName); !p.empty()) failHere("name", p);

    std::string problem;
    const fs::path file = roots_.findPrefab(pv.get<std::string>(), problem);
    if (file.empty()) failHere("prefab", problem);
    for (size_t i = 0; i < prefabStack_.size(); ++i) {
        if (prefabStack_[i]->path != file) continue;
        std::string chain;
        for (size_t k = i; k < prefabStack_.size(); ++k) chain += fs::path(prefabStack_[k]->display).filename().string() + " -> ";
        failHere("prefab", "prefab cycle: " + chain + file.filename().string());
    }
    if (int(prefabStack_.size()) >= kMaxPrefabDepth)
        failHere("prefab", "prefabs nested deeper than " + std::to_string(kMaxPrefabDepth) + " levels");

    const Doc& doc = load(file, [&] { return topFrame_->doc->display + " at " + sceneWhere(); });
    Frame& pf = frames_.emplace_back();
    pf.doc = &doc;
    pf.prefab = true;
    pf.attachParent = parent;
    pf.rootName = doc.doc.is_object() && doc.doc.contains("name") && doc.doc["name"].is_string()
                      ? doc.doc["name"].get<std::string>()
                      : fs::path(doc.display).stem().string();
    if (!doc.doc.is_object())
        fail(pf, "", "", "expected one object at the top, found " + describeJson(doc.doc), sceneWhere());

    const std::string* name = nameOverride;
    if (!name && ownName) name = &ownName->get_ref<const std::string&>();
    prefabStack_.push_back(&doc);
    GameObject* root = makeNode(doc.doc, parent, pf, "", depth + 1, name);
    prefabStack_.pop_back();
    pf.root = root;

    for (const char* key : {"tag", "active", "position", "euler", "scale"})
        if (auto it = j.find(key); it != j.end()) setProperty(root, key, *it, f);
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_array()) fail(f, root, "overrides", "expected a list, found " + describeJson(*it));
        for (size_t i = 0; i < it->size(); ++i) applyOverride((*it)[i], i, root, f);
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) fail(f, root, "children", "expected a list, found " + describeJson(*it));
        for (size_t i = 0; i < it->size(); ++i)
            makeNode((*it)[i], root, f, "children[" + std::to_string(i) + "]", depth + 1, nullptr);
    }
    return root;
}

void Assembler::applyOverride(const json& ov, size_t index, GameObject* root, Frame& f) {
    const std::string label = "overrides[" + std::to_string(index) + "]";
    if (!ov.is_object())
        fail(f, root, label, "expected {\"path\", \"component\", \"field\", \"value\"}, found " + describeJson(ov));
    for (auto it = ov.begin(); it != ov.end(); ++it)
        if (!oneOf(it.key(), {"path", "component", "field", "value"})) fail(f, root, label, "unknown key \"" + it.key() + "\"");
    std::string path;
    if (auto p = ov.find("path"); p != ov.end()) {
        if (!p->is_string()) fail(f, root, label + ".path", "expected a text, found " + describeJson(*p));
        path = p->get<std::string>();
    }
    auto field = ov.find("field");
    if (field == ov.end() || !field->is_string()) fail(f, root, label, "missing \"field\"");
    auto value = ov.find("value");
    if (value == ov.end()) fail(f, root, label, "missing \"value\"");

    if (path.rfind("./", 0) == 0) path = path.substr(2);
    GameObject* target = (path.empty() || path == ".") ? root : findBelow(*scene_, root, path);
    if (!target) fail(f, root, label, "no object \"" + path + "\" in the prefab");
    const std::string& fieldName = field->get_ref<const std::string&>();

    auto comp = ov.find("component");
    if (comp == ov.end()) {
        if (!oneOf(fieldName, {"active", "tag", "position", "euler", "scale"}))
            fail(f, target, fieldName, "not an object property (active, tag, position, euler, scale); name a \"component\"");
        setProperty(target, fieldName, *value, f);
        return;
    }
    if (!comp->is_string()) fail(f, root, label + ".component", "expected a type name, found " + describeJson(*comp));
    Component* c = pickComponent(target, comp->get<std::string>());
    if (!c) fail(f, target, label, "no component " + comp->get<std::string>());
    const TypeInfo* t = c->typeInfo();
    const FieldInfo* fi = t ? t->field(fieldName) : nullptr;
    if (!fi && fieldName == "enabled") {
        if (!value->is_boolean()) fail(f, target, "enabled", "expected true or false, found " + describeJson(*value));
        c->setEnabled(value->get<bool>());
        return;
    }
    if (!fi)
        fail(f, target, fieldName,
             "unknown field of " + c->typeName() + (t ? didYouMean(fieldName, t->fieldNames()) : std::string()));
    pending_.push_back({c, fi, &*value, &f, target});
}

void Assembler::setFog(const json& v, const Frame& f) {
    if (!v.is_object()) fail(f, "", "fog", "expected an object, found " + describeJson(v), "/");
    // Fog values hold no object references, so they are set directly with an empty context. Keys
    // left out keep what the Scene started with. The LoadError thrown for an unknown key is not a
    // FieldError and passes the handler below.
    FieldContext none;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        try {
            if (k == "enabled") FieldCodec<bool>::set(scene_->fog.enabled, *it, none);
            else if (k == "start") FieldCodec<float>::set(scene_->fog.start, *it, none);
            else if (k == "end") FieldCodec<float>::set(scene_->fog.end, *it, none);
            else if (k == "color") FieldCodec<Color>::set(scene_->fog.color, *it, none);
            else fail(f, "", "fog", "unknown key \"" + k + "\"", "/");
        } catch (const FieldError& e) {
            fail(f, "", "fog." + k, e.what(), "/");
        }
    }
}

// ---- Phase 2: field values ------------------------------------------------------

GameObject* Assembler::resolve(const std::string& path, const Frame& f) const {
    // Null covers both an empty path and a path that finds nothing. A path of the wrong form
    // throws instead.
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
        GameObject* o = scene_->findPath(path);
        if (!o && standalonePrefab_) throw SkipReference{};
        return o;
    }
    // "./" starts at the root of the file the reference is written in: the
    // prefab's root, or the top level of a scene.
    GameObject* base = f.prefab ? f.root : nullptr;
    // In a scene the base is null, so "." gives null, while "./Car" finds the top-level object
    // "Car".
    if (path == ".") return base;
    if (path.rfind("./", 0) == 0) return findBelow(*scene_, base, path.substr(2));
    throw FieldError("path \"" + path + "\" must start with \"/\" (from the scene's top) or \"./\" (from the file's root)");
}

void Assembler::resolveFields() {
    for (auto& p : pending_) {
        FieldContext ctx;
        ctx.warnings = &warnings_;
        const Frame& frame = *p.frame;
        ctx.resolveObject = [this, &frame](const std::string& path) { return resolve(path, frame); };
        try {
            if ((p.field->kind == "floats" || p.field->kind == "ints") && isNumberFileRef(*p.value)) {
                const json numbers = readNumberFile(roots_, frame.doc->path, *p.value);
                p.field->set(p.component, numbers, ctx);
            } else {
                p.field->set(p.component, *p.value, ctx);
            }
        } catch (const SkipReference&) {
        } catch (const FieldError& e) {
            fail(frame, p.object, p.field->name, e.what());
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& e) {
            fail(frame, p.object, p.field->name, std::string("unusable value: ") + e.what());
        }
    }
}

// ---- Whole builds ------------------------------------------------------------------

std::unique_ptr<Scene> Assembler::run(const fs::path& file, bool asPrefab, const std::string* sceneName,
                                      std::string& error) {
    // Declared outside the try block so that it can be returned after it. On failure it is
    // destroyed on the way out, and scene_, which only borrows it, is cleared first.
    std::unique_ptr<Scene> scene;
    try {
        const Doc& doc = load(file, nullptr);
        Frame& top = frames_.emplace_back();
        top.doc = &doc;
        top.top = true;
        // Set before anything can fail inside a prefab, because those messages name the top file
        // through topFrame_.
        topFrame_ = &top;
        if (!doc.doc.is_object()) fail(top, "", "", "expected an object at the top, found " + describeJson(doc.doc), "/");

        if (asPrefab) {
            // Must be set before resolveFields(), where it turns an absolute path that finds
            // nothing into a skipped field.
            standalonePrefab_ = true;
            top.prefab = true;
            top.rootName = doc.doc.contains("name") && doc.doc["name"].is_string() ? doc.doc["name"].get<std::string>()
                                                                                   : file.stem().string();
            scene = std::make_unique<Scene>(engine_, top.rootName);
            scene_ = scene.get();
            // The prefab itself goes on the stack, so one that uses itself, directly or through
            // others, is reported as a cycle.
            prefabStack_.push_back(&doc);
            top.root = makeNode(doc.doc, nullptr, top, "", 0, nullptr);
            prefabStack_.pop_back();
        } else {
            for (auto it = doc.doc.begin(); it != doc.doc.end(); ++it)
                if (!oneOf(it.key(), {"name", "fog", "objects"})) fail(top, "", "", "unknown key \"" + it.key() + "\"", "/");
            std::string name = file.stem().string();
            if (auto n = doc.doc.find("name"); n != doc.doc.end()) {
                if (!n->is_string()) fail(top, "", "name", "expected a text, found " + describeJson(*n), "/");
                name = n->get<std::string>();
            }
            // A given sceneName wins, but a "name" in the file must still be a text.
            scene = std::make_unique<Scene>(engine_, sceneName ? *sceneName : name);
            scene_ = scene.get();
            if (auto fog = doc.doc.find("fog"); fog != doc.doc.end()) setFog(*fog, top);
            if (auto objs = doc.doc.find("objects"); objs != doc.doc.end()) {
                if (!objs->is_array()) fail(top, "", "objects", "expected a list, found " + describeJson(*objs), "/");
                for (size_t i = 0; i < objs->size(); ++i)
                    makeNode((*objs)[i], nullptr, top, "objects[" + std::to_string(i) + "]", 0, nullptr);
            }
        }
        resolveFields();
        // Only the final wish counts: a prefab's false followed by an override's true leaves no
        // call to make. This waits until the fields are set, so each object is switched off with
        // its values in place.
        for (auto& [o, on] : activeWanted_)
            if (!on) o->setActive(false);
        scene->sourceFile = file.string();
    } catch (const LoadError& e) {
        error = e.what();
        scene_ = nullptr;
        return nullptr;
    }
    scene_ = nullptr;
    return scene;
}

std::unique_ptr<Scene> Assembler::buildScene(const fs::path& file, const std::string* sceneName, std::string& error) {
    return run(file, false, sceneName, error);
}

std::unique_ptr<Scene> Assembler::buildPrefab(const fs::path& file, std::string& error) {
    return run(file, true, nullptr, error);
}

std::vector<std::string> Assembler::problems(const Scene& scene) const {
    std::vector<std::string> out;
    // The display name comes from the top file of the build. Without one, the scene's own
    // sourceFile is used.
    const std::string file = topFrame_ ? topFrame_->doc->display : scene.sourceFile;
    for (auto& o : scene.objects()) {
        std::string at;
        for (auto& c : o->components()) {
            const TypeInfo* t = c->typeInfo();
            if (!t) continue;
            // The path is worked out at most once per object, and only for objects that have a
            // component with type information.
            if (at.empty()) at = file + ": " + exactPath(o.get()) + ": ";
            // The missing hook is optional, so it is tested before the call. The same holds for
            // validate below.
            for (auto& f : t->fields)
                if (f.required && f.missing && f.missing(c.get())) out.push_back(at + f.name + ": required reference is empty");
            if (t->validate)
                for (auto& p : t->validate(c.get())) out.push_back(at + p);
        }
    }
    // Warnings were collected while the field values were set and carry only the file name as
    // their prefix here.
    for (auto& w : warnings_) out.push_back(file + ": " + w);
    return out;
}

}  // namespace rk::scenefile
