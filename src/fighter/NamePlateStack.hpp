#pragma once
// Name plates of fighters standing close together: lifted so that none covers another.
#include <vector>

namespace engine {
class Engine;
}

namespace arena {

/// Where a plate would stand (its centre, world units) and half its width.
struct PlateSpot {
    float x = 0.0f;
    float y = 0.0f;
    float halfWidth = 0.0f;
};

class ControllerRenderer;

/// How far each plate is lifted (in the order given): plates are placed from the lowest up, and one
/// that would overlap a plate already placed goes just above it. Plates apart keep their place.
std::vector<float> StackNamePlates(const std::vector<PlateSpot>& plates, float plateHeight);

/// The fighters whose plates are laid out (a renderer joins when it awakes and leaves when destroyed).
void JoinNamePlates(ControllerRenderer* renderer);
void LeaveNamePlates(ControllerRenderer* renderer);
/// Lays out the name plates of every fighter of `engine` (once a frame, whichever fighter asks),
/// without allocating once the buffers have grown to the number of fighters.
void ArrangeNamePlates(engine::Engine& engine);

}  // namespace arena
