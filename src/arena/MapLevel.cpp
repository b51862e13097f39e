#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arena/Map.hpp"

namespace arena {
namespace {

constexpr float kTouch = 0.05f;  // gaps and steps smaller than this are one surface

float Left(const LevelBlock& b) { return b.center.x - b.size.x / 2; }
float Right(const LevelBlock& b) { return b.center.x + b.size.x / 2; }
float Top(const LevelBlock& b) { return b.center.y + b.size.y / 2; }
float Bottom(const LevelBlock& b) { return b.center.y - b.size.y / 2; }

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// One end of the walkable surface: where it is and whether a wall closes it.
struct SurfaceEnd {
    float x = 0;
    bool walled = false;
};

}  // namespace

std::string MapLevel::SpawnProblem(engine::Vector2 spawn) const {
    // The highest standing surface under the spawn point, within reach of a short drop.
    const LevelBlock* under = nullptr;
    for (const auto& b : blocks) {
        if (b.kind == LevelBlock::Kind::Wall) continue;
        if (spawn.x < Left(b) || spawn.x > Right(b)) continue;
        const float top = Top(b);
        if (top > spawn.y + kTouch || spawn.y - top > kSpawnMaxHeight) continue;
        if (!under || top > Top(*under)) under = &b;
    }
    if (!under) return "ground within " + Num(kSpawnMaxHeight) + " below it";
    const float surface = Top(*under);

    // The surface runs on across blocks that continue it at the same height.
    float left = Left(*under), right = Right(*under);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& b : blocks) {
            if (b.kind == LevelBlock::Kind::Wall || std::fabs(Top(b) - surface) > kTouch) continue;
            if (Left(b) < left && Right(b) >= left - kTouch) left = Left(b), grew = true;
            if (Right(b) > right && Left(b) <= right + kTouch) right = Right(b), grew = true;
        }
    }
    // Anything rising above the surface at a fighter's height (a wall, a step) ends the walk there.
    SurfaceEnd ends[2] = {{left, false}, {right, false}};
    for (const auto& b : blocks) {
        if (Top(b) <= surface + kTouch || Bottom(b) >= surface + 1.0f) continue;
        if (Right(b) <= spawn.x && Right(b) >= ends[0].x - kTouch) ends[0] = {std::max(Right(b), ends[0].x), true};
        if (Left(b) >= spawn.x && Left(b) <= ends[1].x + kTouch) ends[1] = {std::min(Left(b), ends[1].x), true};
    }

    for (int dir : {-1, 1}) {
        const SurfaceEnd end = ends[dir < 0 ? 0 : 1];
        const float room = std::fabs(end.x - spawn.x);
        const char* side = dir < 0 ? "left" : "right";
        if (!end.walled && room < kSpawnDropMargin)
            return "at least " + Num(kSpawnDropMargin) + " of ground before the drop on its " + side + " (" +
                   Num(room) + " to x " + Num(end.x) + ")";
        if (end.walled && room < kSpawnWallMargin)
            return "at least " + Num(kSpawnWallMargin) + " of room before the wall on its " + side + " (" +
                   Num(room) + " to x " + Num(end.x) + ")";
    }
    return {};
}

}  // namespace arena
