#include "cargo/rockdump.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

RK_COMPONENT(rockdump) {
    t.field("obj", &rockdump::obj);
    t.field("chks", &rockdump::chks);
    t.field("Enable", &rockdump::Enable).required();
    t.validate([](const rk::Component* c) {
        auto* d = static_cast<const rockdump*>(c);
        std::vector<std::string> problems;
        rk::requireWhen(problems, d->chks, d->obj, "obj", "chks is set");
        if (int(d->Enable.size()) < rockdump::kLoad)
            problems.push_back("Enable: has " + std::to_string(d->Enable.size()) + " entries, a load is 3 rocks");
        return problems;
    });
    t.state("Rocks", [](const rockdump& c) { return c.rocks(); });
}

void rockdump::onTriggerEnter(const rk::ContactOther& other) {
    Shared_Data::textupper = "Bring Next Rock";
    Shared_Data::textlower = "to this Point";
    if (!other.gameObject || other.gameObject->tag() != tag) return;
    if (chks && !rk::refSet(*this, obj, "obj")) return;
    // More rocks than prepared models: the rock is still taken and counted.
    if (rk::GameObject* model = rk::refEntry(*this, Enable, Rocks, "Enable")) model->setActive(true);
    other.gameObject->setActive(false);
    Rocks += 1;
    if (chks) obj->setActive(true);
    if (Rocks == kLoad) Shared_Data::objective_changer = 2;
}
