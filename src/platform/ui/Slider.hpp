#pragma once
// A value between a minimum and a maximum, shown by a fill and a handle, set by pointer or code.
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UIEvent.hpp"
#include "platform/ui/UIRect.hpp"

namespace engine {

/// Which way a slider grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A slider. Pressing or dragging on it moves the value to the pointer; the fill rectangle's
/// anchors and the handle's anchors follow the value.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// The bar filled up to the value (its anchors are driven), may be null.
    UIRect* fillRect = nullptr;
    /// The handle placed at the value (its anchors are driven), may be null.
    UIRect* handleRect = nullptr;
    /// Raised with the new value whenever it changes.
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Sets the value (limited and rounded); raises onValueChanged if it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as a fraction from minValue to maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void Awake() override { UpdateVisuals(); }

private:
    float Limit(float v) const;
    void FromPointer(const PointerEvent& e);
    void UpdateVisuals();
    bool Horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool Reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float value_ = 0.0f;
    LiveRef<UIRect> fill_, handle_;
};

}  // namespace engine
