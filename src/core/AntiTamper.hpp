#pragma once
// Ends the application when the tamper detector reports a manipulated value.
#include "platform/core/Component.hpp"

namespace arena {

/// Exit status used when the application ends because of tampering.
constexpr int kTamperExitCode = 3;

/// The anti-tamper handler: logs why and asks the engine's program to end.
class AntiTamperHandler : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    /// True once a report has arrived.
    bool detected() const { return detected_; }

private:
    bool detected_ = false;
};

}  // namespace arena
