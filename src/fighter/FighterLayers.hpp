#pragma once
// Physics layers, tags and animation state names that the fighter's parts share.

namespace arena {

/// Physics layers of the arena that the fighter uses.
namespace layers {
/// Scene geometry: the ground and platforms the ground probe looks for.
inline constexpr int kGround = 0;
/// Kill zones: touching a solid object on it kills the local fighter.
inline constexpr int kKillZone = 9;
/// The local player's fighter outside team play.
inline constexpr int kLocalFighter = 10;
/// Fighters of team "T1".
inline constexpr int kTeam1 = 12;
/// Fighters of team "T2".
inline constexpr int kTeam2 = 13;
/// Replicas of other players' fighters outside team play.
inline constexpr int kReplicaFighter = 16;
/// Dead fighters.
inline constexpr int kDeadFighter = 19;
}  // namespace layers

/// Multi-tags that the fighter's contact handling recognises.
namespace tags {
inline constexpr const char* kOpponentTechnique = "OpponentTechnique";
inline constexpr const char* kOpponentCollider = "OpponentCollider";
inline constexpr const char* kGadget = "Gadget";
}  // namespace tags

/// Team codes.
namespace teams {
inline constexpr const char* kNoTeam = "NT";
inline constexpr const char* kTeam1 = "T1";
inline constexpr const char* kTeam2 = "T2";
}  // namespace teams

/// Animation state names set by the fighter's controllers.
namespace anim {
inline constexpr const char* kIdle = "I";
inline constexpr const char* kRun = "R";
inline constexpr const char* kAir = "J2";
inline constexpr const char* kFly = "F";
inline constexpr const char* kCharge = "E";
inline constexpr const char* kBlock = "B";
inline constexpr const char* kCombo1 = "CO1";
inline constexpr const char* kCombo2 = "CO2";
inline constexpr const char* kDeath = "D";
}  // namespace anim

}  // namespace arena
