// The particle pool: a fixed capacity that recycles its oldest particles, motion, lifetimes and
// freezing, and one draw per blend mode.
#include <gtest/gtest.h>

#include "platform/render/ArtLibrary.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/RenderBackend.hpp"

namespace engine {
namespace {

TEST(ParticleField, APoolOfFixedSizeMovesAgesAndRecyclesItsParticles) {
    ParticleField field(4);
    ParticleSpec s;
    s.velocity = {1.0f, 0.0f};
    s.gravity = 2.0f;
    s.life = 1.0f;
    for (int i = 0; i < 6; ++i) field.Emit(s);  // two more than fit: the oldest make room
    EXPECT_EQ(field.Alive(), 4u);
    EXPECT_EQ(field.Capacity(), 4u);

    field.timeScale = 0.0f;  // Advance ignores the scale; Update would not move them
    field.Advance(0.5f);
    EXPECT_EQ(field.Alive(), 4u);
    field.Advance(0.6f);
    EXPECT_EQ(field.Alive(), 0u);

    ParticleSpec dead = s;
    dead.life = 0.0f;
    field.Emit(dead);  // a particle without a life is not started
    EXPECT_EQ(field.Alive(), 0u);
    field.Burst(s, 10, 0.1f, 30.0f);
    EXPECT_EQ(field.Alive(), 4u);
    field.Clear();
    EXPECT_EQ(field.Alive(), 0u);
}

TEST(ParticleField, DrawsOnlyWhatTheCameraSeesInOneCallPerBlend) {
    ParticleField field(64);
    NullRenderBackend backend;
    backend.Resize(100, 100);
    ArtLibrary art;
    WorldDrawContext ctx{backend, {10, 0, 0, -10, 50, 50}, 10.0f, {-5, -5, 10, 10}, art};
    ParticleSpec s;
    s.life = 1.0f;
    s.size = 0.1f;
    for (ParticleShape shape : {ParticleShape::Dot, ParticleShape::Streak, ParticleShape::Puff, ParticleShape::Ring}) {
        s.shape = shape;
        field.Emit(s);
    }
    s.position = {50.0f, 0.0f};  // out of view
    field.Emit(s);
    s.position = {};
    s.blend = BlendMode::Alpha;
    field.Emit(s);
    field.Draw(ctx);
    EXPECT_EQ(backend.stats().batches, 2u);
    EXPECT_GT(backend.stats().triangles, 6u);
}

}  // namespace
}  // namespace engine
