// Backs the privacy button: pressing it opens the privacy-policy page in the
// system browser.
#pragma once

#include <optional>
#include <string>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class ConsentAvailability : public rk::Component {
public:
    std::string PrivacyPolicyURL;
    rk::GameObject* PrivacyStatusBtn = nullptr;  // the button itself; nothing reads it

    void PrivacyStatusChange();
    void ToShow();

private:
    // Whether privacy-consent rules apply: decided at construction, never changed.
    std::optional<bool> _isGdprApplicable = false;
};
