/*
 * Turns combat events into particle bursts, hit sounds, camera shake and a brief particle freeze.
 * The particle methods fill a ParticleSpec and hand it over at once, and do nothing without a
 * particle field. Shake and HitStop instead leave state behind, which LateUpdate counts down each
 * frame and writes to the camera and the field's time scale. Charge, Trail and FamilyBurst advance
 * one shared random seed, so a call to one changes what the next one draws.
 */
#include "techniques/HitFeedback.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "techniques/NamedSound.hpp"

namespace arena {
namespace {

using engine::Color;
using engine::ParticleShape;
using engine::ParticleSpec;
using engine::Vector2;

// Moves each channel the fraction `k` of its way to white and keeps alpha: a channel of 0.2 with k
// 0.7 becomes 0.2 + 0.8 × 0.7 = 0.76.
Color Brighter(Color c, float k) {
    return {std::min(1.0f, c.r + (1.0f - c.r) * k), std::min(1.0f, c.g + (1.0f - c.g) * k),
            std::min(1.0f, c.b + (1.0f - c.b) * k), c.a};
}

// Shake and LateUpdate must use the same duration, since both derive from it how much of a running
// shake is left.
constexpr float kShakeTime = 0.25f;
constexpr float kMaxShake = 0.12f;

// Sounds of hits by kind.
constexpr const char* kHitSounds[] = {"sound:hit/melee", "sound:hit/ball", "sound:hit/beam"};

}  // namespace

// The family is the text before the first dot. An id without a dot is compared whole, and a prefix
// not listed here, including an empty one, counts as energy.
int TechniqueFamilyOf(std::string_view id) {
    const std::string_view f = id.substr(0, id.find('.'));
    if (f == "ember") return kFamilyEmber;
    if (f == "frost") return kFamilyFrost;
    if (f == "stone") return kFamilyStone;
    if (f == "magma") return kFamilyMagma;
    if (f == "shade") return kFamilyShade;
    if (f == "gale") return kFamilyGale;
    if (f == "volt") return kFamilyVolt;
    return kFamilyEnergy;
}

void HitFeedback::Awake() {
    instance = this;
}

// Clears the registration only while it is still this object's, so a successor that has already
// registered stays reachable. The camera offset is zeroed because no LateUpdate will follow to
// bring the picture back to rest.
void HitFeedback::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (camera) camera->shake = {};
}

// The sound comes before the particle check, so a hit is heard even without a particle field.
// `kind` indexes the sound table directly, so the table must keep the order of HitKind.
void HitFeedback::Impact(HitKind kind, Vector2 at, Color colour, float strength, float direction) {
    PlayNamedSound(kHitSounds[static_cast<int>(kind)]);
    if (!particles) return;
    // The clamp bounds the burst counts below as well as the sizes: a melee hit throws 2 sparks at
    // 0.4 (2.8 truncated) and 21 at 3.
    const float s = std::clamp(strength, 0.4f, 3.0f);
    const float dir = direction < 0 ? -1.0f : 1.0f;
    ParticleSpec flash;
    flash.position = at;
    flash.shape = ParticleShape::Puff;
    flash.color = Brighter(colour, 0.7f);
    flash.endColor = {colour.r, colour.g, colour.b, 0.0f};
    flash.size = 0.1f * s;
    flash.endSize = 0.2f * s;
    flash.life = 0.12f;
    particles->Emit(flash);
    // Copying the flash carries over its position and its fade to the transparent hit colour; only
    // shape, start colour, sizes and life differ.
    ParticleSpec ring = flash;
    ring.shape = ParticleShape::Ring;
    ring.color = Brighter(colour, 0.4f);
    ring.size = 0.05f * s;
    ring.endSize = kind == HitKind::Melee ? 0.22f * s : 0.32f * s;
    ring.life = 0.22f;
    particles->Emit(ring);
    ParticleSpec spark;
    spark.position = at;
    spark.color = Brighter(colour, 0.5f);
    spark.endColor = {colour.r, colour.g, colour.b, 0.0f};
    switch (kind) {
        case HitKind::Melee:
            // White-hot streaks thrown forward, short and fast.
            spark.shape = ParticleShape::Streak;
            // Replaces the tint set above, so melee sparks look the same whatever `colour` is; the
            // flash and ring still show it.
            spark.color = {1.0f, 0.97f, 0.85f, 1.0f};
            spark.velocity = {3.2f * dir, 0.6f};
            spark.size = 0.018f;
            spark.life = 0.16f;
            spark.drag = 6.0f;
            particles->Burst(spark, static_cast<int>(7 * s), 0.02f, 55.0f);
            break;
        case HitKind::Ball:
            // A round burst of glowing dots that fall a little.
            spark.shape = ParticleShape::Dot;
            spark.velocity = {0.0f, 2.4f * s};
            spark.size = 0.025f * s;
            spark.endSize = 0.005f;
            spark.life = 0.4f;
            spark.gravity = 3.0f;
            spark.drag = 2.0f;
            particles->Burst(spark, static_cast<int>(12 * s), 0.05f, 180.0f);
            break;
        case HitKind::Beam:
            // A spray of long streaks back along the beam, and a lingering glow.
            spark.shape = ParticleShape::Streak;
            spark.velocity = {-2.6f * dir, 0.0f};
            spark.size = 0.022f;
            spark.life = 0.25f;
            spark.drag = 3.0f;
            particles->Burst(spark, static_cast<int>(10 * s), 0.06f, 70.0f);
            // Reuses the spec already emitted above, so a beam hit shows two flashes: the short
            // one of every kind, and this larger one lasting 0.3 s.
            flash.life = 0.3f;
            flash.size = 0.16f * s;
            particles->Emit(flash);
            break;
    }
}

// The negated test also turns away NaN. Shake grows by half the damage and reaches its cap at
// 0.21; a hit of 0.08 shakes by 0.055 and is just heavy enough to freeze.
void HitFeedback::Hurt(float damage) {
    if (!(damage > 0.0f)) return;
    Shake(std::min(kMaxShake, 0.015f + damage * 0.5f));
    if (damage >= kHeavyDamage) HitStop(kHitStop);
}

void HitFeedback::Shake(float amount) {
    // A new shake takes over only if it beats what is left of the running one, so light hits can't
    // cut a strong shake short. A shake of 0.1 that is 0.125 s old counts as 0.05: 0.06 replaces
    // it, 0.04 is dropped.
    if (amount > shake_ * std::max(0.0f, 1.0f - shakeTime_ / kShakeTime)) {
        shake_ = std::min(amount, kMaxShake);
        shakeTime_ = 0.0f;
        // The first jolt shows on this very frame.
        offset_ = {shake_, 0.0f};
        if (camera) camera->shake = offset_;
    }
}

void HitFeedback::HitStop(float seconds) {
    // Overlapping stops don't add up; the longer remaining time wins. LateUpdate sets the
    // particles moving again.
    stop_ = std::max(stop_, seconds);
    if (particles) particles->timeScale = 0.0f;
}

void HitFeedback::Dust(Vector2 at, float strength, float direction) {
    if (!particles) return;
    ParticleSpec d;
    d.position = at + Vector2{0.0f, 0.02f};
    d.shape = ParticleShape::Puff;
    d.blend = engine::BlendMode::Alpha;
    d.color = {0.86f, 0.8f, 0.7f, 0.55f};
    d.endColor = {0.86f, 0.8f, 0.7f, 0.0f};
    d.size = 0.05f * strength;
    d.endSize = 0.12f * strength;
    d.life = 0.35f;
    d.drag = 5.0f;
    d.gravity = -0.3f;
    // Strength 1 gives 8 puffs. The two-way case halves the count with integer division, so an odd
    // 9 yields 4 on each side.
    const int n = static_cast<int>(4 + 4 * strength);
    if (direction == 0.0f) {
        d.velocity = {1.2f * strength, 0.15f};
        particles->Burst(d, n / 2, 0.04f, 15.0f);
        d.velocity = {-1.2f * strength, 0.15f};
        particles->Burst(d, n / 2, 0.04f, 15.0f);
    } else {
        d.velocity = {-1.1f * strength * (direction < 0 ? -1.0f : 1.0f), 0.3f};
        particles->Burst(d, n, 0.04f, 25.0f);
    }
}

void HitFeedback::Charge(Vector2 at, Color colour, float energy) {
    if (!particles) return;
    const float e = std::clamp(energy, 0.0f, 1.0f);
    // Motes start around the fighter and rush in to its centre.
    auto random = [this] {
        // Xorshift step; the low 16 bits divided by 65536 give a value from 0 up to but not
        // including 1.
        seed_ ^= seed_ << 13, seed_ ^= seed_ >> 17, seed_ ^= seed_ << 5;
        return static_cast<float>(seed_ & 0xffff) / 65536.0f;
    };
    // One mote per call at energy 0, two from 0.4 and three from 0.8.
    const int n = 1 + static_cast<int>(e * 2.5f);
    for (int i = 0; i < n; ++i) {
        const float a = random() * 6.2831853f;
        const float r = 0.3f + 0.25f * e + 0.1f * random();
        ParticleSpec m;
        m.position = at + Vector2{std::cos(a) * r, std::sin(a) * r};
        // Speed grows with the start distance, so each mote would need 0.3 s to reach the centre.
        // Its life of 0.28 s ends just before that, and motes don't shoot out the other side.
        m.velocity = Vector2{-std::cos(a), -std::sin(a)} * (r / 0.3f);
        m.shape = i % 2 ? ParticleShape::Streak : ParticleShape::Dot;
        m.color = Brighter(colour, 0.35f);
        m.endColor = {colour.r, colour.g, colour.b, 0.0f};
        m.size = 0.012f + 0.02f * e;
        m.endSize = 0.004f;
        m.life = 0.28f;
        particles->Emit(m);
    }
}

void HitFeedback::Trail(Vector2 at, Vector2 velocity, Color colour, float size, int family) {
    if (!particles) return;
    ParticleSpec p;
    p.position = at;
    p.color = Brighter(colour, 0.3f);
    p.endColor = {colour.r, colour.g, colour.b, 0.0f};
    p.size = 0.03f * size;
    p.endSize = 0.0f;
    p.life = 0.3f;
    // Particles drift against the motion at 15% of its speed. FamilyBurst divides by this same
    // 0.15, so the two must change together.
    const Vector2 back = velocity * -0.15f;
    switch (family) {
        case kFamilyEmber:  // embers that rise
            p.velocity = back + Vector2{0.0f, 0.6f};
            p.gravity = -1.2f;
            break;
        case kFamilyFrost:  // glittering flakes that hang in the air
            p.color = {0.92f, 0.98f, 1.0f, 1.0f};
            p.velocity = back * 0.3f;
            p.size = 0.02f * size;
            p.life = 0.45f;
            p.drag = 2.0f;
            break;
        case kFamilyStone:  // grit that falls
            p.blend = engine::BlendMode::Alpha;
            p.color = {0.55f, 0.47f, 0.38f, 0.9f};
            p.endColor = {0.55f, 0.47f, 0.38f, 0.0f};
            p.velocity = back + Vector2{0.0f, 0.3f};
            p.gravity = 5.0f;
            break;
        case kFamilyMagma:  // drips and smoke
            p.velocity = back + Vector2{0.0f, -0.2f};
            p.gravity = 3.0f;
            p.size = 0.035f * size;
            break;
        case kFamilyShade:  // dark wisps
            p.shape = ParticleShape::Puff;
            p.blend = engine::BlendMode::Alpha;
            p.color = {colour.r * 0.5f, colour.g * 0.3f, colour.b * 0.6f, 0.5f};
            p.endColor = {0.05f, 0.0f, 0.1f, 0.0f};
            p.size = 0.04f * size;
            p.endSize = 0.09f * size;
            p.velocity = back * 0.5f + Vector2{0.0f, 0.15f};
            p.life = 0.5f;
            break;
        case kFamilyGale:  // swirling streaks
            p.shape = ParticleShape::Streak;
            p.velocity = back + Vector2{0.0f, (seed_ & 1) ? 0.8f : -0.8f};
            // Multiplier and increment are both odd, so each step flips the lowest bit: successive
            // gale trails alternate between up and down unless another method draws in between.
            seed_ = seed_ * 1664525u + 1013904223u;
            p.size = 0.015f * size;
            p.life = 0.25f;
            break;
        case kFamilyVolt:  // crackling streaks
            p.shape = ParticleShape::Streak;
            p.color = {0.9f, 0.95f, 1.0f, 1.0f};
            seed_ = seed_ * 1664525u + 1013904223u;
            // Ignores `velocity`: two bytes of the seed each give a component from -3.2 to 3.175.
            // A byte of 200 gives (200 - 128) / 40 = 1.8.
            p.velocity = Vector2{static_cast<float>(static_cast<int>(seed_ >> 24) - 128) / 40.0f,
                                 static_cast<float>(static_cast<int>((seed_ >> 16) & 0xff) - 128) / 40.0f};
            p.size = 0.012f * size;
            p.life = 0.12f;
            break;
        default:
            p.velocity = back;
            break;
    }
    particles->Emit(p);
}

void HitFeedback::FamilyBurst(Vector2 at, Color colour, float size, int family) {
    if (!particles) return;
    // Only the count clamps `size`, giving 11 to 23 particles; the square root below takes it as
    // passed, so it must not be negative.
    const int n = static_cast<int>(8 + 6 * std::clamp(size, 0.5f, 2.5f));
    for (int i = 0; i < n; ++i) {
        seed_ ^= seed_ << 13, seed_ ^= seed_ >> 17, seed_ ^= seed_ << 5;
        const float a = static_cast<float>(seed_ & 0xffff) / 65536.0f * 6.2831853f;
        // Takes bits the angle didn't use, so one draw serves both: 1.2 to 2.8 before scaling by
        // size.
        const float speed = (1.2f + static_cast<float>((seed_ >> 16) & 0xff) / 255.0f * 1.6f) * std::sqrt(size);
        // Trail throws its particles back against the motion it is given.
        Trail(at, Vector2{std::cos(a), std::sin(a)} * (-speed / 0.15f), colour, size * 1.3f, family);
    }
}

void HitFeedback::Launch(Vector2 at, Color colour, float size, float direction) {
    if (!particles) return;
    ParticleSpec ring;
    ring.position = at;
    ring.shape = ParticleShape::Ring;
    ring.color = Brighter(colour, 0.5f);
    ring.endColor = {colour.r, colour.g, colour.b, 0.0f};
    ring.size = 0.04f * size;
    ring.endSize = 0.2f * size;
    ring.life = 0.18f;
    particles->Emit(ring);
    // Starts from the ring, so position and colours carry over to the streaks.
    ParticleSpec spark = ring;
    spark.shape = ParticleShape::Streak;
    spark.velocity = {2.2f * (direction < 0 ? -1.0f : 1.0f), 0.0f};
    spark.size = 0.015f * size;
    spark.life = 0.18f;
    spark.drag = 5.0f;
    particles->Burst(spark, 6, 0.03f, 50.0f);
}

void HitFeedback::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // The time scale is restored only in the frame the stop runs out. At 60 frames per second a
    // 0.07 s stop takes five passes.
    if (stop_ > 0.0f) {
        stop_ -= dt;
        if (stop_ <= 0.0f) {
            stop_ = 0.0f;
            if (particles) particles->timeScale = 1.0f;
        }
    }
    // Starting from zero means the frame in which the shake expires writes a zero offset and puts
    // the camera back at rest.
    offset_ = {};
    if (shake_ > 0.0f) {
        shakeTime_ += dt;
        const float k = 1.0f - shakeTime_ / kShakeTime;
        if (k <= 0.0f) {
            shake_ = 0.0f;
        } else {
            // Two incommensurate wobbles: a shake that never repeats its path.
            const float a = shake_ * k * k;
            // The squared falloff leaves a quarter of the amplitude at half time: 0.12 becomes
            // 0.03 after 0.125 s. Vertical motion is held to 70% of that.
            offset_ = {a * std::cos(shakeTime_ * 95.0f), a * 0.7f * std::sin(shakeTime_ * 71.0f + 1.3f)};
        }
    }
    if (camera) camera->shake = offset_;
}

}  // namespace arena
