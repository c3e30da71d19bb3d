// The cameras as scene files configure them.
#include "support/registered_fields.h"

namespace {

using rk::json;

// Each table row names a type, its fields with their default values, and the operations it offers;
// a changed default needs its row changed too.
TEST(CamerasRegistration, FieldsDefaultsAndOperations) {
    // Null is the expected default of a reference field that no scene file has set.
    const json none = nullptr;
    // Four zeros serve as the default of both the colour fields and the rectangle.
    const json clear = json::array({0, 0, 0, 0});
    const std::vector<rktest::Registered> types = {
        {"MouseOrbitImproved",
         {{"PlayerCamTarget", none}, {"tempDist", 0}, {"distance", 5}, {"xSpeed", 120}, {"ySpeed", 120},
          {"yMinLimit", -20}, {"yMaxLimit", 80}, {"xMinLimit", -30}, {"xMaxLimit", 50}, {"distanceMin", 5},
          {"distanceMax", 15}, {"underWater", clear}, {"aboveWater", clear}, {"CurrentColor", clear}, {"mix", none},
          {"miy", none}, {"max", none}, {"may", none}},
         {"AvoidCollisions", "ChangeFog"}},
        {"mouseorbitnew",
         {{"target", none}, {"distance", 5}, {"xSpeed", 120}, {"ySpeed", 120}, {"yMinLimit", -20}, {"yMaxLimit", 80},
          {"distanceMin", 0.5}, {"distanceMax", 15}, {"rect", clear}},
         {}},
        {"SmoothFollow",
         {{"target", none}, {"distance", 10}, {"height", 5}, {"rotationDamping", 0}, {"heightDamping", 0}},
         {}},
        {"FollowTargetCamera", {{"Target", none}, {"PositionFolowForce", 5}, {"RotationFolowForce", 5}}, {}},
    };
    for (const auto& t : types) rktest::expectRegistered(t);
}

// The field is driven through its registered setter and getter on a real instance. Integers go in
// and floats come out.
TEST(CamerasRegistration, RectReadsFourNumbers) {
    const rk::TypeInfo* t = rk::Registry::instance().find("mouseorbitnew");
    ASSERT_NE(t, nullptr);
    auto c = t->create();
    const rk::FieldInfo* rect = t->field("rect");
    ASSERT_NE(rect, nullptr);
    rk::FieldContext ctx;
    rect->set(c.get(), json::array({10, 20, 300, 400}), ctx);
    EXPECT_EQ(rect->get(c.get()), json::array({10.0f, 20.0f, 300.0f, 400.0f}));
    // A wrong length is refused, and the next case shows that four entries are not enough either:
    // each must be a number.
    EXPECT_THROW(rect->set(c.get(), json::array({1, 2, 3}), ctx), rk::FieldError);
    EXPECT_THROW(rect->set(c.get(), json::array({1, 2, "x", 4}), ctx), rk::FieldError);
}

}  // namespace
