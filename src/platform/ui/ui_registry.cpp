// Scene-file names of the UI components and their configurable fields.
#include "platform/scene/registry.h"
#include "platform/ui/ui.h"

using namespace rk;

RK_COMPONENT_AS(Canvas, Canvas, "Canvas") {
    // Root canvases are laid out from low to high sortOrder and hit-tested the other way round, so
    // the higher one gets the press.
    t.field("sortOrder", &Canvas::sortOrder);
    // layoutCanvas derives the scale from the height alone.
    t.field("referenceSize", &Canvas::referenceSize);
}

RK_COMPONENT_AS(UiRect, UiRect, "UiRect") {
    t.field("anchorMin", &UiRect::anchorMin, &UiRect::setAnchorMin);
    t.field("anchorMax", &UiRect::anchorMax, &UiRect::setAnchorMax);
    t.field("pivot", &UiRect::pivot, &UiRect::setPivot);
    t.field("anchoredPosition", &UiRect::anchoredPosition, &UiRect::setAnchoredPosition);
    t.field("sizeDelta", &UiRect::sizeDelta, &UiRect::setSizeDelta);
}

RK_COMPONENT_AS(UiText, UiText, "UiText") {
    t.field("text", &UiText::text);
    t.field("fontSize", &UiText::fontSize);
    t.field("color", &UiText::color);
    t.field("alignment", &UiText::alignment);
    t.field("raycastTarget", &UiText::raycastTarget);
    t.op("setText", &UiText::setText);
    t.op<bool>("setEnabled", &UiText::setEnabled);
}

RK_COMPONENT_AS(UiImage, UiImage, "UiImage") {
    t.field("sprite", &UiImage::sprite);
    t.field("color", &UiImage::color);
    t.field("raycastTarget", &UiImage::raycastTarget);
    t.field("fillAmount", &UiImage::fillAmount);
    t.op<bool>("setEnabled", &UiImage::setEnabled);
}

RK_COMPONENT_AS(Button, Button, "Button") {
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
    t.field("backKey", &Button::backKey);
}

RK_COMPONENT_AS(UiOverlap, UiOverlap, "UiOverlap") {
    t.field("sitsOn", &UiOverlap::sitsOn);
    t.field("reason", &UiOverlap::reason);
}

RK_COMPONENT_AS(Slider, Slider, "Slider") {
    // minValue may be the larger of the two: constrain sorts them, while valueAt keeps their
    // order, so a slider from 10 to 0 reads 7.5 a quarter of the way along.
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    // Bound to the plain member; the setValue operation below is the way that clamps, rounds and
    // runs onValueChanged.
    t.field("value", &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    // RightToLeft and TopToBottom flip the fraction in valueAt: a quarter of the way from the left
    // on a RightToLeft slider of 0 to 10 gives 7.5.
    t.enumField("direction", &Slider::direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("setValue", &Slider::setValue);
}

RK_COMPONENT_AS(PointerEvents, PointerEvents, "PointerEvents") {
    t.field("onDown", &PointerEvents::onDown);
    t.field("onUp", &PointerEvents::onUp);
    t.field("onClick", &PointerEvents::onClick);
}

RK_COMPONENT_AS(SteeringWheel, SteeringWheel, "SteeringWheel") {
    t.field("maxAngle", &SteeringWheel::maxAngle);
    t.field("returnSpeed", &SteeringWheel::returnSpeed);
    t.field("onValue", &SteeringWheel::onValue);
    t.op<bool>("setEnabled", &SteeringWheel::setEnabled);
}

RK_COMPONENT_AS(JoystickStick, JoystickStick, "JoystickStick") {
    t.field("horizontalAxis", &JoystickStick::horizontalAxis);
    t.field("verticalAxis", &JoystickStick::verticalAxis);
    t.field("radius", &JoystickStick::radius);
    // Compared with the deflection after division by the radius, so 0.2 means a fifth of the ring.
    t.field("deadZone", &JoystickStick::deadZone);
}
