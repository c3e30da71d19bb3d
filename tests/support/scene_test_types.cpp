#include "support/scene_test_types.h"

#include "platform/scene/registry.h"

RK_COMPONENT_AS(SceneTestTarget, SceneTestTarget, "SceneTestTarget") {
    t.field("speed", &SceneTestTarget::speed);
    t.field("target", &SceneTestTarget::target).required();
    t.op("hit", &SceneTestTarget::hit);
    t.op("add", &SceneTestTarget::add);
    t.op("named", &SceneTestTarget::named);
    t.op("point", &SceneTestTarget::point);
}

RK_COMPONENT_AS(SceneTestAll, SceneTestAll, "SceneTestAll") {
    t.field("i", &SceneTestAll::i);
    t.field("f", &SceneTestAll::f);
    t.field("b", &SceneTestAll::b);
    t.field("s", &SceneTestAll::s);
    t.field("v2", &SceneTestAll::v2);
    t.field("v3", &SceneTestAll::v3);
    t.field("color", &SceneTestAll::color);
    t.field("sprite", &SceneTestAll::sprite);
    t.field("clip", &SceneTestAll::clip);
    t.field("obj", &SceneTestAll::obj);
    t.field("objs", &SceneTestAll::objs);
    t.field("comp", &SceneTestAll::comp);
    t.field("comps", &SceneTestAll::comps);
    t.field("action", &SceneTestAll::action);
    t.field("floats", &SceneTestAll::floats);
    t.field("ints", &SceneTestAll::ints);
    t.field("strings", &SceneTestAll::strings);
    t.field("sprites", &SceneTestAll::sprites);
    t.field("clips", &SceneTestAll::clips);
    t.enumField("mode", &SceneTestAll::mode, {"Idle", "Drive", "Park"});
    t.enumField("gear", &SceneTestAll::gear, {"N", "D", "R"});
}

RK_COMPONENT_AS(SceneTestProbe, SceneTestProbe, "SceneTestProbe") {
    t.field("value", &SceneTestProbe::value);
    t.field("points", &SceneTestProbe::points);
    t.validate([](const rk::Component* c) {
        std::vector<std::string> out;
        auto n = static_cast<const SceneTestProbe*>(c)->points.size();
        if (n < 3) out.push_back("points: has " + std::to_string(n) + " entries, needs 3");
        return out;
    });
}
