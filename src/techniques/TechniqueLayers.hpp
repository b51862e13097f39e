#pragma once
// Physics layers and tags of technique objects.

namespace arena {

/// Physics layers given to the head of a technique object, by its caster.
namespace techniquelayers {
/// Cast by a fighter of team "T1" (caster on layer 12).
inline constexpr int kTeam1 = 21;
/// Cast by a fighter of team "T2" (caster on layer 13).
inline constexpr int kTeam2 = 22;
/// Cast by the locally owned fighter outside team play.
inline constexpr int kLocal = 24;
/// Cast by a replica outside team play.
inline constexpr int kReplica = 25;
}  // namespace techniquelayers

/// Tags of technique objects and the engine tags their contacts test.
namespace techniquetags {
/// Multi-tag of the head of an object cast by the locally owned fighter.
inline constexpr const char* kPlayerTechnique = "PlayerTechnique";
/// Multi-tag of the head of an object cast by a replica.
inline constexpr const char* kOpponentTechnique = "OpponentTechnique";
/// Engine tag of the ground (contacts with it are ignored by techniques that ignore the ground).
inline constexpr const char* kGround = "Ground";
/// Engine tags of fighters: the local fighter's root and a replica's root.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kProxy = "Proxy";
}  // namespace techniquetags

}  // namespace arena
