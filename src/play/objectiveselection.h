// The objective briefing of one career level. On activation the briefing of
// the stored level publishes its two lines through Shared_Data for the play
// screen and, with its score switch, awards 50 points; every other briefing
// switches its own object off.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace rk {
class GameObject;
class UiText;
}  // namespace rk

class objectiveselection : public rk::Component {
public:
    std::string uppertext;
    std::string lowertext;
    rk::GameObject* obj = nullptr;  // bonus display, shown a frame later with score_chk
    int level = 0;
    bool score_chk = false;
    rk::UiText* TXT1 = nullptr;     // shows lowertext
    rk::UiText* TXT2 = nullptr;     // shows uppertext

    void onActivated() override;

    int echeck() const { return echeck_; }

private:
    rk::Routine Example();
    int echeck_ = 0;  // once 1, the bonus display is never shown
};
