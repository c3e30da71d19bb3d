// Shows the money kept in the preference store, once, as "N $".
#pragma once

#include "platform/core/component.h"

namespace rk {
class UiText;
}

class moneyscript : public rk::Component {
public:
    rk::UiText* text = nullptr;

    void onStart() override;
};
