#include "app/sim_probe.h"

#include "platform/scene/registry.h"

namespace simtest {

void SimProbe::onStart() { engine().log.write("start " + obj().name()); }
void SimProbe::say(std::string text) {
    ++said;
    engine().log.write(text);
}
void SimProbe::freeze() { engine().setTimeScale(0); }
void SimProbe::thaw() { engine().setTimeScale(1); }
void SimProbe::banner(int n) { engine().ads.showBanner(n); }
void SimProbe::event(std::string name) { engine().analytics.designEvent(name); }
void SimProbe::url(std::string u) { engine().urls.open(u); }
void SimProbe::quit() { engine().quit(); }

std::vector<rk::BuildEntry> probeBuildList() {
    auto probe = [](rk::Engine& e, std::string&) {
        auto s = std::make_unique<rk::Scene>(e, "Probe");
        auto* root = s->createObject("Root");
        root->addComponent<SimProbe>();
        auto* child = s->createObject("Child", root);
        child->addComponent<SimProbe>()->label = "child";
        child->setLocalPosition({1, 2, 3});
        // The twins share a name on purpose, and count tells them apart: /Root/Twin finds the one
        // with 1, /Root/Twin[1] the one with 2.
        s->createObject("Twin", root)->addComponent<SimProbe>()->count = 1;
        s->createObject("Twin", root)->addComponent<SimProbe>()->count = 2;
        auto* off = s->createObject("Off", root);
        off->addComponent<SimProbe>();
        // While inactive, this probe writes no start line.
        off->setActive(false);
        auto* turned = s->createObject("Turned");
        turned->setEulerAngles({0, 90, 0});
        turned->setPosition({0.1f, 0, 0});
        return s;
    };
    auto second = [](rk::Engine& e, std::string&) {
        auto s = std::make_unique<rk::Scene>(e, "Second");
        s->createObject("Solo")->addComponent<SimProbe>();
        return s;
    };
    return {{"Probe", probe}, {"Second", second}};
}

}  // namespace simtest

RK_COMPONENT_AS(simtest::SimProbe, SimProbe, "SimProbe") {
    using P = simtest::SimProbe;
    t.field("count", &P::count);
    t.field("speed", &P::speed);
    t.field("label", &P::label);
    t.field("target", &P::target);
    t.field("offset", &P::offset);
    t.field("flag", &P::flag);
    t.field("frames", &P::frames);
    t.op("say", &P::say);
    t.op("add", &P::add);
    t.op("setSpeed", &P::setSpeed);
    t.op("freeze", &P::freeze);
    t.op("thaw", &P::thaw);
    t.op("point", &P::point);
    t.op("banner", &P::banner);
    t.op("event", &P::event);
    t.op("url", &P::url);
    t.op("quit", &P::quit);
    t.state("said", &P::said);
    t.state("twice", [](const P& p) { return p.count * 2; });
}
