#pragma once
// Short-lived particles (sparks, dust, embers, snow) from one fixed pool: emitting never allocates,
// and when the pool is full the oldest particle gives its place to the new one.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.hpp"

namespace engine {

/// The shape a particle is drawn with.
enum class ParticleShape : uint8_t {
    Dot,     ///< a small diamond
    Streak,  ///< a thin line stretched along its motion
    Puff,    ///< a soft round blob (dust, smoke)
    Ring,    ///< an expanding outline (shock rings)
};

/// What one particle starts with.
struct ParticleSpec {
    Vector2 position;
    Vector2 velocity;
    Color color = Color::White();
    Color endColor{1, 1, 1, 0};  ///< colour at the end of its life (fades by default)
    float size = 0.05f;           ///< world units
    float endSize = 0.0f;
    float life = 0.4f;            ///< seconds
    float gravity = 0.0f;         ///< world units per second², downwards when positive
    float drag = 0.0f;            ///< share of the speed lost per second
    ParticleShape shape = ParticleShape::Dot;
    BlendMode blend = BlendMode::Additive;
};

/// A pool of particles drawn as one renderer. Update moves them with the frame's time times
/// `timeScale` (0 freezes them), so that a hit-stop also stops the sparks it made.
class ParticleField : public Renderer {
public:
    explicit ParticleField(size_t capacity = 1024);

    /// Speed of the particles' time (1 normal, 0 frozen).
    float timeScale = 1.0f;

    /// Starts one particle.
    void Emit(const ParticleSpec& spec);
    /// Starts `count` particles from `spec` spread around it: positions within `radius`, velocity
    /// directions within ±`spreadDegrees` of the spec's and speeds from 60 % to 140 % of it; sizes
    /// and lives vary by ±25 %. The spread comes from the field's own repeatable sequence.
    void Burst(const ParticleSpec& spec, int count, float radius, float spreadDegrees);
    /// Advances every particle by `seconds` (Update does this with the frame's time).
    void Advance(float seconds);
    /// Removes every particle.
    void Clear();

    /// Particles alive now.
    size_t Alive() const { return alive_; }
    size_t Capacity() const { return pool_.size(); }

    void Update() override;
    void Draw(WorldDrawContext& ctx) override;

private:
    struct Particle {
        ParticleSpec spec;
        float age = 0.0f;
        bool live = false;
    };
    float Random01();

    std::vector<Particle> pool_;
    size_t next_ = 0;
    size_t alive_ = 0;
    uint32_t seed_ = 0x9e3779b9u;
    std::vector<Vertex> vertices_[2];  // per blend: alpha, add (kept between frames)
    std::vector<int> indices_[2];
    std::array<Vector2, 32> outline_{};
};

}  // namespace engine
