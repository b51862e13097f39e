// The stats record, its change notification, the radar chart mesh and the chart's controller.
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/StatsController.hpp"
#include "platform/core/Engine.hpp"

namespace {
using namespace arena;
using T = Stats::Type;

TEST(Stats, AxesChangeAndNotifyListeners) {
    // Different starting amounts keep the axes apart: attack starts at 1, speed at 3 and rarity at
    // 5. Raising speed and lowering rarity by one therefore makes both 4.
    Stats s(1, 2, 3, 4, 5);
    int calls = 0;
    const Stats* sender = nullptr;
    // The returned id is the only handle used to unregister. The lambda captures locals by
    // reference, so it must not be called after they go out of scope.
    const int id = s.AddOnStatsChanged([&](const Stats& from) {
        ++calls;
        sender = &from;
    });
    s.IncreaseStatAmount(T::Speed);
    s.DecreaseStatAmount(T::Rarity);
    s.SetStatAmount(T::Range, 25);  // not clamped
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sender, &s);
    EXPECT_EQ(s.GetSingleStat(T::Speed).GetStatAmount(), 4);
    EXPECT_EQ(s.GetSingleStat(T::Rarity).GetStatAmount(), 4);
    EXPECT_EQ(s.GetSingleStat(T::Range).GetStatAmount(), 25);
    // Normalising divides by 20, so 25 gives 1.25. Values above 1 are possible because amounts are
    // not limited when set.
    EXPECT_FLOAT_EQ(s.GetStatStatusNormalized(T::Range), 1.25f);

    s.RemoveOnStatsChanged(id);
    // The amount still goes from 1 to 2 after the removal; only the notification is gone, so
    // `calls` stays at 3.
    s.IncreaseStatAmount(T::Attack);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(s.attackStat.GetStatAmount(), 2);
}

TEST(Stats, UnknownAxisValuesGiveTheAttackAxis) {
    Stats s(7, 1, 1, 1, 1);
    // Addresses are compared because the other four axes all hold 1, and the result must be the
    // attack member itself.
    EXPECT_EQ(&s.GetSingleStat(static_cast<T>(5)), &s.attackStat);
    EXPECT_EQ(&s.GetSingleStat(static_cast<T>(-1)), &s.attackStat);
    EXPECT_EQ(&s.GetSingleStat(T::Defense), &s.defenseStat);
}

// Removing a listener during a notification must neither break the round in progress nor skip the
// listener after it. Two changes therefore give one call for the first and two for the second.
TEST(Stats, ListenerMayRemoveItselfWhileNotified) {
    Stats s(0, 0, 0, 0, 0);
    // `id` is captured by reference because its value is assigned only after AddOnStatsChanged
    // returns, when the lambda already exists.
    int first = 0, second = 0, id = 0;
    id = s.AddOnStatsChanged([&](const Stats&) {
        ++first;
        s.RemoveOnStatsChanged(id);
    });
    s.AddOnStatsChanged([&](const Stats&) { ++second; });
    s.IncreaseStatAmount(T::Attack);
    s.IncreaseStatAmount(T::Attack);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(RadarChartMesh, VerticesCoordinatesAndTriangles) {
    const Stats s(20, 10, 0, 5, 15);
    const RadarChartMesh m = BuildRadarChartMesh(s);
    // Centre, then axis k at the up vector rotated clockwise by 72k degrees, length 145 x amount / 20.
    const float amounts[5] = {20, 10, 0, 5, 15};
    EXPECT_EQ(m.vertices[0], engine::Vector2(0, 0));
    for (int k = 0; k < 5; ++k) {
        // Angles start at straight up and grow clockwise, which is why x uses the sine and y the
        // cosine. Axis 1 with amount 10 has length 72.5 at 72 degrees, giving about (68.95,
        // 22.40).
        const double a = 72.0 * k * M_PI / 180.0;
        const double len = 145.0 * amounts[k] / 20.0;
        EXPECT_NEAR(m.vertices[k + 1].x, std::sin(a) * len, 1e-3) << "axis " << k;
        EXPECT_NEAR(m.vertices[k + 1].y, std::cos(a) * len, 1e-3) << "axis " << k;
    }
    // Full amount reaches the full radius straight up; the second axis points right of up.
    EXPECT_NEAR(m.vertices[1].y, 145.0f, 1e-4);
    EXPECT_NEAR(m.vertices[1].x, 0.0f, 1e-4);
    EXPECT_NEAR(m.vertices[2].x, 68.9516f, 1e-3);
    EXPECT_NEAR(m.vertices[2].y, 22.4037f, 1e-3);
    // An axis at 0 collapses onto the centre.
    EXPECT_NEAR(m.vertices[3].x, 0.0f, 1e-6);
    EXPECT_NEAR(m.vertices[3].y, 0.0f, 1e-6);

    EXPECT_EQ(m.uv[0], engine::Vector2(0, 0));
    // Texture coordinates do not depend on the amounts: even the collapsed axis keeps (1, 1).
    for (int k = 1; k < 6; ++k) EXPECT_EQ(m.uv[k], engine::Vector2(1, 1));
    // A fan around vertex 0, where each triangle joins two neighbouring axes. The last one, 0, 5,
    // 1, returns to the first axis and closes the shape.
    EXPECT_EQ(m.triangles, (std::array<int, 15>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}));
}

// Stands in for the canvas renderer and copies what it receives, so a test can inspect the latest
// mesh after the call and count redraws.
class RecordingRenderer : public IRadarMeshRenderer {
public:
    void SetMesh(const RadarChartMesh& mesh, const std::string& material, const std::string& texture) override {
        last = mesh;
        // `this->` is required because the parameters hide the members of the same name.
        this->material = material;
        this->texture = texture;
        ++calls;
    }
    RadarChartMesh last{};
    std::string material, texture;
    int calls = 0;
};

class Chart : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.MakeCurrent();
        engine::GameObject* obj = engine_.CreateObject("Stats chart");
        chart_ = obj->AddComponent<UI_StatsRadarChart>();
        // Material, texture and renderer are assigned before any test calls SetStats, because that
        // call draws immediately and passes them on.
        chart_->radarMaterial = "material:ui/radar";
        chart_->radarTexture2D = "texture:ui/radar-fill";
        chart_->radarMeshCanvasRenderer = &renderer_;
    }
    engine::Engine engine_;
    RecordingRenderer renderer_;
    UI_StatsRadarChart* chart_ = nullptr;
};

TEST_F(Chart, DrawsAtOnceAndOnEveryChange) {
    auto stats = std::make_shared<Stats>(10, 0, 0, 0, 0);
    chart_->SetStats(stats);
    EXPECT_EQ(renderer_.calls, 1);
    EXPECT_EQ(renderer_.material, "material:ui/radar");
    EXPECT_EQ(renderer_.texture, "texture:ui/radar-fill");
    // Amount 10 gives 145 x 10 / 20 = 72.5; one more point gives 79.75.
    EXPECT_NEAR(renderer_.last.vertices[1].y, 72.5f, 1e-4);
    stats->IncreaseStatAmount(T::Attack);
    EXPECT_EQ(renderer_.calls, 2);
    EXPECT_NEAR(renderer_.last.vertices[1].y, 79.75f, 1e-4);
}

TEST_F(Chart, SwappedRecordKeepsNotifyingAndTheOldOneStops) {
    auto first = std::make_shared<Stats>(1, 1, 1, 1, 1);
    auto second = std::make_shared<Stats>(2, 2, 2, 2, 2);
    chart_->SetStats(first);
    chart_->SetStats(second);
    EXPECT_EQ(first->ListenerCount(), 0u);
    // Both SetStats calls have already drawn, so the count is taken here and later checks measure
    // only the difference.
    const int before = renderer_.calls;
    first->IncreaseStatAmount(T::Attack);
    EXPECT_EQ(renderer_.calls, before);
    second->SetStatAmount(T::Attack, 20);
    EXPECT_EQ(renderer_.calls, before + 1);
    EXPECT_NEAR(renderer_.last.vertices[1].y, 145.0f, 1e-4);
}

TEST_F(Chart, DestroyedChartStopsListening) {
    auto stats = std::make_shared<Stats>(1, 1, 1, 1, 1);
    chart_->SetStats(stats);
    engine_.DestroyImmediate(&chart_->gameObject());
    // The record is shared and outlives the chart, so destruction has to unregister the listener.
    // Otherwise the record would keep calling into a dead component.
    EXPECT_EQ(stats->ListenerCount(), 0u);
    stats->IncreaseStatAmount(T::Attack);  // must not reach the destroyed chart
}

TEST_F(Chart, ControllerShowsItsRecordAndTheSampleKeys) {
    auto* controller = chart_->gameObject().AddComponent<StatsController>();
    // Chart and value must be set before the first tick, because Start builds the record then. The
    // value 4 becomes the attack amount, while the other axes receive 1, 5, 7 and 10.
    controller->chart = chart_;
    controller->value = 4;
    engine_.Tick(1.0 / 60.0);  // Start
    ASSERT_TRUE(controller->stats);
    EXPECT_EQ(chart_->stats(), controller->stats);
    const Stats& s = *controller->stats;
    EXPECT_EQ(s.attackStat.GetStatAmount(), 4);
    EXPECT_EQ(s.defenseStat.GetStatAmount(), 1);
    EXPECT_EQ(s.speedStat.GetStatAmount(), 5);
    EXPECT_EQ(s.rangeStat.GetStatAmount(), 7);
    EXPECT_EQ(s.rarityStat.GetStatAmount(), 10);

    const int before = renderer_.calls;
    // Space raises attack and defense by one each. These are separate changes, hence two redraws
    // within one tick.
    engine_.input().PressKey(engine::KeyCode::Space);
    engine_.Tick(1.0 / 60.0);
    EXPECT_EQ(controller->stats->attackStat.GetStatAmount(), 5);
    EXPECT_EQ(controller->stats->defenseStat.GetStatAmount(), 2);
    EXPECT_EQ(renderer_.calls, before + 2) << "one redraw per change";
    // Each key is released before the next is pressed, so the following tick responds to one key
    // only.
    engine_.input().ReleaseKey(engine::KeyCode::Space);

    engine_.input().PressKey(engine::KeyCode::W);
    engine_.Tick(1.0 / 60.0);
    // From here the record is read through the controller again instead of `s`, so the checks also
    // hold if a key installs a new record. Chart and controller must still share the same one.
    EXPECT_EQ(chart_->stats(), controller->stats);
    EXPECT_EQ(controller->stats->rangeStat.GetStatAmount(), 20);
    // Range is axis 3 and therefore vertex 4; 145 x cos(216 degrees) is about -117.31.
    EXPECT_NEAR(renderer_.last.vertices[4].y, -117.3075f, 1e-3);  // axis 3 at 216 degrees, full radius
    engine_.input().ReleaseKey(engine::KeyCode::W);

    engine_.input().PressKey(engine::KeyCode::Q);
    engine_.Tick(1.0 / 60.0);
    EXPECT_EQ(controller->stats->attackStat.GetStatAmount(), 10);
    EXPECT_EQ(controller->stats->rarityStat.GetStatAmount(), 7);
}

}  // namespace
