// The one "missing reference: log once and skip" helper, and the registry's
// field write that lets one subsystem set another's field by name.
#include "platform/core/missing_ref.h"

#include <gtest/gtest.h>

#include "support/recorder.h"
#include "platform/scene/registry.h"

namespace {

struct RefUser : rk::Component {
    rk::GameObject* target = nullptr;
    std::vector<rk::GameObject*> list;
    float lift = 100;
};

}  // namespace

RK_COMPONENT(RefUser) {
    t.field("target", &RefUser::target);
    t.field("list", &RefUser::list);
    t.field("lift", &RefUser::lift);
}

namespace {

using rktest::World;

struct Fixture {
    RefUser* a = nullptr;
    RefUser* b = nullptr;
    rk::GameObject* other = nullptr;
    World w{[this](rk::Scene& s) {
        a = s.createObject("A")->addComponent<RefUser>();
        b = s.createObject("Twin", s.createObject("B"))->addComponent<RefUser>();
        other = s.createObject("Other");
    }};
    const std::vector<std::string>& log() const { return w.engine.log.entries(); }
};

TEST(MissingRef, EachFormNamesTypeObjectAndFieldOnce) {
    Fixture f;
    f.a->list = {f.other, nullptr};
    for (int round = 0; round < 3; ++round) {  // asked again and again, told once
        EXPECT_FALSE(rk::refSet(*f.a, f.a->target, "target"));
        EXPECT_EQ(rk::refEntry(*f.a, f.a->list, 1, "list"), nullptr);   // unset entry
        EXPECT_EQ(rk::refEntry(*f.a, f.a->list, 5, "list"), nullptr);   // past the end
        EXPECT_EQ(rk::refEntry(*f.a, f.a->list, -1, "list"), nullptr);  // before the start
        EXPECT_FALSE(rk::setActiveIfSet(*f.b, f.b->target, "target", true));
        rk::skipOnce(*f.a, "Other has no rigid body");
    }
    EXPECT_EQ(f.log(), (std::vector<std::string>{
                           "RefUser on /A: target is not set; skipped",
                           "RefUser on /A: list[1] is not set; skipped",
                           "RefUser on /A: list[5] is not set; skipped",
                           "RefUser on /A: list[-1] is not set; skipped",
                           "RefUser on /B/Twin: target is not set; skipped",
                           "RefUser on /A: Other has no rigid body; skipped",
                       }));
}

TEST(MissingRef, SetReferencesPassWithoutALine) {
    Fixture f;
    f.a->target = f.other;
    f.a->list = {f.other};
    EXPECT_TRUE(rk::refSet(*f.a, f.a->target, "target"));
    EXPECT_EQ(rk::refEntry(*f.a, f.a->list, 0, "list"), f.other);
    EXPECT_TRUE(rk::setActiveIfSet(*f.a, f.a->target, "target", false));
    EXPECT_FALSE(f.other->activeSelf());
    EXPECT_TRUE(f.log().empty());
}

TEST(MissingRef, RequireWhenOnlyWhenTheConditionHolds) {
    std::vector<std::string> problems;
    int set = 1;
    rk::requireWhen(problems, false, nullptr, "obj", "chks is set");
    rk::requireWhen(problems, true, &set, "obj", "chks is set");
    rk::requireWhen(problems, true, nullptr, "obj", "chks is set");
    EXPECT_EQ(problems, (std::vector<std::string>{"obj: required when chks is set"}));
}

TEST(WriteField, SetsARegisteredFieldByNameAndRefusesWhatDoesNotFit) {
    Fixture f;
    EXPECT_TRUE(rk::writeField(*f.a->gameObject(), "RefUser", "lift", 0.0f));
    EXPECT_EQ(f.a->lift, 0.0f);
    f.a->lift = 7;
    EXPECT_FALSE(rk::writeField(*f.a->gameObject(), "NoSuchType", "lift", 1.0f));
    EXPECT_FALSE(rk::writeField(*f.a->gameObject(), "RefUser", "height", 1.0f));
    EXPECT_FALSE(rk::writeField(*f.a->gameObject(), "RefUser", "lift", "high"));
    EXPECT_FALSE(rk::writeField(*f.other, "RefUser", "lift", 1.0f));
    EXPECT_EQ(f.a->lift, 7.0f);
}

}  // namespace
