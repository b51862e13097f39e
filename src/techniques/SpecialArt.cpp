// The technique object looks: the shared art look-up, the ball and the beam.
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "techniques/BasicSpecialArt.hpp"
#include "techniques/ComplexSpecialArt.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
namespace {

// A reused object usually shows the same design again; setting an unchanged name is skipped so that
// reuse costs nothing.
void ShowSprite(engine::SpriteRenderer* renderer, std::string_view name) {
    if (renderer && renderer->sprite() != name) renderer->SetSprite(name);
}

}  // namespace

// Falls back to alternative 0 with a warning when the requested one is missing. The result is
// still null if the design has no first entry either, so callers must check it.
const TechniqueArtProperty* BaseSpecialArt::ArtEntry(const TechniqueProperty& property, int alternative) {
    if (const TechniqueArtProperty* entry = property.GetArt(alternative)) return entry;
    engine::Debug::LogWarning("technique \"" + property.id + "\" has no art alternative " +
                              std::to_string(alternative) + "; showing the first");
    return property.GetArt(0);
}

// Shows the design through the animator when its art names an animation, and through the base
// sprite alone otherwise.
void BasicSpecialArt::Configure(const TechniqueProperty& property, int layer, int alternative) {
    const TechniqueArtProperty* entry = ArtEntry(property, alternative);
    if (animator) {
        if (entry && !entry->animation.empty()) {
            animator->SetEnabled(true);
            if (animator->controllerName() != entry->animation) animator->SetController(entry->animation);
        } else {
            // The object may have last shown an animated design; switching the animator off keeps
            // that animation from running on under a design without one.
            animator->SetEnabled(false);
        }
    }
    ShowSprite(baseRenderer, entry ? std::string_view(entry->baseSprite) : std::string_view());
    if (baseRenderer) baseRenderer->sortingOrder = layer;
}

// Sets body, head and trail for a new use, then empties the trail so that it doesn't stretch from
// where the object was last used. Update completes this reset, so the component must keep being
// updated afterwards. The caster's layer is not used here.
void ComplexSpecialArt::Configure(const TechniqueProperty& property, int /*layer*/, int alternative) {
    const TechniqueArtProperty* entry = ArtEntry(property, alternative);
    ShowSprite(baseRenderer, entry ? std::string_view(entry->baseSprite) : std::string_view());
    ShowSprite(headSpriteRenderer,
               entry ? std::string_view(entry->blastRenderer.sprite) : std::string_view());
    if (trailRenderer) {
        const std::string_view material =
            entry ? std::string_view(entry->blastRenderer.material) : std::string_view();
        if (trailRenderer->material() != material) trailRenderer->SetMaterial(material);
        trailRenderer->startWidth = property.GetBlastSettings().startWidth;
        trailRenderer->endWidth = property.GetBlastSettings().endWidth;
        trailRenderer->sortingOrder = kTrailOrder;
    }
    engine::Transform* head = nullptr;
    if (_components && _components->configuration) head = _components->configuration->HeadTransform();
    // Only x comes from the design; y keeps its present value. The head is reached through the
    // pool handle, and the step is skipped while handle, configuration or head is unset.
    if (head) head->SetLocalPosition({property.GetBlastSettings().startPositionX, head->localPosition().y});
    // Clearing the trail: a point lifetime of -1 drops every point, then the trail draws again.
    if (trailRenderer) trailRenderer->time = -1.0f;
    // Until this delay has passed the trail keeps its negative lifetime and holds no points.
    resetTrail_.Start(kTrailResetSeconds);
}

void ComplexSpecialArt::Update() {
    // Gives the trail back the point lifetime that Configure took away; without it the trail would
    // stay empty for the whole use. The timer is asked first, even when there is no trail
    // renderer.
    if (resetTrail_.Due() && trailRenderer) trailRenderer->time = kTrailPointSeconds;
}

}  // namespace arena
