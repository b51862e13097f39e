#pragma once
// The lines of a practice trace: the arena and fighter description, one line per frame, and the
// remote calls the practice fighter makes with the answers it gets.
#include <string>

#include "platform/json/Json.hpp"
#include "platform/net/Value.hpp"

namespace arena {

class PracticeArena;
class PlayerInstance;

/// The first line: {"arena": {"map", "name", "minX", "maxX", "spawn", "killZones"}, "fighter":
/// {"character", "form", "skin", "jumps", "canFly", "techniques": [{"slot", "type", "damageType",
/// "mp", "time", "finishByCallback", "onGround"}, ...]}}.
engine::Json DescribePractice(const PracticeArena& arena);

/// One frame of the local fighter: "t" (the frame's start, in seconds), "x", "y", "vx", "vy",
/// "anim", "energy", "sp", "life", "form", "grounded", "fly", "charging", "block", "combat",
/// "technique", "dead".
engine::Json FrameLine(double t, const PlayerInstance& fighter);

/// A remote call the fighter sent ("call") or the loop-back server's answer ("answer"):
/// {"t", "call"|"answer", "args": [...]}.
engine::Json CallLine(double t, bool answer, const std::string& method, const engine::net::Values& args);

/// `value` rounded to four decimals, as the trace writes numbers.
double TraceNumber(double value);

}  // namespace arena
