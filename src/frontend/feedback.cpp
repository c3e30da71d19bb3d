#include "frontend/feedback.h"

#include "platform/core/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

struct feedback_statics {
    static void reset() { feedback::e = 0; }
};

namespace {
[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&feedback_statics::reset);
    return true;
}();
}  // namespace

RK_COMPONENT(feedback) {
    t.field("feedback_", &feedback::feedback_).required();
    t.state("e", [](const feedback&) { return feedback::activationsSincePrompt(); });
}

RK_COMPONENT(hide_it) {}

void feedback::onActivated() {
    if (e == 2) {
        rk::setActiveIfSet(*this, feedback_, "feedback_", true);
        e = 0;
    } else {
        ++e;
    }
}
