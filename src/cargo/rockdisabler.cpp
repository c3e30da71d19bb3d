/*
 * Switches off the whole entering object when its tag is "Bajri"; other bodies are ignored.
 */
#include "cargo/rockdisabler.h"

#include "platform/core/object.h"
#include "platform/scene/registry.h"

RK_COMPONENT(rockdisabler) {}

void rockdisabler::onTriggerEnter(const rk::ContactOther& other) {
    if (other.gameObject && other.gameObject->compareTag("Bajri")) other.gameObject->setActive(false);
}
