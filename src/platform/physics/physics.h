// Physics as components see it: rigid bodies, colliders (solid or trigger),
// terrain, wheel colliders and line casts. Backed by Bullet; one world per
// scene, stepped once per engine physics step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class Collider;
class PhysicsWorld;

class RigidBody : public Component {
public:
    // Configuration (scene fields).
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    Vec3 centerOfMass;  // body coordinates

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // world, rad/s
    void setAngularVelocity(Vec3 w);
    void setMass(float m);
    // Writable every step without moving the object or changing velocities.
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;
    void setKinematic(bool k);
    bool kinematic() const { return isKinematic; }
    void setFreezeRotation(bool f);
    void setUseGravity(bool g);

    // Continuous forces (N, N·m), gathered during the physics-step pass and
    // applied over the next simulation step.
    void addForce(Vec3 worldForce);
    void addRelativeForce(Vec3 bodyForce);
    void addTorque(Vec3 worldTorque);
    void addRelativeTorque(Vec3 bodyTorque);
    void addForceAtPosition(Vec3 worldForce, Vec3 worldPoint);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void onLoaded() override;
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    ~RigidBody() override;

private:
    std::unique_ptr<Impl> impl_;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;
    float friction = 0.6f;
    float bounciness = 0;
    int layer = 0;  // collision groups: scene data (which layers touch)

    // The nearest body at or above this object; null: static.
    RigidBody* attachedBody() const;

    void onLoaded() override;
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    ~Collider() override;

protected:
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 X, 1 Y, 2 Z
};

class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1;
    int direction = 1;
};

// A static triangle mesh: a list of vertices and triangles (object space).
class MeshCollider : public Collider {
public:
    std::vector<float> vertices;  // x, y, z, ...
    std::vector<int> triangles;   // three indices per triangle
};

// Heightfield terrain. Heights come from a built-in generator so scenes stay
// small: hills, flat areas and roads described by a few numbers.
class Terrain : public Collider {
public:
    Vec3 size{200, 30, 200};  // x extent, height scale, z extent; origin at a corner
    int resolution = 65;      // samples per side
    std::string generator = "hills";  // "flat", "hills", "ramp", or explicit heights
    std::vector<float> heights;        // resolution² values in 0..1, row by row (z), when given
    float seed = 1;
    // Flattened areas: x, z, radius, height (0..1) per entry, four floats each.
    std::vector<float> flats;

    // Terrain height (world y) at a world x, z.
    float heightAt(float worldX, float worldZ) const;
    // The sample grid after generation.
    const std::vector<float>& samples() const;
    void generate();

private:
    mutable std::vector<float> samples_;
};

struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // The curve at a slip magnitude (before stiffness).
    float evaluate(float slip) const;
};

struct WheelHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
};

// A wheel on a ray cast; acts on the body above its object. The object's
// position is the suspension mount; the wheel hangs along its down axis.
class WheelCollider : public Component {
public:
    float radius = 0.5f;
    float mass = 20;
    float suspensionDistance = 0.3f;
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;
    float forceAppPointDistance = 0;
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const {
        if (grounded_) hit = hit_;
        return grounded_;
    }
    // Wheel centre and rotation for drawing the wheel mesh.
    void getWorldPose(Vec3& pos, Quat& rot) const;
    float spinAngle() const { return spin_; }  // degrees, accumulated
    float compression() const { return compression_; }

    RigidBody* body() const;
    // Called by the physics world each step before the simulation.
    void simulateStep(float dt);

private:
    float rpm_ = 0;
    float spin_ = 0;
    float angularVelocity_ = 0;  // rad/s
    float compression_ = 0;
    float lastCompression_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// Line cast from a to b: the first solid collider hit, nearest a; triggers
// ignored; a collider containing a is not reported.
bool lineCast(Vec3 a, Vec3 b, RaycastHit* hit = nullptr);
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr);

}  // namespace rk
