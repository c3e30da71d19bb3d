// Ends the level's opening sequence: 8 s of scaled time after its start it
// hides the intro camera and shows the play camera, the level objects and
// the on-screen interface.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class animation_rock : public rk::Component {
public:
    rk::GameObject* Camera1 = nullptr;
    rk::GameObject* Camera2 = nullptr;
    rk::GameObject* Levelobj = nullptr;
    rk::GameObject* canvas = nullptr;

    void onStart() override;

private:
    rk::Routine WaitAndPrint(float waitTime);
};
