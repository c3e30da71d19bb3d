#include "platform/ui/ui_fixture.h"

#include "platform/scene/registry.h"

using uitest::Probe;

RK_COMPONENT_AS(Probe, UiTestProbe, "UiTestProbe") {
    t.op("CarAccelForward", &Probe::CarAccelForward);
    t.op("CarAccelForwardstop", &Probe::CarAccelForwardstop);
    t.op("steer", &Probe::steer);
    t.op("clicked", &Probe::clicked);
    t.op("value", &Probe::value);
}

namespace uitest {

rk::ActionCall call(rk::GameObject* target, const std::string& op) {
    rk::ActionCall c;
    c.target = target;
    c.operation = op;
    return c;
}

rk::ActionCall call(rk::GameObject* target, const std::string& op, float arg) {
    rk::ActionCall c = call(target, op);
    c.arg.kind = rk::ActionArg::Kind::Float;
    c.arg.f = arg;
    return c;
}

rk::ActionList list(std::vector<rk::ActionCall> calls) {
    rk::ActionList l;
    l.calls = std::move(calls);
    return l;
}

rk::GameObject* canvas(rk::Scene& s, const std::string& name, int sortOrder) {
    auto* o = s.createObject(name);
    o->addComponent<rk::Canvas>()->sortOrder = sortOrder;
    return o;
}

rk::GameObject* element(rk::Scene& s, rk::GameObject* parent, const std::string& name, rk::Vec2 anchorMin,
                        rk::Vec2 anchorMax, rk::Vec2 pivot, rk::Vec2 pos, rk::Vec2 size, bool image) {
    auto* o = s.createObject(name, parent);
    auto* r = o->addComponent<rk::UiRect>();
    r->setAnchorMin(anchorMin);
    r->setAnchorMax(anchorMax);
    r->setPivot(pivot);
    r->setAnchoredPosition(pos);
    r->setSizeDelta(size);
    if (image) o->addComponent<rk::UiImage>();
    return o;
}

rk::GameObject* box(rk::Scene& s, rk::GameObject* parent, const std::string& name, rk::Vec2 pos, float size,
                    bool image) {
    // Anchors and pivot all at the middle make `pos` an offset from the parent's centre: size 100
    // at {0, 240} on a 1280x720 canvas covers (590, 550) to (690, 650).
    return element(s, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {size, size}, image);
}

UiFixture::UiFixture() {
    ui = std::make_unique<rk::UiSystem>(e);
    e.addSystem(ui.get());
}

void UiFixture::load(std::function<void(rk::Scene&)> build) {
    // Replaces the whole list, so a test can load again and index 0 is the new scene.
    e.buildList = {{"Test", [build](rk::Engine& en, std::string&) {
                        auto s = std::make_unique<rk::Scene>(en, "Test");
                        build(*s);
                        return s;
                    }}};
    std::string err;
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
}

}  // namespace uitest
