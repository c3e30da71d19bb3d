// Sits on a help panel and lets it stay visible only on the first start of
// the game on a device (and, within one run, only for the first panel).
#pragma once

#include "platform/core/component.h"

class first_time_help : public rk::Component {
public:
    void onStart() override;

    static int shownOnce() { return ess; }

private:
    friend struct first_time_help_statics;
    // 1 once a help panel has been let through in this run of the app.
    static inline int ess = 0;
};
