// Sphere-box pairs with a trigger on one side by a closed-form overlap test.
// A trigger needs only whether the two overlap, and Bullet's general convex
// test (GJK and EPA) is costly for a sphere sitting deep inside a box, as
// gravel held in a bed's catcher does every step.
#pragma once

#include <memory>
#include <vector>

class btCollisionDispatcher;
class btCollisionConfiguration;
struct btCollisionAlgorithmCreateFunc;

namespace rk {

// Registers the test with `dispatcher` for both orders of sphere and box;
// sphere-box pairs without a trigger get Bullet's sphere-box contact
// algorithm.
// `keep` owns the registered creators (they must outlive the dispatcher's use).
void installTriggerOverlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                           std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& keep);

}  // namespace rk
