// Scene-file types of the physics components.
#include "platform/physics/physics.h"
#include "platform/physics/record_field.h"
#include "platform/scene/registry.h"

namespace rk {

// Describes the curve's members by scene name, so a whole FrictionCurve can be registered as one
// field; WheelCollider does this twice, for forwardFriction and sidewaysFriction. A new curve
// member has to be added here before a scene can set it.
template <>
struct RecordMembers<FrictionCurve> {
    static void describe(RecordFields<FrictionCurve>& r) {
        r.add("extremumSlip", &FrictionCurve::extremumSlip);
        r.add("extremumValue", &FrictionCurve::extremumValue);
        r.add("asymptoteSlip", &FrictionCurve::asymptoteSlip);
        r.add("asymptoteValue", &FrictionCurve::asymptoteValue);
        r.add("stiffness", &FrictionCurve::stiffness);
    }
};

template <class T>
static void colliderFields(TypeBuilder<T>& t) {
    // Members of the base class: the member type is given, as deduction
    // does not convert base member pointers.
    t.template field<bool>("isTrigger", &T::isTrigger);
    t.template field<Vec3>("center", &T::center);
    t.template field<float>("friction", &T::friction).within(kSurfaceFactor);
    t.template field<float>("bounciness", &T::bounciness).within(kSurfaceFactor);
    t.template field<int>("layer", &T::layer);
}

}  // namespace rk

using rk::BoxCollider;
using rk::CapsuleCollider;
using rk::CylinderCollider;
using rk::MeshCollider;
using rk::RigidBody;
using rk::SphereCollider;
using rk::Terrain;
using rk::WheelCollider;

RK_COMPONENT_AS(RigidBody, RigidBody, "RigidBody") {
    t.field("mass", &RigidBody::mass).within(rk::kPositiveMass);
    t.field("drag", &RigidBody::drag);
    t.field("angularDrag", &RigidBody::angularDrag);
    t.field("useGravity", &RigidBody::useGravity);
    t.field("isKinematic", &RigidBody::isKinematic);
    t.field("freezeRotation", &RigidBody::freezeRotation);
    t.field("centerOfMass", &RigidBody::centerOfMass).within(rk::kOffset);
}

RK_COMPONENT_AS(BoxCollider, BoxCollider, "BoxCollider") {
    rk::colliderFields(t);
    t.field("size", &BoxCollider::size).within(rk::kPositiveLength);
}

RK_COMPONENT_AS(SphereCollider, SphereCollider, "SphereCollider") {
    rk::colliderFields(t);
    t.field("radius", &SphereCollider::radius).within(rk::kPositiveLength);
}

RK_COMPONENT_AS(CapsuleCollider, CapsuleCollider, "CapsuleCollider") {
    rk::colliderFields(t);
    t.field("radius", &CapsuleCollider::radius).within(rk::kPositiveLength);
    t.field("height", &CapsuleCollider::height).within(rk::kPositiveLength);
    t.field("direction", &CapsuleCollider::direction);
}

RK_COMPONENT_AS(CylinderCollider, CylinderCollider, "CylinderCollider") {
    rk::colliderFields(t);
    t.field("radius", &CylinderCollider::radius).within(rk::kPositiveLength);
    t.field("height", &CylinderCollider::height).within(rk::kPositiveLength);
    t.field("direction", &CylinderCollider::direction);
}

// Both lists are flat: a quad of four vertices and two triangles has 12 floats and 6 indices.
RK_COMPONENT_AS(MeshCollider, MeshCollider, "MeshCollider") {
    rk::colliderFields(t);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
}

RK_COMPONENT_AS(Terrain, Terrain, "Terrain") {
    rk::colliderFields(t);
    t.field("size", &Terrain::size).within(rk::kPositiveLength);
    t.field("resolution", &Terrain::resolution);
    t.field("generator", &Terrain::generator);
    t.field("heights", &Terrain::heights);
    t.field("seed", &Terrain::seed);
    t.field("flats", &Terrain::flats);
}

RK_COMPONENT_AS(WheelCollider, WheelCollider, "WheelCollider") {
    t.field("radius", &WheelCollider::radius).within(rk::kPositiveLength);
    t.field("mass", &WheelCollider::mass).within(rk::kPositiveMass);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("spring", &WheelCollider::spring);
    t.field("damper", &WheelCollider::damper);
    t.field("targetPosition", &WheelCollider::targetPosition);
    t.field("forceAppPointDistance", &WheelCollider::forceAppPointDistance);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("gripLimit", &WheelCollider::gripLimit);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
    t.field("steerAngle", &WheelCollider::steerAngle);
}
