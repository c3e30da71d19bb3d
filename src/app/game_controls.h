// The game's keyboard and controller bindings for the window:
//   W / Up, right trigger      the pedal whose down calls CarAccelForward
//   S / Down, left trigger     the pedal whose down calls CarAccelBack
//   Space, controller A        the control whose down (or click) calls
//                              CarHandBrake(true)
//   A D / Left Right, left X   the steering wheel (turned as a finger would
//                              turn it), or steering buttons (CarSteer < 0, > 0)
//   T F G H, left stick        the leftmost on-screen stick's axes
//   I J K L, right stick       the rightmost on-screen stick's axes
// (Controller B / Back is Escape, the Back key, in every game.)
#pragma once

#include "platform/window/control_bindings.h"

namespace rk::app {

ControlBindingTable gameControlBindings();

}  // namespace rk::app
