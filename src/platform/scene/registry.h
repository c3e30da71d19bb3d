// The component registry: type names to classes, with their configurable
// fields and their operations (what action lists and `sim call` reach).
//
//     RK_COMPONENT(Objective_Changer) {
//         t.field("Cams", &Objective_Changer::Cams);
//         t.field("target", &Foo::target).required();
//         t.op("disable_all", &Objective_Changer::disable_all);
//     }
//
// Field values travel as JSON: numbers, flags, texts, [x, y, z] vectors,
// colours, object paths ("/Canvas/Pause"), component references
// ("/Truck" or "/Truck:VehicleControl"), lists and action lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/scene/action.h"

namespace rk {

using json = nlohmann::ordered_json;

// A field value that does not fit; the loader adds file, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How references in field values are resolved while a scene loads.
struct FieldContext {
    // Returns the object a path names, or null.
    std::function<GameObject*(const std::string& path)> resolveObject;
    // Problems that do not stop the load (recorded by `check`).
    std::vector<std::string>* warnings = nullptr;
};

// Bounds for a physical value (a number, or each number of [x, y, z]).
// Values past them are no size, mass or friction any body has, and they
// break the simulation (NaN positions, bodies through the ground), so the
// loader and `check` refuse them where the file is read.
struct PhysicalRange {
    double lo, hi;
    bool aboveLo;  // lo itself is refused (a size of 0)
    bool magnitude = false;  // bounds apply to |value| (a centre of mass either side)
};
constexpr PhysicalRange kPositiveLength{0.0, 10000.0, true};  // m
constexpr PhysicalRange kPositiveMass{0.0, 1e7, true};        // kg
constexpr PhysicalRange kOffset{0.0, 10000.0, false, true};   // m from the body's origin
constexpr PhysicalRange kSurfaceFactor{0.0, 100.0, false};    // friction, bounciness
constexpr PhysicalRange kScaleMagnitude{0.0001, 10000.0, false, true};
// Throws FieldError when `v` (a number or a list of numbers) leaves `r`.
void checkPhysicalRange(const json& v, const PhysicalRange& r);

// One configurable field with its C++ type erased. The functions cast the component to the class
// that registered the field without checking, so pass them only instances of that class.
struct FieldInfo {
    std::string name;
    // Copied from the codec's `kind`, or "enum" for fields added with enumField().
    std::string kind;  // int float bool string vec2 vec3 color object objects component components action sprite sprites clip enum ints floats strings
    // A mark for whoever inspects the type; `set` does not look at it and stores an unset
    // reference all the same.
    bool required = false;
    // Filled for enum fields only. A name's position is the value stored in the member.
    std::vector<std::string> enumNames;
    // Throws FieldError when the value does not fit.
    std::function<void(Component*, const json&, FieldContext&)> set;
    std::function<json(const Component*)> get;
    // For references: true when the reference (or any list entry) is unset.
    std::function<bool(const Component*)> missing;
};

// One operation that can be called by name. `arg` is the kind its parameter prefers; `call`
// converts from related kinds through OpArg and, like the field functions, casts the component
// without a check.
struct OpInfo {
    std::string name;
    ActionArg::Kind arg = ActionArg::Kind::None;
    std::function<void(Component*, const ActionArg&)> call;
};

// A run-time reading of a component (a counter, a flag, an animator's
// parameters): shown in the dump under `state` and readable by scripts,
// never written from outside.
struct StateInfo {
    std::string name;
    std::function<json(const Component*)> get;
};

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    uint32_t mask = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<StateInfo> state;
    // Problems a configured instance has that the scene checker reports
    // (a list shorter than the component indexes, say).
    std::function<std::vector<std::string>(const Component*)> validate;
    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
    const StateInfo* stateEntry(const std::string& n) const;
    std::vector<std::string> fieldNames() const;
    std::vector<std::string> opNames() const;
    std::vector<std::string> stateNames() const;
};

// ---- Value codecs ---------------------------------------------------------

std::string describeJson(const json& v);
json objectRefJson(const GameObject* o);
// Throws FieldError for a path that cannot be resolved; a null result means the reference was left
// empty.
GameObject* resolveObjectRef(const json& v, FieldContext& ctx);
// "path" (first component of the wanted type) or "path:TypeName".
Component* resolveComponentRef(const json& v, FieldContext& ctx, const std::type_info& want,
                               const std::function<bool(Component*)>& accepts);
// Needs a context that can resolve objects, since each call must name an existing target.
ActionList actionListFromJson(const json& v, FieldContext& ctx);
json actionListToJson(const ActionList& a);

// Left undefined for the general case, so registering a field of an unsupported type fails to
// compile. The second parameter lets the specialisations below pick types by a condition. Each
// codec has a `kind`, a `set` that throws FieldError on a bad value, and a `get` that returns the
// JSON form.
template <class T, class = void> struct FieldCodec;

// A JSON number as a float; a value no float can hold (1e39, say) is refused
// rather than converted, which would be undefined.
float jsonToFloat(const json& v);

template <> struct FieldCodec<int> {
    static constexpr const char* kind = "int";
    static void set(int& f, const json& v, FieldContext&) {
        // Unsigned comes first because is_number_integer() is true for it too. Comparing as
        // unsigned keeps values above the signed 64-bit range from turning negative: 3000000000
        // and 18446744073709551615 are both refused here.
        if (v.is_number_unsigned()) {
            if (v.get<unsigned long long>() > unsigned(INT32_MAX)) throw FieldError("integer out of range: " + describeJson(v));
            f = int(v.get<unsigned long long>());
        } else if (v.is_number_integer()) {
            auto x = v.get<long long>();
            if (x < INT32_MIN || x > INT32_MAX) throw FieldError("integer out of range: " + describeJson(v));
            f = int(x);
        } else if (v.is_number_float() && v.get<double>() >= double(INT32_MIN) && v.get<double>() <= double(INT32_MAX) &&
                   double(int(v.get<double>())) == v.get<double>()) {
            // A whole number written with a point is accepted: 3.0 gives 3, 3.5 is refused. The
            // range tests come before the cast because converting a double outside the int range
            // is undefined.
            f = int(v.get<double>());
        } else {
            throw FieldError("expected an integer, found " + describeJson(v));
        }
    }
    static json get(const int& f) { return f; }
};
template <> struct FieldCodec<float> {
    static constexpr const char* kind = "float";
    static void set(float& f, const json& v, FieldContext&) { f = jsonToFloat(v); }
    static json get(const float& f) { return f; }
};
template <> struct FieldCodec<bool> {
    static constexpr const char* kind = "bool";
    static void set(bool& f, const json& v, FieldContext&) {
        // Numbers are not taken as flags, so 0 and 1 are refused.
        if (!v.is_boolean()) throw FieldError("expected true or false, found " + describeJson(v));
        f = v.get<bool>();
    }
    static json get(const bool& f) { return f; }
};
template <> struct FieldCodec<std::string> {
    static constexpr const char* kind = "string";
    static void set(std::string& f, const json& v, FieldContext&) {
        if (!v.is_string()) throw FieldError("expected a text, found " + describeJson(v));
        f = v.get<std::string>();
    }
    static json get(const std::string& f) { return f; }
};
template <> struct FieldCodec<Vec2> {
    static constexpr const char* kind = "vec2";
    static void set(Vec2& f, const json& v, FieldContext&);
    static json get(const Vec2& f) { return json::array({f.x, f.y}); }
};
template <> struct FieldCodec<Vec3> {
    static constexpr const char* kind = "vec3";
    static void set(Vec3& f, const json& v, FieldContext&);
    static json get(const Vec3& f) { return json::array({f.x, f.y, f.z}); }
};
template <> struct FieldCodec<Color> {
    static constexpr const char* kind = "color";
    static void set(Color& f, const json& v, FieldContext&);
    static json get(const Color& f) { return json::array({f.r, f.g, f.b, f.a}); }
};
template <> struct FieldCodec<Sprite> {
    static constexpr const char* kind = "sprite";
    static void set(Sprite& f, const json& v, FieldContext&) {
        // Null is accepted and clears the name. An unset sprite is written back as an empty text,
        // not as null.
        if (!v.is_string() && !v.is_null()) throw FieldError("expected a sprite name, found " + describeJson(v));
        f.name = v.is_null() ? "" : v.get<std::string>();
    }
    static json get(const Sprite& f) { return f.name; }
};
template <> struct FieldCodec<AudioClip> {
    static constexpr const char* kind = "clip";
    static void set(AudioClip& f, const json& v, FieldContext&) {
        if (!v.is_string() && !v.is_null()) throw FieldError("expected a clip name, found " + describeJson(v));
        f.name = v.is_null() ? "" : v.get<std::string>();
    }
    static json get(const AudioClip& f) { return f.name; }
};
template <> struct FieldCodec<GameObject*> {
    static constexpr const char* kind = "object";
    static void set(GameObject*& f, const json& v, FieldContext& ctx) { f = resolveObjectRef(v, ctx); }
    static json get(GameObject* const& f) { return objectRefJson(f); }
};
// A list of object references. Null entries are kept, so positions in the list match those in the
// file, and the field's `missing` function can find them.
template <> struct FieldCodec<std::vector<GameObject*>> {
    static constexpr const char* kind = "objects";
    static void set(std::vector<GameObject*>& f, const json& v, FieldContext& ctx) {
        if (!v.is_array()) throw FieldError("expected a list of object paths, found " + describeJson(v));
        // The old list is dropped before the entries are read, so after an error `f` holds the
        // entries that came before the bad one.
        f.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                f.push_back(resolveObjectRef(v[i], ctx));
            } catch (const FieldError& e) {
                // Puts the index, counted from 0, in front of the message: "entry 2: no object at
                // path ...".
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static json get(const std::vector<GameObject*>& f) {
        json a = json::array();
        for (auto* o : f) a.push_back(objectRefJson(o));
        return a;
    }
};
// Covers a pointer to Component or any class derived from it. GameObject* has its own codec above.
template <class U>
struct FieldCodec<U*, std::enable_if_t<std::is_base_of_v<Component, U>>> {
    static constexpr const char* kind = "component";
    static void set(U*& f, const json& v, FieldContext& ctx) {
        // The cast is valid because resolveComponentRef returns either null or a component for
        // which the dynamic_cast in the lambda succeeded. Classes derived from U are accepted too.
        f = static_cast<U*>(resolveComponentRef(v, ctx, typeid(U),
                                                [](Component* c) { return dynamic_cast<U*>(c) != nullptr; }));
    }
    // Defined further down, after componentRefJson has been declared.
    static json get(U* const& f);
};
// A list of component references, read one by one through the single-reference codec, so the forms
// "path" and "path:TypeName" and empty entries work the same way in a list.
template <class U>
struct FieldCodec<std::vector<U*>, std::enable_if_t<std::is_base_of_v<Component, U>>> {
    static constexpr const char* kind = "components";
    static void set(std::vector<U*>& f, const json& v, FieldContext& ctx) {
        if (!v.is_array()) throw FieldError("expected a list of component references, found " + describeJson(v));
        f.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                // Starts from null for each entry; a FieldError skips the push_back, so no
                // half-read entry gets in.
                U* one = nullptr;
                FieldCodec<U*>::set(one, v[i], ctx);
                f.push_back(one);
            } catch (const FieldError& e) {
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static json get(const std::vector<U*>& f) {
        json a = json::array();
        for (auto* c : f) a.push_back(FieldCodec<U*>::get(c));
        return a;
    }
};
// Hands over to the action list functions. Since they return a finished list, a failed read leaves
// the old calls in place.
template <> struct FieldCodec<ActionList> {
    static constexpr const char* kind = "action";
    static void set(ActionList& f, const json& v, FieldContext& ctx) { f = actionListFromJson(v, ctx); }
    static json get(const ActionList& f) { return actionListToJson(f); }
};
// Lists of plain values. The element types are named one by one so that this does not compete with
// the specialisations for lists of pointers; a new element type must be added here and to `kind`
// below.
template <class E>
struct FieldCodec<std::vector<E>, std::enable_if_t<std::is_same_v<E, float> || std::is_same_v<E, int> ||
                                                   std::is_same_v<E, std::string> || std::is_same_v<E, Sprite> ||
                                                   std::is_same_v<E, AudioClip>>> {
    // The last branch stands for AudioClip, the one accepted type not tested before it. A type
    // added to the condition without its own branch would be called "clips".
    static constexpr const char* kind = std::is_same_v<E, float>         ? "floats"
                                        : std::is_same_v<E, int>         ? "ints"
                                        : std::is_same_v<E, std::string> ? "strings"
                                        : std::is_same_v<E, Sprite>      ? "sprites"
                                                                         : "clips";
    static void set(std::vector<E>& f, const json& v, FieldContext& ctx) {
        if (!v.is_array()) throw FieldError(std::string("expected a list, found ") + describeJson(v));
        f.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            // A fresh value for each entry, so nothing carries over from the one before.
            E e{};
            try {
                FieldCodec<E>::set(e, v[i], ctx);
            } catch (const FieldError& err) {
                throw FieldError("entry " + std::to_string(i) + ": " + err.what());
            }
            f.push_back(e);
        }
    }
    static json get(const std::vector<E>& f) {
        json a = json::array();
        for (auto& e : f) a.push_back(FieldCodec<E>::get(e));
        return a;
    }
};

json componentRefJson(const Component* c);
// The pointer converts to const Component*, so one function that is not a template writes
// references for all component classes. Null gives JSON null.
template <class U>
json FieldCodec<U*, std::enable_if_t<std::is_base_of_v<Component, U>>>::get(U* const& f) {
    return componentRefJson(f);
}

// Tells TypeBuilder::field which list fields hold references and need a `missing` function. Single
// component pointers are not covered here, since field() handles pointers before it asks this
// trait.
template <class T> struct IsRefType : std::false_type {};
template <> struct IsRefType<GameObject*> : std::true_type {};
template <> struct IsRefType<std::vector<GameObject*>> : std::true_type {};
template <class U> struct IsRefType<std::vector<U*>> : std::is_base_of<Component, U> {};

// ---- Operations -------------------------------------------------------------

template <class A> struct OpArg;
template <> struct OpArg<int> {
    static constexpr auto kind = ActionArg::Kind::Int;
    // A Float argument is cut toward zero, so a slider at 2.7 gives 2 and -2.7 gives -2. Any other
    // kind reads `i`, which is 0 unless it was set.
    static int get(const ActionArg& a) { return a.kind == ActionArg::Kind::Float ? int(a.f) : a.i; }
};
template <> struct OpArg<float> {
    static constexpr auto kind = ActionArg::Kind::Float;
    // Reads `i` for an Int, so an argument built in code with only `i` set works as well as one
    // read from JSON, where both are filled.
    static float get(const ActionArg& a) { return a.kind == ActionArg::Kind::Int ? float(a.i) : a.f; }
};
template <> struct OpArg<bool> {
    static constexpr auto kind = ActionArg::Kind::Bool;
    // An Int counts as true unless it is 0, so calls configured with 0 or 1 can drive a flag.
    static bool get(const ActionArg& a) { return a.kind == ActionArg::Kind::Int ? a.i != 0 : a.b; }
};
template <> struct OpArg<std::string> {
    static constexpr auto kind = ActionArg::Kind::Text;
    // No conversion to text is made: a number argument gives whatever `text` holds, which is empty
    // by default.
    static std::string get(const ActionArg& a) { return a.text; }
};
// For methods that take a const reference. get() still returns a copy, which lives until the call
// has finished; a method that needs the text later must copy it.
template <> struct OpArg<const std::string&> : OpArg<std::string> {};
template <> struct OpArg<GameObject*> {
    static constexpr auto kind = ActionArg::Kind::Object;
    // A Component argument gives the object that owns it; with neither set the method receives
    // null.
    static GameObject* get(const ActionArg& a) { return a.object ? a.object : (a.component ? a.component->gameObject() : nullptr); }
};

// ---- Building a type --------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    // Keeps a reference, so the TypeInfo must outlive the builder, as it does in Registry::add.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Registers a member under its scene-file name. The codec is chosen from the member's type at
    // compile time, and the functions built here capture the member pointer, so they work on any
    // instance of T.
    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        using Codec = FieldCodec<F>;
        FieldInfo fi;
        fi.name = name;
        fi.kind = Codec::kind;
        fi.set = [member](Component* c, const json& v, FieldContext& ctx) {
            // The static_cast is unchecked: `c` must really be a T, which holds when the FieldInfo
            // comes from the component's own type info.
            Codec::set(static_cast<T*>(c)->*member, v, ctx);
        };
        fi.get = [member](const Component* c) { return Codec::get(static_cast<const T*>(c)->*member); };
        // Only pointers and lists of references get a `missing` function. For other fields it
        // stays empty, and calling an empty std::function throws, so test it first.
        if constexpr (std::is_pointer_v<F>) {
            fi.missing = [member](const Component* c) { return static_cast<const T*>(c)->*member == nullptr; };
        } else if constexpr (IsRefType<F>::value) {
            fi.missing = [member](const Component* c) {
                // One null entry is enough to count as missing; an empty list does not.
                for (auto* o : static_cast<const T*>(c)->*member)
                    if (!o) return true;
                return false;
            };
        }
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // A field read and written through the component's accessors, for
    // settings whose writes must be seen (a UI rectangle reports its own).
    template <class F>
    TypeBuilder& field(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
        using Codec = FieldCodec<F>;
        FieldInfo fi;
        fi.name = name;
        fi.kind = Codec::kind;
        fi.set = [getter, setter](Component* c, const json& v, FieldContext& ctx) {
            T* t = static_cast<T*>(c);
            F value = (t->*getter)();
            Codec::set(value, v, ctx);
            (t->*setter)(value);
        };
        fi.get = [getter](const Component* c) { return Codec::get((static_cast<const T*>(c)->*getter)()); };
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // An int or enum field written by name in scene files ("Mode": "Orbit");
    // an index into `names` is accepted too.
    TypeBuilder& enumField(const std::string& name, int T::*member, std::vector<std::string> names) {
        return addEnumField(name, member, std::move(names));
    }
    // For members of a real enum type. `int` is not an enum to the constraint, so it has the
    // overload above; both end in addEnumField.
    template <class E>
        requires std::is_enum_v<E>
    TypeBuilder& enumField(const std::string& name, E T::*member, std::vector<std::string> names) {
        return addEnumField(name, member, std::move(names));
    }

    TypeBuilder& validate(std::function<std::vector<std::string>(const Component*)> fn) {
        // A second call replaces the earlier function, so put all checks of a type into one.
        info_.validate = std::move(fn);
        return *this;
    }

    // A read-only run-time reading: a member (`&T::count`) or a function of
    // the component returning something a field codec can write.
    template <class F>
    TypeBuilder& state(const std::string& name, F T::*member) {
        info_.state.push_back({name, [member](const Component* c) {
                                   return FieldCodec<F>::get(static_cast<const T*>(c)->*member);
                               }});
        return *this;
    }
    template <class Fn>
        requires std::is_invocable_v<Fn, const T&>
    TypeBuilder& state(const std::string& name, Fn fn) {
        info_.state.push_back({name, [fn](const Component* c) { return json(fn(*static_cast<const T*>(c))); }});
        return *this;
    }

    // The last field added holds a physical value within `r`.
    TypeBuilder& within(PhysicalRange r) {
        if (info_.fields.empty()) return *this;
        FieldInfo& fi = info_.fields.back();
        fi.set = [inner = fi.set, r](Component* c, const json& v, FieldContext& ctx) {
            checkPhysicalRange(v, r);
            inner(c, v, ctx);
        };
        return *this;
    }

    // The last field added is a reference the component cannot do without.
    TypeBuilder& required() {
        // Acts on the entry at the back, so call it right after the field it belongs to; with no
        // field yet it does nothing.
        if (!info_.fields.empty()) info_.fields.back().required = true;
        return *this;
    }

    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        // The argument is ignored, so a slider can run such an operation and its value is dropped.
        info_.ops.push_back({name, ActionArg::Kind::None, [fn](Component* c, const ActionArg&) { (static_cast<T*>(c)->*fn)(); }});
        return *this;
    }
    // For methods with one parameter. A is deduced from the method, and OpArg<A> supplies both the
    // listed kind and the conversion; a parameter type without an OpArg does not compile.
    template <class A>
    TypeBuilder& op(const std::string& name, void (T::*fn)(A)) {
        info_.ops.push_back({name, OpArg<A>::kind,
                             [fn](Component* c, const ActionArg& a) { (static_cast<T*>(c)->*fn)(OpArg<A>::get(a)); }});
        return *this;
    }

private:
    // Shared by both enumField overloads. The names are matched to values by position, so they
    // must follow the enum's values from 0 without gaps: with {"Off", "Orbit"}, "Orbit" and 1 both
    // store 1.
    template <class M>
    TypeBuilder& addEnumField(const std::string& name, M T::*member, std::vector<std::string> names) {
        FieldInfo fi;
        fi.name = name;
        fi.kind = "enum";
        fi.enumNames = names;
        // The list is captured by copy, since the lambda outlives this call.
        fi.set = [member, names](Component* c, const json& v, FieldContext&) {
            // The bounds are checked before the cast to M. With two names 0 and 1 pass; 2, -1 and
            // 1.0 go on to the error below.
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < (long long)names.size()) {
                static_cast<T*>(c)->*member = M(int(v.get<long long>()));
                return;
            }
            if (v.is_string())
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == v.get<std::string>()) { static_cast<T*>(c)->*member = M(int(i)); return; }
            std::string all;
            for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
            throw FieldError("expected one of " + all + ", found " + describeJson(v));
        };
        // A value outside the names is written as its number, so it stays visible in the output;
        // the setter would refuse that number when read back.
        fi.get = [member, names](const Component* c) -> json {
            int i = int(static_cast<const T*>(c)->*member);
            return i >= 0 && i < int(names.size()) ? json(names[i]) : json(i);
        };
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    TypeInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    // T must derive from Component and have a default constructor. The result is always true; it
    // exists so that a static variable can be initialised by the call.
    template <class T>
    bool add(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = std::type_index(typeid(T));
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->mask = momentMaskOf<T>();
        TypeBuilder<T> b(*info);
        // The type is described before it is inserted, so a lookup cannot find it half filled, and
        // nothing is registered if `describe` throws.
        describe(b);
        insert(std::move(info));
        return true;
    }

    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* findByType(std::type_index t) const;
    // Sorted by name.
    std::vector<const TypeInfo*> all() const;
    std::vector<std::string> names() const;
    // Creates a component of a registered type on `object`.
    Component* create(const std::string& name, GameObject& object) const;

private:
    void insert(std::unique_ptr<TypeInfo> info);
    // Owns the type infos. Holding them by unique_ptr keeps their addresses fixed while the map
    // grows, which the pointers in byType_ and those handed to components depend on.
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    // Points into what byName_ owns, so an entry must not outlive its type info.
    std::map<std::type_index, const TypeInfo*> byType_;
};

// Sets `field` of the first component registered as `type` on `object`, as a
// scene file sets it. False, changing nothing, when there is no such
// component or field or the value does not fit; lets one subsystem write a
// field of another's component without including its header.
bool writeField(GameObject& object, const std::string& type, const std::string& field, const json& value);

// One line per type: `Type field:kind field:kind …` (rockyard components).
std::string describeType(const TypeInfo& t);
// One line per type: `Type operation[(kind)] …` (rockyard operations).
std::string describeOperations(const TypeInfo& t);
// The word for an operation's argument kind ("int", "object", …); "" for none.
const char* argKindName(ActionArg::Kind k);

}  // namespace rk

// Declares the describing function, registers the type by initialising a static flag, then opens
// the function's definition, whose body is the braces after the macro. Ident becomes part of both
// names, so it must be a plain identifier used once per source file. Type may be qualified, and
// Name is the text used in scene files. Nothing else refers to the flag, so a linker may leave the
// object file out when it comes from a static library.
#define RK_COMPONENT_AS(Type, Ident, Name)                                                        \
    static void rk_describe_##Ident(::rk::TypeBuilder<Type>& t);                                   \
    [[maybe_unused]] static const bool rk_registered_##Ident =                                     \
        ::rk::Registry::instance().add<Type>(Name, &rk_describe_##Ident);                          \
    static void rk_describe_##Ident([[maybe_unused]] ::rk::TypeBuilder<Type>& t)

// The class name serves as identifier and scene name at once, so renaming the class changes what
// scene files must say. A qualified name such as a::B cannot be pasted into an identifier; use
// RK_COMPONENT_AS for it.
#define RK_COMPONENT(Type) RK_COMPONENT_AS(Type, Type, #Type)
