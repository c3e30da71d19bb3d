// Plain nested records (a friction curve, a vehicle's settings) as scene
// fields: a JSON object of named members, each member using the registry's
// own value codec. A scene gives only the members it changes:
//
//     "forwardFriction": {"extremumSlip": 2, "stiffness": 1.5}
//
// Declare a record's members once,
//
//     template <> struct rk::RecordMembers<FrictionCurve> {
//         static void describe(rk::RecordFields<FrictionCurve>& r) {
//             r.add("extremumSlip", &FrictionCurve::extremumSlip); ...
//         }
//     };
//
// and the record (and lists of it) can be registered with t.field(...).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace rk {

template <class R>
class RecordFields {
public:
    struct Member {
        std::string name;
        std::string kind;
        std::function<void(R&, const json&, FieldContext&)> set;
        std::function<json(const R&)> get;
    };

    template <class F>
    RecordFields& add(const std::string& name, F R::*m) {
        members_.push_back({name, FieldCodec<F>::kind,
                            [m](R& r, const json& v, FieldContext& ctx) { FieldCodec<F>::set(r.*m, v, ctx); },
                            [m](const R& r) { return FieldCodec<F>::get(r.*m); }});
        return *this;
    }

    void set(R& r, const json& v, FieldContext& ctx) const {
        if (!v.is_object()) throw FieldError("expected an object of fields, found " + describeJson(v));
        for (auto it = v.begin(); it != v.end(); ++it) {
            const Member* m = find(it.key());
            if (!m) throw FieldError("unknown field \"" + it.key() + "\" (known: " + names() + ")");
            try {
                m->set(r, it.value(), ctx);
            } catch (const FieldError& e) {
                throw FieldError(it.key() + ": " + e.what());
            }
        }
    }

    json get(const R& r) const {
        json o = json::object();
        for (auto& m : members_) o[m.name] = m.get(r);
        return o;
    }

    const Member* find(const std::string& name) const {
        for (auto& m : members_)
            if (m.name == name) return &m;
        return nullptr;
    }
    const std::vector<Member>& members() const { return members_; }

private:
    std::string names() const {
        std::string s;
        for (auto& m : members_) s += (s.empty() ? "" : ", ") + m.name;
        return s;
    }
    std::vector<Member> members_;
};

// Specialise with `static void describe(RecordFields<R>&)` to make R a record.
template <class R> struct RecordMembers;

template <class R, class = void> struct IsRecord : std::false_type {};
template <class R>
struct IsRecord<R, std::void_t<decltype(&RecordMembers<R>::describe)>> : std::true_type {};

template <class R>
const RecordFields<R>& recordFields() {
    static const RecordFields<R> fields = [] {
        RecordFields<R> f;
        RecordMembers<R>::describe(f);
        return f;
    }();
    return fields;
}

template <class R>
struct FieldCodec<R, std::enable_if_t<IsRecord<R>::value>> {
    static constexpr const char* kind = "record";
    static void set(R& f, const json& v, FieldContext& ctx) { recordFields<R>().set(f, v, ctx); }
    static json get(const R& f) { return recordFields<R>().get(f); }
};

template <class R>
struct FieldCodec<std::vector<R>, std::enable_if_t<IsRecord<R>::value>> {
    static constexpr const char* kind = "records";
    static void set(std::vector<R>& f, const json& v, FieldContext& ctx) {
        if (!v.is_array()) throw FieldError("expected a list of records, found " + describeJson(v));
        std::vector<R> out;
        for (size_t i = 0; i < v.size(); ++i) {
            R r{};
            try {
                recordFields<R>().set(r, v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
            out.push_back(std::move(r));
        }
        f = std::move(out);
    }
    static json get(const std::vector<R>& f) {
        json a = json::array();
        for (auto& r : f) a.push_back(recordFields<R>().get(r));
        return a;
    }
};

}  // namespace rk
