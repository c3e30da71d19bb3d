// Continuous collision for thin and fast bodies. Between two steps a body
// moves by its velocity times the step; a beam 0.3 m thick falling at
// 30 m/s moves 0.6 m a step and can pass through the terrain or a truck bed
// without ever being found overlapping. Bullet sweeps a sphere along such a
// motion only for convex shapes, and the game's beams and trucks are
// compound shapes, so this world sweeps every shape the same way.
//
// It also keeps a heavy body from being thrown by a shower of light ones:
// gravel landing deep in a truck bed between two steps is pushed out by the
// solver with impulses that, summed over a hundred stones, once threw the
// truck hundreds of metres up. What bodies under a twentieth of a body's
// mass push on it in one step is capped at 25 m/s² of its own acceleration.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace rk {

class SweptDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
};

// Sets the motion in one step past which `body` is swept (half its thinnest
// extent) and the radius of the swept sphere (0.9 of that), from its shape.
void configureSweep(btRigidBody& body);

}  // namespace rk
