// A HUD text that shows a count a component publishes as a run-time reading
// (rocks loaded, beams placed, gravel poured): the reading `reading` of the
// first component of type `component` on `source`, written every frame into
// this object's text through `format`, where "{}" stands for the value. The
// engine knows no game type: it reads what the registry publishes, as the
// sim and the dump do. A missing source, type or reading logs once and
// leaves the text as it is.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace rk {

class GameObject;

class UiReadout : public Component {
public:
    GameObject* source = nullptr;
    std::string component;
    std::string reading;
    std::string format = "{}";

    void onFrame() override;

    // `format` with its first "{}" replaced by the reading's text.
    static std::string formatted(const std::string& format, const std::string& value);
};

}  // namespace rk
