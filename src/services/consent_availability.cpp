#include "services/consent_availability.h"

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(ConsentAvailability) {
    t.field("PrivacyPolicyURL", &ConsentAvailability::PrivacyPolicyURL);
    t.field("PrivacyStatusBtn", &ConsentAvailability::PrivacyStatusBtn);
    t.op("PrivacyStatusChange", &ConsentAvailability::PrivacyStatusChange);
    t.op("ToShow", &ConsentAvailability::ToShow);
}

void ConsentAvailability::PrivacyStatusChange() {
    engine().log.write("To Load");
    if (PrivacyPolicyURL.empty()) {
        // The URL service would refuse it anyway; name the component that lacks it.
        rk::reportMissingRef(*this, "PrivacyPolicyURL");
        return;
    }
    // Only http and https addresses get through the URL service.
    engine().urls.open(PrivacyPolicyURL);
}

void ConsentAvailability::ToShow() { engine().log.write("To Show"); }
