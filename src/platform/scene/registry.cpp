#include "platform/scene/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/engine.h"

namespace rk {

// Linear search in the order of registration, so the first of two equal names wins. The pointer
// refers into the `fields` vector and lasts until that vector grows.
const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const StateInfo* TypeInfo::stateEntry(const std::string& n) const {
    for (auto& e : state)
        if (e.name == n) return &e;
    return nullptr;
}

std::vector<std::string> TypeInfo::fieldNames() const {
    std::vector<std::string> out;
    for (auto& f : fields) out.push_back(f.name);
    return out;
}

std::vector<std::string> TypeInfo::opNames() const {
    std::vector<std::string> out;
    for (auto& o : ops) out.push_back(o.name);
    return out;
}

std::vector<std::string> TypeInfo::stateNames() const {
    std::vector<std::string> out;
    for (auto& e : state) out.push_back(e.name);
    return out;
}

// Writes at most about `budget` characters of `v`; dump() alone would walk
// (recursively) all of a huge or deeply nested value just to be cut.
static void describeInto(const json& v, std::string& out, size_t budget) {
    // Each array or object adds a bracket before recursing, so this test also bounds the depth:
    // with a budget of 61, nesting stops after 62 opening brackets.
    if (out.size() > budget) return;
    if (v.is_array() || v.is_object()) {
        const bool obj = v.is_object();
        out += obj ? '{' : '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= budget; ++it) {
            if (!first) out += ',';
            first = false;
            // The key goes through dump() to get its quotes and escapes.
            if (obj) out += json(it.key()).dump() + ':';
            describeInto(it.value(), out, budget);
        }
        out += obj ? '}' : ']';
        return;
    }
    // A scalar is appended whole, so one long text can pass the budget; describeJson cuts the
    // result.
    out += v.dump();
}

std::string describeJson(const json& v) {
    std::string s;
    // The budget lies above the limit of 60 so that a walk that stopped early has a text longer
    // than 60 and gets the dots. 57 characters and "..." make 60 again.
    describeInto(v, s, 61);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

float jsonToFloat(const json& v) {
    if (!v.is_number()) throw FieldError("expected a number, found " + describeJson(v));
    const double d = v.get<double>();
    // The range is tested on the double, before the conversion. Whole numbers pass through here
    // too, so 3 gives 3.0f.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        throw FieldError("number out of range: " + describeJson(v));
    return float(d);
}

void checkPhysicalRange(const json& v, const PhysicalRange& r) {
    auto check = [&](const json& n) {
        if (!n.is_number()) return;  // the field's own reading says what is wrong
        const double d = n.get<double>();
        const double m = r.magnitude ? std::fabs(d) : d;
        const bool ok = std::isfinite(d) && (r.aboveLo ? m > r.lo : m >= r.lo) && m <= r.hi;
        if (ok) return;
        char range[96];
        if (r.magnitude && r.lo > 0) {
            std::snprintf(range, sizeof range, "of a magnitude from %g to %g", r.lo, r.hi);
        } else if (r.magnitude) {
            std::snprintf(range, sizeof range, "within %g of 0", r.hi);
        } else {
            std::snprintf(range, sizeof range, "%s %g and at most %g", r.aboveLo ? "more than" : "at least", r.lo, r.hi);
        }
        throw FieldError(std::string("must be ") + range + ", found " + describeJson(n));
    };
    if (v.is_array()) {
        for (const json& n : v) check(n);
    } else {
        check(v);
    }
}

// The caller must have checked that `v` is an array with more than `i` entries, since indexing a
// const json past its end is undefined. A wrong type is reported with the whole array, a number
// out of range with the entry alone.
static float numberAt(const json& v, size_t i, const char* what) {
    if (!v[i].is_number()) throw FieldError(std::string("expected ") + what + " of numbers, found " + describeJson(v));
    return jsonToFloat(v[i]);
}

void FieldCodec<Vec2>::set(Vec2& f, const json& v, FieldContext&) {
    if (!v.is_array() || v.size() != 2) throw FieldError("expected [x, y], found " + describeJson(v));
    // The entries are converted before `f` is assigned, so a failure leaves the old vector whole.
    f = {numberAt(v, 0, "[x, y]"), numberAt(v, 1, "[x, y]")};
}

void FieldCodec<Vec3>::set(Vec3& f, const json& v, FieldContext&) {
    if (!v.is_array() || v.size() != 3) throw FieldError("expected [x, y, z], found " + describeJson(v));
    f = {numberAt(v, 0, "[x, y, z]"), numberAt(v, 1, "[x, y, z]"), numberAt(v, 2, "[x, y, z]")};
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes "#rrggbb", "#rrggbbaa" or three or four numbers; alpha is 1 when not given. Numbers in a
// list are stored as they are, without clamping to 0..1. A malformed text falls through to the
// error at the end.
void FieldCodec<Color>::set(Color& f, const json& v, FieldContext&) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            bool ok = true;
            // `i` steps over pairs of digits after the '#'. For "#ff8000" the pairs give 255, 128
            // and 0, stored as 1, about 0.502 and 0, and ch[3] keeps its 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) { ok = false; break; }
                ch[i / 2] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) { f = {ch[0], ch[1], ch[2], ch[3]}; return; }
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        f = {numberAt(v, 0, "a colour"), numberAt(v, 1, "a colour"), numberAt(v, 2, "a colour"),
             v.size() == 4 ? numberAt(v, 3, "a colour") : 1.0f};
        return;
    }
    throw FieldError("expected a colour [r, g, b(, a)] or \"#rrggbb\", found " + describeJson(v));
}

json objectRefJson(const GameObject* o) { return o ? json(o->path()) : json(nullptr); }

// Writes the type name even if the reference was read as a bare path, so reading it back does not
// depend on which component comes first on the object.
json componentRefJson(const Component* c) {
    if (!c) return nullptr;
    return c->gameObject()->path() + ":" + c->typeName();
}

// Null and an empty text both mean "not set" and give null. A path that names nothing is an error,
// as is any path when the context has no resolver.
GameObject* resolveObjectRef(const json& v, FieldContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) throw FieldError("expected an object path, found " + describeJson(v));
    const std::string path = v.get<std::string>();
    if (path.empty()) return nullptr;
    GameObject* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (!o) throw FieldError("no object at path \"" + path + "\"");
    return o;
}

// Returns the first component that has the given type name, if there is one, and that `accepts`
// agrees to. `want` serves the error message only; the type test itself is `accepts`.
Component* resolveComponentRef(const json& v, FieldContext& ctx, const std::type_info& want,
                               const std::function<bool(Component*)>& accepts) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) throw FieldError("expected a component reference, found " + describeJson(v));
    std::string ref = v.get<std::string>();
    if (ref.empty()) return nullptr;
    std::string typeName;
    // Splits at the last colon: "/Truck:VehicleControl" gives the path "/Truck" and the type
    // "VehicleControl". With nothing after the colon, the type counts as not given.
    auto colon = ref.rfind(':');
    if (colon != std::string::npos) {
        typeName = ref.substr(colon + 1);
        ref = ref.substr(0, colon);
    }
    GameObject* o = ctx.resolveObject ? ctx.resolveObject(ref) : nullptr;
    if (!o) throw FieldError("no object at path \"" + ref + "\"");
    // A matching name is not enough: the component codec casts the result without a further check,
    // so `accepts` must hold as well.
    for (auto& c : o->components())
        if ((typeName.empty() || c->typeName() == typeName) && accepts(c.get())) return c.get();
    // The wanted class may not be registered, a common base class for instance; the message then
    // uses general words.
    const TypeInfo* t = Registry::instance().findByType(std::type_index(want));
    throw FieldError("object \"" + ref + "\" has no component " +
                     (typeName.empty() ? (t ? t->name : std::string("of the wanted type")) : typeName));
}

// The kind follows from the JSON type. Null gives Kind::None, the same as no "arg" at all, so such
// a call takes the dynamic argument when it runs.
static ActionArg argFromJson(const json& v, FieldContext& ctx) {
    ActionArg a;
    if (v.is_null()) return a;
    if (v.is_boolean()) { a.kind = ActionArg::Kind::Bool; a.b = v.get<bool>(); return a; }
    // Must come before is_number(), which is true for integers too. 3 becomes an Int with i = 3
    // and f = 3.0, while 3.0 becomes a Float with f = 3 and i left at 0.
    if (v.is_number_integer()) {
        int i = 0;
        FieldCodec<int>::set(i, v, ctx);
        a.kind = ActionArg::Kind::Int;
        a.i = i;
        a.f = float(i);
        return a;
    }
    if (v.is_number()) { a.kind = ActionArg::Kind::Float; a.f = jsonToFloat(v); return a; }
    if (v.is_string()) { a.kind = ActionArg::Kind::Text; a.text = v.get<std::string>(); return a; }
    if (v.is_object() && v.contains("object")) {
        a.kind = ActionArg::Kind::Object;
        a.object = resolveObjectRef(v["object"], ctx);
        return a;
    }
    if (v.is_object() && v.contains("component")) {
        a.kind = ActionArg::Kind::Component;
        // Accepts any component, so a bare path picks the first one on the object. The owner is
        // stored too, for operations that take an object.
        a.component = resolveComponentRef(v["component"], ctx, typeid(Component), [](Component*) { return true; });
        a.object = a.component ? a.component->gameObject() : nullptr;
        return a;
    }
    throw FieldError("expected an argument (number, flag, text, {\"object\": path}), found " + describeJson(v));
}

static json argToJson(const ActionArg& a) {
    switch (a.kind) {
        case ActionArg::Kind::None: return nullptr;
        case ActionArg::Kind::Int: return a.i;
        case ActionArg::Kind::Float: return a.f;
        case ActionArg::Kind::Bool: return a.b;
        case ActionArg::Kind::Text: return a.text;
        // An unset object is written as {"object": null}, which reads back as an Object argument
        // holding null, not as "no argument".
        case ActionArg::Kind::Object: return json{{"object", objectRefJson(a.object)}};
        case ActionArg::Kind::Component: return json{{"component", componentRefJson(a.component)}};
    }
    return nullptr;
}

// Builds the list in a local and returns it when each call has passed, so one bad call refuses the
// whole list. Errors carry the call's index, counted from 0.
ActionList actionListFromJson(const json& v, FieldContext& ctx) {
    if (!v.is_array()) throw FieldError("expected a list of calls, found " + describeJson(v));
    ActionList list;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        try {
            if (!c.is_object()) throw FieldError("expected {\"target\": path, \"op\": name}, found " + describeJson(c));
            // Unknown keys are refused so that a misspelt "arg" or "component" is reported instead
            // of dropped.
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg")
                    throw FieldError("unknown key \"" + it.key() + "\"");
            if (!c.contains("op") || !c["op"].is_string()) throw FieldError("missing \"op\"");
            ActionCall call;
            // A missing key is treated like null, so both end in the "missing target" error below.
            call.target = resolveObjectRef(c.value("target", json(nullptr)), ctx);
            if (!call.target) throw FieldError("missing \"target\"");
            if (c.contains("component")) {
                if (!c["component"].is_string()) throw FieldError("\"component\" must be a type name");
                call.componentType = c["component"].get<std::string>();
            }
            call.operation = c["op"].get<std::string>();
            if (c.contains("arg")) call.arg = argFromJson(c["arg"], ctx);
            // Check the operation exists on the target where we can see it.
            bool found = false;
            // Uses the same match as invokeOperation on an object: the type name if given, then
            // the operation in the type's list. Keep the two in step, or a list that loads may
            // fail when run.
            for (auto& comp : call.target->components()) {
                if (!call.componentType.empty() && comp->typeName() != call.componentType) continue;
                if (comp->typeInfo() && comp->typeInfo()->op(call.operation)) found = true;
            }
            if (!found)
                throw FieldError("object \"" + call.target->path() + "\" has no operation " +
                                 (call.componentType.empty() ? "" : call.componentType + ".") + call.operation);
            list.calls.push_back(std::move(call));
        } catch (const FieldError& e) {
            throw FieldError("call " + std::to_string(i) + ": " + e.what());
        }
    }
    return list;
}

// Leaves out "component" and "arg" when they are unset, giving the form actionListFromJson reads.
json actionListToJson(const ActionList& a) {
    json out = json::array();
    for (auto& c : a.calls) {
        json j;
        j["target"] = objectRefJson(c.target);
        if (!c.componentType.empty()) j["component"] = c.componentType;
        j["op"] = c.operation;
        if (c.arg.kind != ActionArg::Kind::None) j["arg"] = argToJson(c.arg);
        out.push_back(std::move(j));
    }
    return out;
}

bool invokeOperation(Component* target, const std::string& operation, const ActionArg& arg) {
    // An unset target is not logged; an unknown operation is.
    if (!target) return false;
    const TypeInfo* t = target->typeInfo();
    const OpInfo* op = t ? t->op(operation) : nullptr;
    if (!op) {
        Engine::current().log.write("unknown operation " + target->typeName() + "." + operation + " on " +
                                    target->gameObject()->path());
        return false;
    }
    op->call(target, arg);
    return true;
}

bool invokeOperation(GameObject* object, const std::string& typeName, const std::string& operation,
                     const ActionArg& arg) {
    if (!object) return false;
    for (auto& c : object->components()) {
        if (!typeName.empty() && c->typeName() != typeName) continue;
        if (c->typeInfo() && c->typeInfo()->op(operation)) {
            // Returns straight after the first match, so a second component with the same
            // operation is not called. It also means the loop does not go on over a component list
            // the operation may have changed.
            c->typeInfo()->op(operation)->call(c.get(), arg);
            return true;
        }
    }
    Engine::current().log.write("unknown operation " + (typeName.empty() ? "" : typeName + ".") + operation +
                                " on " + object->path());
    return false;
}

bool writeField(GameObject& object, const std::string& type, const std::string& field, const json& value) {
    for (auto& c : object.components()) {
        if (c->typeName() != type || !c->typeInfo()) continue;
        const FieldInfo* f = c->typeInfo()->field(field);
        if (!f) return false;
        FieldContext ctx;
        try {
            f->set(c.get(), value, ctx);
        } catch (const FieldError&) {
            return false;
        }
        return true;
    }
    return false;
}

void ActionList::invoke(const ActionArg* dynamicArg) const {
    // Copy: a call may reload the scene or change the list's owner.
    auto copy = calls;
    for (auto& c : copy) {
        // A configured argument wins: with a slider at 0.5, a call configured with 3 still gets 3,
        // and one without an argument gets 0.5.
        const ActionArg& a = (c.arg.kind == ActionArg::Kind::None && dynamicArg) ? *dynamicArg : c.arg;
        // The result is ignored, so the calls after an unknown operation still run.
        invokeOperation(c.target, c.componentType, c.operation, a);
    }
}

Registry& Registry::instance() {
    // Created on first use, so registrations made by static initialisers work in whatever order
    // the source files are initialised.
    static Registry r;
    return r;
}

void Registry::insert(std::unique_ptr<TypeInfo> info) {
    // The plain pointer is taken before ownership moves into byName_. A class registered under two
    // names is found by type under the later one.
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
}

const TypeInfo* Registry::find(const std::string& name) const {
    // find() rather than [], which would add an empty entry for an unknown name.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::findByType(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

Component* Registry::create(const std::string& name, GameObject& object) const {
    const TypeInfo* t = find(name);
    if (!t) return nullptr;
    // Passes the type info and moment mask along with the new instance. An unknown name has
    // already returned null, with the object untouched.
    return object.addComponent(t->create(), t, t->mask);
}

std::string describeType(const TypeInfo& t) {
    std::string s = t.name;
    for (auto& f : t.fields) s += " " + f.name + ":" + f.kind;
    return s;
}

const char* argKindName(ActionArg::Kind k) {
    using K = ActionArg::Kind;
    switch (k) {
        case K::None: return "";
        case K::Int: return "int";
        case K::Float: return "float";
        case K::Bool: return "bool";
        case K::Text: return "string";
        case K::Object: return "object";
        case K::Component: return "component";
    }
    return "";
}

std::string describeOperations(const TypeInfo& t) {
    std::vector<const OpInfo*> ops;
    for (auto& o : t.ops) ops.push_back(&o);
    std::stable_sort(ops.begin(), ops.end(), [](const OpInfo* a, const OpInfo* b) { return a->name < b->name; });
    std::string s = t.name;
    for (const OpInfo* o : ops) {
        s += " " + o->name;
        if (o->arg != ActionArg::Kind::None) s += std::string("(") + argKindName(o->arg) + ")";
    }
    return s;
}

}  // namespace rk
