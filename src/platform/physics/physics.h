// Physics as components see it: rigid bodies, colliders (solid or trigger),
// terrain, wheel colliders and line casts. Backed by Bullet; one world per
// scene, stepped once per engine physics step (see physics_world.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace rk {

class Collider;
class PhysicsWorld;
class Engine;
class EngineSystem;
class WheelCollider;

class RigidBody : public Component {
public:
    // Configuration (scene fields). Writes to these fields take effect before
    // the next simulation step; the setters below do the same.
    float mass = 1;
    float drag = 0;            // linear damping per second (v *= e^(-drag·t))
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    Vec3 centerOfMass;  // body coordinates (unscaled, in the object's axes)

    Vec3 velocity() const;         // world, m/s; 0 while kinematic or out of the world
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
    // Loose cargo lying still may sleep: it leaves the simulation until a
    // write to it (pose, velocity, force, any field), a contact from a moving
    // body, a trigger entering or leaving it, or a change of what it rests
    // on wakes it. Its events go on while it sleeps (a resting contact keeps
    // reporting stay). Off by default: every other body is always simulated.
    void setSleepWhenResting(bool s) { sleepWhenResting_ = s; }
    bool sleepWhenResting() const { return sleepWhenResting_; }
    bool sleeping() const;

    // Continuous forces (N, N·m), gathered during the physics-step pass and
    // applied over the next simulation step. Ignored while kinematic.
    void addForce(Vec3 worldForce);
    void addRelativeForce(Vec3 bodyForce);
    void addTorque(Vec3 worldTorque);
    void addRelativeTorque(Vec3 bodyTorque);
    void addForceAtPosition(Vec3 worldForce, Vec3 worldPoint);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // In the simulation now (loaded, working, joined at the last step).
    bool inWorld() const;

    void onLoaded() override;
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    RigidBody();
    ~RigidBody() override;

private:
    std::unique_ptr<Impl> impl_;
    bool sleepWhenResting_ = false;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center;        // in the object's local space (scaled with it)
    float friction = 0.6f;
    float bounciness = 0;
    int layer = 0;  // 0..31; which layers touch is world data (PhysicsWorld::setLayersCollide)

    // The nearest working body at or above this object; null: static.
    RigidBody* attachedBody() const;

    void onLoaded() override;
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }
    Collider();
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
    float height = 2;   // including both caps
    int direction = 1;  // 0 X, 1 Y, 2 Z
};

class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1;
    int direction = 1;
};

// A static triangle mesh: a list of vertices and triangles (object space).
// Under a body it collides as the convex hull of its vertices.
class MeshCollider : public Collider {
public:
    std::vector<float> vertices;  // x, y, z, ...
    std::vector<int> triangles;   // three indices per triangle
};

// Heightfield terrain, always static. Heights come from a built-in generator
// so scenes stay small: hills, flat areas and ramps described by a few
// numbers. The object's position is the terrain's corner; its rotation is
// not used.
class Terrain : public Collider {
public:
    Vec3 size{200, 30, 200};  // x extent, height scale, z extent; origin at a corner
    int resolution = 65;      // samples per side (2..1025)
    // "flat", "hills", "ramp" (rises along +x over the whole extent), or
    // "heights" (explicit samples below).
    std::string generator = "hills";
    std::vector<float> heights;  // resolution² values in 0..1, row by row (z), for "heights"
    float seed = 1;
    // Flattened areas: x, z, radius, height (0..1) per entry, four floats
    // each, in local metres from the corner; the edge blends over a quarter
    // of the radius.
    std::vector<float> flats;

    // Terrain height (world y) at a world x, z, exactly on the collision
    // surface; outside the extent the nearest edge.
    float heightAt(float worldX, float worldZ) const;
    // The sample grid (0..1) after generation.
    const std::vector<float>& samples() const;
    // Builds the samples from the settings; called when the collider is
    // built, and by heightAt when the settings changed.
    void generate() const;
    // Problems found while generating (a "heights" list of the wrong size).
    const std::string& problem() const { return problem_; }
    // Changes each time the samples are made again, unique across terrains
    // (those who keep something made from the samples compare this).
    uint64_t revision() const {
        generate();
        return revision_;
    }

private:
    mutable std::vector<float> samples_;
    // What the samples were made from, compared bit for bit on every use
    // (no copy: readings are asked many times a frame).
    mutable Vec3 madeSize_;
    mutable int madeResolution_ = 0;
    mutable float madeSeed_ = 0;
    mutable std::string madeGenerator_;
    mutable std::vector<float> madeHeights_, madeFlats_;
    mutable std::string problem_;
    mutable uint64_t revision_ = 0;
};

struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // The curve at a slip magnitude (before stiffness): rises smoothly from
    // (0, 0) to the extremum, moves smoothly to the asymptote and stays level
    // beyond. Finite for any input; an infinite slip reads the asymptote.
    float evaluate(float slip) const;
};

struct WheelHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // positive: the tyre turns faster than the ground passes
    float sidewaysSlip = 0;  // positive: the contact slides to the wheel's right
};

// A wheel on a ray cast; acts on the body above its object. The object's
// position is the suspension mount; the wheel hangs along its down axis and
// rolls along its forward axis turned by the steer angle about its up axis.
//
// Tyre model: curve values are force factors on the wheel's normal load,
// taken at |slip| × stiffness and saturated at `gripLimit`; at contact
// speeds below about 1 m/s the tyre also holds statically up to the grip
// limit, so a braked vehicle stands on a slope. Tyre and brake impulses are
// never larger than what stops the sliding within the step, so any
// stiffness (even infinite) stays stable. The spring carries the wheel's
// share of the body's weight at the target position.
class WheelCollider : public Component {
public:
    float radius = 0.5f;
    float mass = 20;                 // spin inertia ½·mass·radius²
    float suspensionDistance = 0.3f; // travel, >= 0; 0 is rigid
    float spring = 35000;            // N/m
    float damper = 4500;             // N·s/m
    float targetPosition = 0.5f;     // fraction of travel compressed at rest
    float forceAppPointDistance = 0; // tyre forces act this far above the contact
    // The extremum values are high so that the grip builds up within a few
    // per cent of slip whatever extremum slip a vehicle sets. Sideways this
    // matters most: a controller that widens the extremum slip with the
    // steering (full lock: six times the straight-ahead value) would
    // otherwise soften the front tyres exactly when they should turn the
    // vehicle, and it ploughs on through corners.
    FrictionCurve forwardFriction{0.4f, 6.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 6.0f, 0.5f, 0.75f, 1.0f};
    float gripLimit = 1.5f;          // saturation of the force factors
    float motorTorque = 0;           // N·m, positive drives forward
    float brakeTorque = 0;           // N·m, >= 0
    float steerAngle = 0;            // degrees about the mount's up axis, positive right

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& hit) const {
        if (grounded_) hit = hit_;
        return grounded_;
    }
    // Wheel centre and rotation (steer and spin) for drawing the wheel mesh.
    void getWorldPose(Vec3& pos, Quat& rot) const;
    float spinAngle() const { return spin_; }  // degrees, accumulated
    float compression() const { return compression_; }  // metres from full extension
    float angularVelocity() const { return angularVelocity_; }  // rad/s

    RigidBody* body() const;
    // Steps this wheel on its own (the world steps all wheels of one body
    // together, which shares the tyre impulses correctly between them).
    void simulateStep(float dt);

    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    friend struct WheelSolver;
    float rpm_ = 0;
    float spin_ = 0;
    float angularVelocity_ = 0;  // rad/s
    float compression_ = 0;
    float lastCompression_ = 0;
    float travel_ = 0;  // wheel centre below the mount at the last step
    bool grounded_ = false;
    // Where a stopped tyre stands: drift from it is pulled back, so a
    // parked vehicle does not creep.
    Vec3 anchor_;
    bool anchored_ = false;
    WheelHit hit_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// Line cast from a to b in the current scene's world: the first solid
// collider hit, nearest a; triggers ignored; a collider containing a is not
// reported.
bool lineCast(Vec3 a, Vec3 b, RaycastHit* hit = nullptr);
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr);

// Hooks physics into an engine: each physics step simulates the current
// scene's world and then dispatches its trigger and collision moments.
// Installing twice is harmless. The program's system factories install it
// too (under the name "physics").
EngineSystem* installPhysics(Engine& engine);

}  // namespace rk
