// The exact shape tests behind the trigger pass and the queries.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/detail/ShapeMath.hpp"

namespace {

using namespace engine;
using namespace engine::physics;

// 45 degrees in radians. It turns a box with half extents {1, 1} into a diamond whose tips lie
// about 1.414 out on the axes while its sides stay 1 from the centre.
constexpr float kQuarterTurn = 3.14159265f / 4.0f;

struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool overlap;
};

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Both argument orders are checked, because a mixed circle and box pair must give the same answer
// whichever shape comes first.
TEST_P(ShapeOverlap, MatchesTheGeometry) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"CirclesApart", MakeCircle({0, 0}, 1), MakeCircle({2.01f, 0}, 1), false},
        OverlapCase{"CirclesTouching", MakeCircle({0, 0}, 1), MakeCircle({2, 0}, 1), true},
        OverlapCase{"CircleInsideCircle", MakeCircle({0, 0}, 3), MakeCircle({0.5f, 0}, 0.1f), true},
        // The circle's bounds overlap the box's corner region, the circle does not.
        OverlapCase{"CircleOffTheBoxCorner", MakeCircle({1.6f, 1.6f}, 0.8f), MakeBox({0, 0}, {1, 1}, 0),
                    false},
        OverlapCase{"CircleOnTheBoxCorner", MakeCircle({1.5f, 1.5f}, 0.8f), MakeBox({0, 0}, {1, 1}, 0), true},
        OverlapCase{"CircleOnTheBoxSide", MakeCircle({1.5f, 0}, 0.6f), MakeBox({0, 0}, {1, 1}, 0), true},
        OverlapCase{"BoxesSideBySide", MakeBox({0, 0}, {1, 1}, 0), MakeBox({2.1f, 0}, {1, 1}, 0), false},
        OverlapCase{"BoxesOverlapping", MakeBox({0, 0}, {1, 1}, 0), MakeBox({1.9f, 1.9f}, {1, 1}, 0), true},
        // A diamond next to a square: the bounds overlap, a diagonal axis separates them.
        OverlapCase{"DiamondBesideSquareCorner", MakeBox({0, 0}, {1, 1}, kQuarterTurn),
                    MakeBox({1.8f, 1.8f}, {1, 1}, 0), false},
        OverlapCase{"DiamondTipInSquare", MakeBox({0, 0}, {1, 1}, kQuarterTurn),
                    MakeBox({2.3f, 0}, {1, 1}, 0), true},
        OverlapCase{"CircleNearDiamondSide", MakeCircle({1.1f, 1.1f}, 0.1f),
                    MakeBox({0, 0}, {1, 1}, kQuarterTurn), false}),
    [](const ::testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

TEST(ShapeRay, HitsFacesFromOutsideAndReportsStartingInside) {
    RayResult r;
    WorldShape box = MakeBox({0, 0}, {1, 2}, 0);
    // Box sizes are half extents, so the left face is at x = -1 and a ray from x = -5 travels 4 to
    // reach it.
    ASSERT_TRUE(RayCast(box, {-5, 1}, {1, 0}, 10, true, r));
    EXPECT_FLOAT_EQ(r.distance, 4.0f);
    EXPECT_EQ(r.normal, Vector2(-1, 0));
    ASSERT_TRUE(RayCast(box, {0.5f, 10}, {0, -1}, 10, true, r));
    EXPECT_FLOAT_EQ(r.distance, 8.0f);
    EXPECT_EQ(r.normal, Vector2(0, 1));
    EXPECT_FALSE(RayCast(box, {-5, 2.5f}, {1, 0}, 10, true, r));  // passes above
    EXPECT_FALSE(RayCast(box, {-5, 0}, {-1, 0}, 10, true, r));    // points away
    EXPECT_FALSE(RayCast(box, {-5, 0}, {1, 0}, 3.9f, true, r));   // too short

    // A ray that starts inside hits at distance 0 with a normal opposite to its direction when the
    // fifth argument is true. With false, as in the last call on this box, the same ray reports no
    // hit.
    ASSERT_TRUE(RayCast(box, {0, 0}, {0, 1}, 1, true, r));
    EXPECT_TRUE(r.startedInside);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_EQ(r.normal, Vector2(0, -1));
    EXPECT_FALSE(RayCast(box, {0, 0}, {0, 1}, 1, false, r));

    WorldShape circle = MakeCircle({3, 0}, 1);
    ASSERT_TRUE(RayCast(circle, {0, 0}, {1, 0}, 10, true, r));
    EXPECT_FLOAT_EQ(r.distance, 2.0f);
    EXPECT_EQ(r.normal, Vector2(-1, 0));
    EXPECT_FALSE(RayCast(circle, {0, 1.01f}, {1, 0}, 10, true, r));  // grazes past
}

}  // namespace
