#pragma once
// One pooled visual effect object.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "techniques/DelayTimer.hpp"

namespace arena {

class EffectConfigurationUI;
class EffectProperty;

/// A pooled effect object: free (inactive) or showing a design until its display time is over.
class EffectConfiguration : public engine::Component {
public:
    /// The object's look (set by the template).
    EffectConfigurationUI* _ui = nullptr;
    /// In use.
    bool enable = false;
    /// The object's own transform and root (set by the template).
    engine::Transform* effectTransform = nullptr;
    engine::GameObject* effectObject = nullptr;

    /// In use.
    bool Enable() const { return enable; }
    void SetEnable(bool value) { enable = value; }
    /// The root object.
    engine::GameObject* EffectObject() const { return effectObject; }
    /// The design shown (null while free).
    const EffectProperty* Property() const { return property_; }

    /// Shows `property`: image and animation, root active, its sound, in use.
    void Configure(const EffectProperty& property);
    /// World position := `position` + `offset` × `direction` (both components of the offset).
    void SetPosition(engine::Vector2 position, engine::Vector2 offset, float direction);
    /// Starts the display time: after `seconds` the object is freed.
    void StartDisplayTime(float seconds) { displayTime_.Start(seconds); }
    /// True while the display time runs.
    bool DisplayTimeRunning() const { return displayTime_.Running(); }
    /// Frees the object: not in use, display time stopped, root inactive.
    void Disable();

    void Update() override;
    void OnDestroy() override;

private:
    const EffectProperty* property_ = nullptr;
    DelayTimer displayTime_;
};

}  // namespace arena
