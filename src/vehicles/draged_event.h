// A drag area: raises Shared_Data::drag_check while it is held, so the
// smooth-follow camera keeps still.
#pragma once

#include "platform/core/component.h"

class draged_event : public rk::Component {
public:
    void enter();
    void release();
};
