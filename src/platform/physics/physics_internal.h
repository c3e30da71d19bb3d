// Bullet-side state of the physics components and the world. Only the
// physics sources include this; components see physics.h alone.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace rk {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Sum of the transform versions from `o` up to (not including) `stop`; it
// grows whenever any of those transforms is written or re-parented.
uint64_t chainVersion(const GameObject* o, const GameObject* stop = nullptr);

// A body lighter than a twentieth of another is "light" next to it (a stone
// next to a truck). What light bodies may give a heavy one in a step, and
// what a heavy body's wheel may give a light one it stands on, is capped at
// this acceleration of the one receiving it.
constexpr btScalar kLightMassRatio = 20;
constexpr btScalar kLightPushLimit = 25;  // m/s²

struct RiderGroup;

// What a Bullet collision object stands for (its user pointer).
struct ObjectRec {
    enum class Kind { Body, Static, Trigger, Riders };
    Kind kind = Kind::Static;
    RigidBody::Impl* body = nullptr;     // Body: the body; Trigger: the owner body or null
    Collider::Impl* collider = nullptr;  // Static and Trigger
    RiderGroup* riders = nullptr;        // Riders
};

struct RigidBody::Impl {
    RigidBody* comp = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders
    ObjectRec rec;
    // Solid colliders, in load order; with a compound shape the child index.
    std::vector<Collider::Impl*> solids;
    std::vector<Collider::Impl*> triggers;
    bool active = false;   // working: belongs in the world
    bool inWorld = false;  // added to Bullet
    bool shapeDirty = true;
    bool usesCompound = false;
    // State last applied to Bullet (the fields may have been written since).
    bool appliedKinematic = false;
    bool appliedFreeze = false;
    bool appliedGravity = true;
    float appliedMass = -1;
    float appliedDrag = -1;
    float appliedAngularDrag = -1;
    Vec3 appliedCom;
    Vec3 appliedScale{1, 1, 1};
    Vec3 unitInertia{1, 1, 1};  // local inertia for mass 1
    int group = 1;              // broadphase group (layer bit)
    uint64_t poseVersion = ~uint64_t(0);
    btVector3 preStepVelocity{0, 0, 0};
    int wheelCount = 0;  // working wheel colliders under it
    bool appliedSleep = false;  // sleepWhenResting as last applied
    bool awakeBeforeStep = true;
    // Kinematic and riding under another body's object (gravel held in a
    // bed): it never collides with that carrier, which it would otherwise
    // push from inside.
    const Impl* carrier = nullptr;
    const GameObject* carrierFrom = nullptr;  // the parent it was found from
    // A rider with one convex solid and no triggers of its own is simulated
    // as a child of its carrier's rider group instead of as a Bullet body
    // of its own; it is still in the world (`inWorld`).
    RiderGroup* grouped = nullptr;
    uint64_t groupVersion = ~uint64_t(0);  // its chain up to the carrier when placed in the group

    GameObject& object() const { return *comp->gameObject(); }
    bool dynamic() const { return inWorld && !appliedKinematic; }
    bool asleep() const { return inWorld && rb && !rb->isActive(); }
    // Puts it in the simulation now; bodies that may sleep may fall asleep
    // again once they rest, all others never do.
    void wake();
    // Object pose <-> Bullet transform (origin at the centre of mass).
    btTransform bodyTransformFromObject() const;
    void writeBackPose();
};

struct Collider::Impl {
    Collider* comp = nullptr;
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> convex;  // mesh under a body: its hull
    // Mesh and terrain data that Bullet's shapes point into.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> terrainHeights;
    btVector3 terrainCentre{0, 0, 0};  // shape centre relative to the corner
    std::unique_ptr<btCollisionObject> object;  // static and trigger colliders
    ObjectRec rec;
    RigidBody::Impl* owner = nullptr;  // body it is part of (solid) or follows (trigger)
    bool active = false;
    bool inWorld = false;
    std::vector<float> shapeKey;  // settings and scale the shape was built from
    uint64_t poseVersion = ~uint64_t(0);
    btTransform childTransform;  // in the owner's Bullet frame

    GameObject& gameObject() const { return *comp->gameObject(); }
    bool isTerrain() const;
    // The shape used in a collision object or compound (hull for meshes on bodies).
    btCollisionShape* usedShape() const { return convex ? convex.get() : shape.get(); }
    // Rebuilds the shape when settings or scale changed; true when rebuilt.
    bool refreshShape(bool onBody);
    // World transform of the shape for this collider's object.
    btTransform worldTransform() const;
};

// A touching collider pair, keyed by the two colliders' load orders.
using PairKey = std::pair<uint64_t, uint64_t>;
struct PairState {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
};

// A touching point of a step, for the comparison with the last step.
struct TouchPoint {
    PairKey key;
    uint32_t seq = 0;  // manifold order
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    float relativeSpeed = 0;
    ContactPoint point;  // normal towards a
};

// A touching point's place in the step's order: by pair, then manifold order
// (`seq` is also its index among the step's points).
struct TouchOrder {
    PairKey key;
    uint32_t seq;
};

// A touching pair of a step: the first point's pair data and the pair's
// points (in manifold order) in the step's point list.
struct CurrentPair {
    PairKey key;
    const TouchPoint* first;
    size_t from, to;
};

struct PhysicsEvent {
    enum Kind { TriggerEnter, TriggerLeave, CollisionEnter, CollisionStay };
    Kind kind;
    Component* to;
    uint64_t toOrder;
    uint64_t otherOrder;
    Collision other;
};

// The riders of one carrier on one layer (gravel held in a bed) as one
// kinematic Bullet object whose compound shape has a child per rider, in
// load order: one broadphase entry instead of one per piece, which all
// overlap each other and move every step with the carrier. Contacts and
// trigger overlaps still come per child, so each rider keeps its own
// events. Its frame is the carrier object's pose, so the children move only
// when a rider moves within the carrier (a bed tipping).
struct RiderGroup {
    const RigidBody::Impl* carrier = nullptr;
    int layer = 0;
    std::vector<RigidBody::Impl*> riders;  // load order: child index i is riders[i]
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> rb;
    ObjectRec rec;
    bool dirty = true;    // membership changed: the shape is rebuilt
    bool inWorld = false;
    btVector3 preStepVelocity{0, 0, 0};
    float heaviest = 0;   // the heaviest rider's mass (what pushes like a stone)
    // Bumped when a child moves, the shape is rebuilt, or a pair of the
    // group's object is made or dropped.
    uint64_t revision = 0;
    // Triggers of the carrier itself (the bed's catcher) as last tested:
    // while nothing moved within the carrier the overlaps cannot change,
    // and the contacts of the last test stand.
    struct Tested {
        const Collider::Impl* trigger;
        uint64_t revision;
        uint64_t pose;  // the trigger's chain up to the carrier
    };
    std::vector<Tested> tested;
};

class RkDispatcher;
struct RkFilter;
struct RkPairWatch;

struct PhysicsWorld::Bt {
    btDefaultCollisionConfiguration config;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> createFuncs;  // outlive the dispatcher
    std::unique_ptr<RkDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<RkFilter> filter;
    std::unique_ptr<RkPairWatch> pairWatch;

    // Working components, in load order.
    std::vector<RigidBody::Impl*> bodies;
    std::vector<Collider::Impl*> colliders;
    std::vector<WheelCollider*> wheels;
    bool structureDirty = true;

    std::vector<std::pair<PairKey, PairState>> pairs;  // the last step's, sorted by key
    std::vector<TouchPoint> touches;                          // scratch of each step
    std::vector<TouchOrder> touchOrder;
    std::vector<CurrentPair> currentPairs;
    std::vector<ContactPoint> touchPoints;
    std::vector<PhysicsEvent> events;
    uint32_t layerMask[32];
    bool everyLayerTouches = true;  // every layerMask entry has all bits

    // Registration from the components' moments.
    void addBody(RigidBody::Impl* b);
    void removeBody(RigidBody::Impl* b);
    void addCollider(Collider::Impl* c);
    void removeCollider(Collider::Impl* c);
    void forgetPairsOf(const Collider* c);
    void forgetPairsOfBody(const RigidBody::Impl* b);
    // Wakes sleeping bodies whose bounds meet this object's.
    void wakeAround(const btCollisionObject* o);

    std::vector<std::unique_ptr<RiderGroup>> groups;  // in order of creation
    // A body into or out of the Bullet world: riders that can be grouped
    // join their carrier's group, every other body is a Bullet body.
    void attachBody(RigidBody::Impl* b);
    void detachBody(RigidBody::Impl* b);
    // Brings the groups up to date with their riders (end of preparation).
    void syncGroups();
};

// Whether two Bullet objects may touch (broadphase filter and dispatcher).
bool pairAllowed(const PhysicsWorld::Bt& bt, const btCollisionObject* a, const btCollisionObject* b);

// The collider a contact or ray hit on `obj` refers to (child index for
// compound bodies), or null.
Collider* colliderOf(const btCollisionObject* obj, int childIndex);

// Steps the working wheels of one body together (wheel_collider.cpp).
void stepWheelGroup(PhysicsWorld& world, RigidBody* body, WheelCollider* const* wheels, int count, float dt);

}  // namespace rk
