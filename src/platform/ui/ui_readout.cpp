#include "platform/ui/ui_readout.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/core/object.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

namespace rk {

namespace {

// A reading as a player reads it: whole numbers without a decimal point.
std::string text(const json& v) {
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d == double((long long)d)) return std::to_string((long long)d);
        return v.dump();
    }
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

}  // namespace

std::string UiReadout::formatted(const std::string& format, const std::string& value) {
    const size_t at = format.find("{}");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + value + format.substr(at + 2);
}

void UiReadout::onFrame() {
    if (!refSet(*this, source, "source")) return;
    auto* out = obj().getComponent<UiText>();
    if (!out) {
        skipOnce(*this, "no text to write the reading into");
        return;
    }
    const TypeInfo* type = Registry::instance().find(component);
    const StateInfo* entry = type ? type->stateEntry(reading) : nullptr;
    const Component* from = nullptr;
    if (entry)
        for (auto& c : source->components())
            if (c->typeInfo() == type) {
                from = c.get();
                break;
            }
    if (!from) {
        skipOnce(*this, "no reading " + component + "." + reading + " on " + source->path());
        return;
    }
    std::string shown = formatted(format, text(entry->get(from)));
    if (shown != out->text) out->setText(std::move(shown));
}

}  // namespace rk

RK_COMPONENT_AS(rk::UiReadout, UiReadout, "UiReadout") {
    t.field("source", &rk::UiReadout::source).required();
    t.field("component", &rk::UiReadout::component);
    t.field("reading", &rk::UiReadout::reading);
    t.field("format", &rk::UiReadout::format);
    t.validate([](const rk::Component* c) {
        auto* r = static_cast<const rk::UiReadout*>(c);
        std::vector<std::string> problems;
        const rk::TypeInfo* type = rk::Registry::instance().find(r->component);
        if (!type)
            problems.push_back("component: no component type \"" + r->component + "\"");
        else if (!type->stateEntry(r->reading))
            problems.push_back("reading: " + r->component + " has no reading \"" + r->reading + "\"");
        return problems;
    });
}
