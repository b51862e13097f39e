/*
 * Tracks presses on a control and tints its target graphic each LateUpdate, with disabled taking
 * precedence over pressed. Whether it accepts input is worked out anew on each query from its own
 * switch and the canvas groups above.
 */
#include "platform/ui/Selectable.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"

namespace engine {

bool GroupsAllowInteraction(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        // The group's own switch has been checked by now; only those above it are skipped.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEvent&) {
    ++pressCount_;
}

void Selectable::OnPointerUp(PointerEvent&) {
    // A release can follow OnDisable, which has already cleared the count.
    pressCount_ = std::max(0, pressCount_ - 1);
}

void Selectable::LateUpdate() {
    Graphic* g = LiveTarget();
    if (!g) return;
    if (!IsInteractable())
        g->SetTint(colors.disabled);
    else if (pressed())
        g->SetTint(colors.pressed);
    else
        g->SetTint(colors.normal);
}

void Selectable::OnDisable() {
    pressCount_ = 0;
}

}  // namespace engine
