// Components: the game's behaviour, attached to scene objects and called by
// the engine at fixed moments. A component is "working" while it is enabled
// and its object is active in the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/collision.h"
#include "platform/core/moments.h"
#include "platform/core/routine.h"

namespace rk {

class GameObject;
class Engine;
class Overlay;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;

    // Moments. The engine calls only those a type overrides (see momentMaskOf).
    virtual void onLoaded() {}
    virtual void onActivated() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onAfterFrame() {}
    virtual void onTriggerEnter(const ContactOther& other) {}
    virtual void onTriggerLeave(const ContactOther& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionStay(const Collision& collision) {}
    virtual void onOverlay(Overlay& overlay) {}
    virtual void onFocus(bool hasFocus) {}
    virtual void onPause(bool paused) {}
    virtual void onDeactivated() {}
    virtual void onRemoved() {}

    GameObject* gameObject() const { return object_; }
    GameObject& obj() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool working() const { return working_; }
    bool loaded() const { return loaded_; }
    bool started() const { return started_; }

    // Registered type, when made through the registry or addComponent<T>.
    const TypeInfo* typeInfo() const { return type_; }
    const std::string& typeName() const;
    uint32_t momentMask() const { return mask_; }
    uint64_t loadOrder() const { return order_; }

    // Timed routines (see routine.h). Runs the body at once up to its first
    // wait. On an object not active in the scene it does nothing and warns.
    void startRoutine(Routine routine);
    // Calls fn after `delay` and then every `period` scaled seconds (period
    // <= 0: once), also while inactive; stops only at removal.
    void invokeRepeating(std::function<void()> fn, float delay, float period);
    void invoke(std::function<void()> fn, float delay) { invokeRepeating(std::move(fn), delay, 0.0f); }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    // What a pass reads for every component comes first, next to the
    // vtable pointer, so the check and the call share one cache line.
    uint64_t snapSeq_ = 0;        // pass in which workingAtSnap_ was taken
    bool workingAtSnap_ = false;  // working when that pass began
    bool working_ = false;
    bool started_ = false;
    bool enabled_ = true;
    bool loaded_ = false;
    bool removed_ = false;
    uint32_t mask_ = 0;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t order_ = 0;
};

// Which moments a type implements, from the types of its member pointers:
// an override has the derived class as its class type.
template <class T>
constexpr uint32_t momentMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>) m |= kMomentStart;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= kMomentFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) m |= kMomentPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>) m |= kMomentAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(const ContactOther&)>) m |= kMomentTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerLeave), void (Component::*)(const ContactOther&)>) m |= kMomentTriggerLeave;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>) m |= kMomentCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionStay), void (Component::*)(const Collision&)>) m |= kMomentCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::onOverlay), void (Component::*)(Overlay&)>) m |= kMomentOverlay;
    if constexpr (!std::is_same_v<decltype(&T::onFocus), void (Component::*)(bool)>) m |= kMomentFocus;
    if constexpr (!std::is_same_v<decltype(&T::onPause), void (Component::*)(bool)>) m |= kMomentPause;
    return m;
}

}  // namespace rk
