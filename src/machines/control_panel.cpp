/*
 * Polls sticks and keys once per physics step, merges them into one ordered list of codes and
 * calls the receivers with it. The list is rebuilt from nothing each time, so a code is present
 * only while its stick or key is held. onLoaded must run first, because the key poll reads the
 * table it fills.
 */
#include "machines/control_panel.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"

void ControlPanel::onLoaded() {
    // The order must match PressedKeyCode, since the poll casts the index to the code: index 2
    // holds Forward and becomes ForwardPressed. The names are copied here, so a later change to
    // these fields does not reach the poll.
    keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
}

void ControlPanel::onPhysicsStep() {
    rk::Input& in = engine().input;

    typed_.clear();
    for (int i = 0; i < int(keyCodes.size()); ++i)
        if (in.keyHeld(keyCodes[size_t(i)])) typed_.push_back(PressedKeyCode(i));

    pressed_.clear();
    const float h = in.joystick("Horizontal");
    const float v = in.joystick("Vertical");
    // Each axis adds at most one code, and the thresholds are strict: exactly 0.6 adds nothing.
    if (h > 0.6f) pressed_.push_back(PressedKeyCode::RightPressed);
    else if (h < -0.6f) pressed_.push_back(PressedKeyCode::LeftPressed);
    if (v > 0.5f) pressed_.push_back(PressedKeyCode::ForwardPressed);
    else if (v < -0.5f) pressed_.push_back(PressedKeyCode::BackPressed);

    // The engine stick: up raises the engine force, down lowers it.
    const float s = in.joystick("V1");
    if (s > 0.2f) pressed_.push_back(PressedKeyCode::SpeedUpPressed);
    else if (s < -0.2f) pressed_.push_back(PressedKeyCode::SpeedDownPressed);

    // Keys follow the sticks, so where a receiver lets the last code win, a held key overrides the
    // stick. The same direction from both appears twice.
    pressed_.insert(pressed_.end(), typed_.begin(), typed_.end());
    // A receiver may subscribe another (growing the list under it), so each
    // is called from a copy, and only those subscribed before this step.
    const size_t n = KeyPressed.size();
    // The second bound covers a receiver that shrinks the list during the loop.
    for (size_t i = 0; i < n && i < KeyPressed.size(); ++i) {
        Receiver r = KeyPressed[i];
        // An empty std::function would throw when called. The call is made with an empty list too,
        // which HelicopterController needs to let its move input fall back.
        if (r) r(pressed_);
    }

    // The volume doubles as the "already on" mark, so holding the key does not restart the sound
    // on each step.
    if (in.keyHeld(MusicOffOn) && MusicSound && MusicSound->volume != 1.0f) {
        MusicSound->volume = 1.0f;
        MusicSound->play();
    }
}

RK_COMPONENT(ControlPanel) {
    t.field("MusicSound", &ControlPanel::MusicSound);
    t.field("SpeedUp", &ControlPanel::SpeedUp);
    t.field("SpeedDown", &ControlPanel::SpeedDown);
    t.field("Forward", &ControlPanel::Forward);
    t.field("Back", &ControlPanel::Back);
    t.field("Left", &ControlPanel::Left);
    t.field("Right", &ControlPanel::Right);
    t.field("TurnLeft", &ControlPanel::TurnLeft);
    t.field("TurnRight", &ControlPanel::TurnRight);
    t.field("MusicOffOn", &ControlPanel::MusicOffOn);
}
