#pragma once
// The replica's catch-up movement towards its owner's last reported position, as plain maths:
// used by NetworkSync, and by the network lab to measure what a player sees of a replica.
#include <cmath>

#include "platform/core/Math.hpp"

namespace arena::catchup {

/// The replica template's catch-up values: twice a fighter's running speed (6), slowing down only
/// in the last 0.3 units, so that a replica keeps up with a running owner instead of falling
/// behind it (the component's own defaults, 4.6 and 1, are slower than a run; see
/// bench/netlab for the measurements).
inline constexpr float kReplicaMaxSpeed = 12.0f;
inline constexpr float kReplicaArrivalDistance = 0.3f;

/// Aims at a new target from `here`: the remaining distance and the unit direction to it.
inline void Aim(engine::Vector2 here, engine::Vector2 target, engine::Vector2& offset, float& targetDistance,
                engine::Vector2& targetDir) {
    offset = {target.x - here.x, target.y - here.y};
    targetDistance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    targetDir = targetDistance > 0.0f ? engine::Vector2{offset.x / targetDistance, offset.y / targetDistance}
                                      : engine::Vector2{};
}

/// One frame of gliding: full catch-up speed while farther than arrivalDistance, then slowing in
/// proportion to the remaining distance; the distance left may become negative, which keeps the
/// replica moving until the next state. Returns the new position (`here` when at rest).
inline engine::Vector2 Glide(engine::Vector2 here, float dt, float maxSpeed, float arrivalDistance, float arrivalSpeed,
                             engine::Vector2 targetDir, float& targetDistance, float& speed,
                             engine::Vector2& velocity) {
    if (targetDistance == 0.0f) return here;
    speed = targetDistance > arrivalDistance ? maxSpeed : targetDistance * arrivalSpeed;
    velocity = {targetDir.x * speed, targetDir.y * speed};
    targetDistance -= speed * dt;
    return {here.x + velocity.x * dt, here.y + velocity.y * dt};
}

}  // namespace arena::catchup
