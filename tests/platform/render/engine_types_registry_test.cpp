// The engine's own component types as scene files name them: type names,
// configurable fields in order with their kinds, enum names, operations.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

namespace {

TEST(EngineTypes, RegisteredWithTheirFields) {
    const char* want[] = {
        "Canvas sortOrder:int referenceSize:vec2",
        "UiRect anchorMin:vec2 anchorMax:vec2 pivot:vec2 anchoredPosition:vec2 sizeDelta:vec2",
        "UiText text:string fontSize:float color:color alignment:string raycastTarget:bool",
        "UiImage sprite:sprite color:color raycastTarget:bool fillAmount:float",
        "Button onClick:action interactable:bool backKey:bool",
        "Slider minValue:float maxValue:float value:float wholeNumbers:bool direction:enum onValueChanged:action",
        "PointerEvents onDown:action onUp:action onClick:action",
        "UiOverlap sitsOn:object reason:string",
        "SteeringWheel maxAngle:float returnSpeed:float onValue:action",
        "JoystickStick horizontalAxis:string verticalAxis:string radius:float deadZone:float",
        "Renderer mesh:enum color:color texture:string emissive:bool castShadows:bool",
        "ParticleSystem emissionEnabled:bool rateOverTime:float startColor:color playOnActivate:bool startSize:float "
        "startLifetime:float startSpeed:float style:string",
        "Light kind:enum intensity:float color:color range:float spotAngle:float shadows:bool",
        "Camera fieldOfView:float depth:float nearClip:float farClip:float viewportX:float viewportY:float "
        "viewportW:float viewportH:float isMain:bool background:color mirror:bool",
        "Animator parameters:strings drivesBool:string offset:vec3 speed:float",
        "AudioSource clip:clip volume:float pitch:float loop:bool playOnActivate:bool spatialBlend:float",
    };
    for (const char* line : want) {
        std::string name = std::string(line).substr(0, std::string(line).find(' '));
        const rk::TypeInfo* t = rk::Registry::instance().find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(rk::describeType(*t), line);
    }
}

TEST(EngineTypes, EnumsByNameAndBindableOperations) {
    rk::Engine e;
    e.buildList = {{"Test", [](rk::Engine& en, std::string&) {
                        auto s = std::make_unique<rk::Scene>(en, "Test");
                        auto* o = s->createObject("Thing");
                        o->addComponent<rk::Renderer>();
                        o->addComponent<rk::Light>();
                        o->addComponent<rk::ParticleSystem>();
                        o->addComponent<rk::Slider>();
                        return s;
                    }}};
    std::string err;
    // The switch makes the built scene the running one and activates its objects. The particle
    // check further down relies on that.
    ASSERT_TRUE(e.switchSceneNow(0, err)) << err;
    auto* o = e.scene()->findPath("/Thing");
    rk::FieldContext ctx;
    auto set = [&](rk::Component* c, const std::string& field, const rk::json& v) {
        // The type is taken from the component itself, not from a name. The field name must exist,
        // since the lookup result is dereferenced directly.
        c->typeInfo()->field(field)->set(c, v, ctx);
    };
    set(o->getComponent<rk::Renderer>(), "mesh", "Cylinder");
    EXPECT_EQ(o->getComponent<rk::Renderer>()->mesh, rk::MeshKind::Cylinder);
    set(o->getComponent<rk::Light>(), "kind", "Spot");
    EXPECT_EQ(o->getComponent<rk::Light>()->kind, rk::LightKind::Spot);
    set(o->getComponent<rk::Slider>(), "direction", "BottomToTop");
    EXPECT_EQ(o->getComponent<rk::Slider>()->direction, rk::SliderDirection::BottomToTop);
    // A name outside the enum throws from the setter. It neither falls back to a default nor
    // leaves the failure to a return value.
    EXPECT_THROW(set(o->getComponent<rk::Light>(), "kind", "Torch"), rk::FieldError);

    auto* ps = o->getComponent<rk::ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());  // plays on activation
    EXPECT_TRUE(rk::invokeOperation(o, "ParticleSystem", "stop", {}));
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(rk::invokeOperation(o, "ParticleSystem", "play", {}));
    EXPECT_TRUE(ps->isPlaying());
    // Only the kind is set. The argument's default bool value must be false for the renderer to
    // end up disabled.
    rk::ActionArg off;
    off.kind = rk::ActionArg::Kind::Bool;
    EXPECT_TRUE(rk::invokeOperation(o, "Renderer", "setEnabled", off));
    EXPECT_FALSE(o->getComponent<rk::Renderer>()->enabled());
}

}  // namespace
