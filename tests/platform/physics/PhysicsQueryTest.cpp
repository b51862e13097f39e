// Queries: ray casts and circle overlaps with layer masks and the query options.
#include <cmath>
#include <limits>

#include "PhysicsTestSupport.hpp"

namespace physics_test {
namespace {

// Exercises ray casts and circle overlaps against a small fixed scene that each test builds
// afresh, so no option or moved object carries over. Two parameterised suites run tables of cases
// through one body each, and the remaining tests cover query options, transform syncing, rotated
// boxes and the static facade. Most queries run without a single step, so they also rely on a
// collider being findable as soon as it is added. Expected distances and normals follow from the
// scene's geometry, so moving or resizing an object means recalculating the tables.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Wall: box 1×2 at (5, 0), layer 0. Ball: circle r 1 at (0, 5), layer 9, on a kinematic body.
// Zone: trigger circle r 1 at (-5, 0), layer 10. Registered in this order.
struct QueryScene : Scene {
    // Creation order matters: the overlap cases compare whole lists, so swapping two objects here
    // breaks EverythingInRegistrationOrder, and MaskedSubset too if Wall and Zone change places.
    QueryScene() {
        wall = Box(Object("Wall", {5, 0}, 0), {1, 2});
        GameObject* ball = Object("Ball", {0, 5}, 9);
        ballBody = Body(ball, true);
        // The local `ball` hides the member of the same name, hence `this->`.
        this->ball = Circle(ball, 1.0f);
        zone = Circle(Object("Zone", {-5, 0}, 10), 1.0f, true);
    }
    BoxCollider2D* wall;
    CircleCollider2D* ball;
    CircleCollider2D* zone;
    Rigidbody2D* ballBody;
};

struct RayCase {
    const char* name;
    Vector2 origin, direction;
    float distance;
    LayerMask mask;
    const char* hit;  // object name, or nullptr for no hit
    float expectedDistance;
    Vector2 expectedNormal;
};

class Raycasts : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycasts, FindTheNearestColliderOnTheMask) {
    const RayCase& c = GetParam();
    QueryScene s;
    RaycastHit2D hit = s.world->Raycast(c.origin, c.direction, c.distance, c.mask);
    // For an expected miss the distance and normal of the case are not read. The streamed name is
    // evaluated only when the expectation fails, which is when there is a collider to name.
    if (!c.hit) {
        EXPECT_FALSE(hit) << hit.collider->gameObject().name();
        return;
    }
    // Fatal on purpose, since the next line dereferences the collider.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), c.hit);
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.expectedNormal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.expectedNormal.y, 1e-4f);
    // Distance is measured in world units, not in multiples of the direction: for direction (3, 0)
    // and distance 4.5 the point is (4.5, 0), while the raw vector would give (13.5, 0).
    Vector2 expectedPoint = c.origin + c.direction.normalized() * c.expectedDistance;
    EXPECT_NEAR(hit.point.x, expectedPoint.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, expectedPoint.y, 1e-4f);
}

// The wall spans x 4.5 to 5.5 and y -1 to 1, the ball's lowest point is y = 4, and the zone spans
// x -6 to -4. From (-8, 0) the zone is therefore 2 away and the wall 12.5. The diagonal ray is
// already at y = -4.5 when it reaches x = 4.5, well under the wall. A ray starting inside a
// collider reports distance 0 and a normal opposite to its direction, and a zero direction hits
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Raycasts,
    ::testing::Values(
        RayCase{"RightToTheWallFace", {0, 0}, {1, 0}, kInf, LayerMask::Everything(), "Wall", 4.5f, {-1, 0}},
        RayCase{
            "UnnormalisedDirection", {0, 0}, {3, 0}, 10.0f, LayerMask::Everything(), "Wall", 4.5f, {-1, 0}},
        RayCase{"TooShort", {0, 0}, {1, 0}, 4.4f, LayerMask::Everything(), nullptr, 0, {}},
        RayCase{"UpToTheBall", {0, 0}, {0, 1}, kInf, LayerMask::GetMask(9), "Ball", 4.0f, {0, -1}},
        RayCase{"BallNotOnMask", {0, 0}, {0, 1}, kInf, LayerMask::GetMask(0, 10), nullptr, 0, {}},
        RayCase{"TriggersCount", {0, 0}, {-1, 0}, kInf, LayerMask::Everything(), "Zone", 4.0f, {1, 0}},
        RayCase{
            "StartsInsideTheWall", {5, 0.5f}, {1, 0}, 1.0f, LayerMask::Everything(), "Wall", 0.0f, {-1, 0}},
        RayCase{"NearerOfTwo", {-8, 0}, {1, 0}, kInf, LayerMask::Everything(), "Zone", 2.0f, {-1, 0}},
        RayCase{"MaskSkipsTheNearer", {-8, 0}, {1, 0}, kInf, LayerMask::GetMask(0), "Wall", 12.5f, {-1, 0}},
        RayCase{"WallTopFromAbove", {5.2f, 3}, {0, -1}, kInf, LayerMask::Everything(), "Wall", 2.0f, {0, 1}},
        RayCase{"DiagonalMisses", {0, 0}, {1, -1}, kInf, LayerMask::Everything(), nullptr, 0, {}},
        RayCase{"ZeroDirection", {0, 0}, {0, 0}, kInf, LayerMask::Everything(), nullptr, 0, {}}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

struct OverlapCase {
    const char* name;
    Vector2 point;
    float radius;
    LayerMask mask;
    std::vector<std::string> hits;  // in registration order
};

class Overlaps : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(Overlaps, FindEveryColliderOnTheMaskAndTheFirstOfThem) {
    const OverlapCase& c = GetParam();
    QueryScene s;
    std::vector<std::string> names;
    for (Collider2D* col : s.world->OverlapCircleAll(c.point, c.radius, c.mask))
        names.push_back(col->gameObject().name());
    EXPECT_EQ(names, c.hits);
    // The single-result query has to pick the earliest registered collider, not the nearest: from
    // (0, 0) with radius 6 it returns the wall at 4.5, though ball and zone are only 4 away.
    Collider2D* first = s.world->OverlapCircle(c.point, c.radius, c.mask);
    if (c.hits.empty())
        EXPECT_EQ(first, nullptr);
    else
        ASSERT_NE(first, nullptr) << c.hits.front();
    if (first) {
        EXPECT_EQ(first->gameObject().name(), c.hits.front());
    }
}

// The corner cases measure to the corner (4.5, 1): from (4.2, 1.2) it is sqrt(0.09 + 0.04), about
// 0.36, so radius 0.3 misses and 0.4 touches. The ball cases sit 0.5 below its edge, within the
// radius of 0.6, so only the mask separates them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlaps,
    ::testing::Values(
        OverlapCase{"ReachesTheWallFace", {4, 0}, 0.6f, LayerMask::Everything(), {"Wall"}},
        OverlapCase{"StopsShortOfTheWall", {4, 0}, 0.4f, LayerMask::Everything(), {}},
        OverlapCase{"NearTheWallCorner", {4.2f, 1.2f}, 0.3f, LayerMask::Everything(), {}},
        OverlapCase{"TouchesTheWallCorner", {4.2f, 1.2f}, 0.4f, LayerMask::Everything(), {"Wall"}},
        OverlapCase{"BallOnItsLayer", {0, 3.5f}, 0.6f, LayerMask::GetMask(9), {"Ball"}},
        OverlapCase{"BallOffTheMask", {0, 3.5f}, 0.6f, LayerMask::GetMask(0), {}},
        OverlapCase{
            "EverythingInRegistrationOrder", {0, 0}, 6.0f, LayerMask::Everything(), {"Wall", "Ball", "Zone"}},
        OverlapCase{"MaskedSubset", {0, 0}, 6.0f, LayerMask::GetMask(0, 10), {"Wall", "Zone"}}),
    [](const ::testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

TEST(PhysicsQuery, OptionsDecideWhetherTriggersAndStartingInsideCount) {
    QueryScene s;
    s.world->SetQueriesHitTriggers(false);
    EXPECT_EQ(s.world->OverlapCircle({-5, 0}, 0.5f), nullptr);
    EXPECT_FALSE(s.world->Raycast({0, 0}, {-1, 0}));
    // Triggers count again from here on, so the zone can only be skipped below because the ray
    // starts inside it.
    s.world->SetQueriesHitTriggers(true);
    EXPECT_EQ(s.world->OverlapCircle({-5, 0}, 0.5f), s.zone);

    s.world->SetQueriesStartInColliders(false);
    RaycastHit2D hit = s.world->Raycast({-5, 0}, {1, 0}, kInf, LayerMask::Everything());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, s.wall);  // the zone it starts in is passed over
}

TEST(PhysicsQuery, MovedTransformsCountAfterASyncAndAbsentCollidersNever) {
    QueryScene s;
    // The step gives the world a settled state to compare with. The ball is kinematic and has no
    // velocity, so it stays at (0, 5).
    s.Steps(1);
    s.ball->transform().SetPosition({20, 0});
    EXPECT_EQ(s.world->OverlapCircle({20, 0}, 0.1f), nullptr);  // the world as of the last step
    EXPECT_EQ(s.world->OverlapCircle({0, 5}, 0.1f), s.ball);
    s.world->SyncTransforms();
    EXPECT_EQ(s.world->OverlapCircle({20, 0}, 0.1f), s.ball);
    // The ball's lowest point is now y = -1, which is 4 above the ray's origin.
    RaycastHit2D hit = s.world->Raycast({20, -5}, {0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.rigidbody, s.ballBody);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    // With this on, the query itself picks up the new position and no explicit sync is needed.
    s.world->SetAutoSyncTransforms(true);
    s.ball->transform().SetPosition({30, 0});
    EXPECT_EQ(s.world->OverlapCircle({30, 0}, 0.1f), s.ball);

    // Leaving and entering the world take effect at once.
    s.wall->SetEnabled(false);
    EXPECT_EQ(s.world->OverlapCircle({5, 0}, 0.1f), nullptr);
    s.wall->SetEnabled(true);
    EXPECT_EQ(s.world->OverlapCircle({5, 0}, 0.1f), s.wall);
    // Deactivating the whole object must remove its collider just as disabling the collider did
    // for the wall.
    s.zone->gameObject().SetActive(false);
    EXPECT_TRUE(s.world->OverlapCircleAll({-5, 0}, 0.5f).empty());
    GameObject* late = s.Object("Late", {0, -20});
    CircleCollider2D* lateCollider = s.Circle(late, 0.5f);
    // Switched off before the query, so the new circle must be found through its registration and
    // not through a sync made by the query.
    s.world->SetAutoSyncTransforms(false);
    EXPECT_EQ(s.world->OverlapCircle({0, -20}, 0.1f), lateCollider);
}

TEST(PhysicsQuery, RotatedBoxesAreTestedExactly) {
    Scene s;
    GameObject* go = s.Object("Diamond", {0, 0});
    go->transform().SetRotation(45.0f);
    s.Box(go, {2, 2});
    // Its corners now point along the axes, at distance sqrt(2) from the centre.
    EXPECT_NE(s.world->OverlapCircle({1.35f, 0}, 0.05f), nullptr);
    // The turned box covers |x| + |y| up to about 1.414. This point sums to 1.9, roughly 0.34
    // outside the edge, so a test against the unturned box would wrongly report it.
    EXPECT_EQ(s.world->OverlapCircle({0.95f, 0.95f}, 0.05f), nullptr);  // inside the unturned box only
    RaycastHit2D hit = s.world->Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);
    // The ray meets the corner where two faces join. Both have the same x component, about -0.707,
    // but opposite y components, so y is left unchecked.
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);
}

// The facade takes no world argument, so its answers must match those of the scene alive at that
// moment. The calls also use the default mask and ray length.
TEST(PhysicsQuery, StaticFacadeUsesTheCurrentEngine) {
    QueryScene s;
    EXPECT_EQ(Physics2D::World(), s.world);
    EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), s.wall);
    EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));
}

}  // namespace
}  // namespace physics_test
