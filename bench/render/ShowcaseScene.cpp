/*
 * Fills an engine with a crowded arena and keeps it moving with no random input: each position,
 * sprite, colour and timing follows from an object's index, so two runs with the same time steps
 * build and play the same scene. Build sets up camera and map first, then calls the fighter,
 * technique and effect builders in counted loops, adds the particles and ends with the HUD. From
 * then on three small components do the work in their Update: one moves objects, one fires
 * animator triggers and one emits particles, each paced by the frame's delta time. The HUD's
 * content stays as built.
 */
#include "ShowcaseScene.hpp"

#include <cmath>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/RichText.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "platform/render/WorldText.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/HoldButton.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"

namespace showcase {
using namespace engine;

namespace {

/// Moves its object back and forth across the arena.
class Mover : public Component {
public:
    // In units per second; Technique sets it, and Mover flips its x sign at each turn.
    Vector2 velocity;
    float minX = -6.0f, maxX = 6.0f;
    void Update() override {
        Vector2 p = transform().position() + velocity * engine().time().deltaTime;
        // The position past the bound is still stored, and the reversed velocity brings it back on
        // the next step of equal length. At 3.5 units per second and 1/60 s steps, 5.98 goes to
        // about 6.04, turns, and returns to 5.98. Starting positions must lie within the bounds.
        if (p.x > maxX || p.x < minX) {
            velocity.x = -velocity.x;
            // Only x is negated, so the object is mirrored at each turn and keeps its size.
            Vector2 s = transform().localScale();
            transform().SetLocalScale({-s.x, s.y});
        }
        transform().SetPosition(p);
    }
};

/// Fires an animator trigger again and again, as effects and fighters of a real match do.
class TriggerLoop : public Component {
public:
    // Sent in rotation starting from the second entry, because next_ advances before it is used;
    // the first entry comes last. A list of one repeats that entry.
    std::vector<std::string> triggers;
    float period = 1.0f;
    // Seconds gathered towards the next trigger. A starting value above zero gives a head start,
    // which keeps objects with equal periods from firing in the same frame.
    float phase = 0.0f;
    void Update() override {
        phase += engine().time().deltaTime;
        // The empty check also guards the modulo below, which would otherwise divide by zero.
        if (phase < period || triggers.empty()) return;
        // Subtracting the period instead of resetting to zero carries the remainder over, so the
        // average rate holds whatever the frame length. At most one trigger fires per update.
        phase -= period;
        next_ = (next_ + 1) % triggers.size();
        if (Animator* a = gameObject().GetComponent<Animator>()) a->SetTrigger(triggers[next_]);
    }

private:
    size_t next_ = 0;
};

/// Keeps about `perSecond` × 0.45 particles alive: bursts of sparks, dust puffs and rising embers
/// around the arena, from a repeatable sequence.
class ParticleSpray : public Component {
public:
    // Not owned; Build points it at the shared field. While it is null nothing is emitted and no
    // debt builds up.
    ParticleField* field = nullptr;
    float perSecond = 1200.0f;
    void Update() override {
        if (!field) return;
        // Carries fractions of a particle between frames. At 1200 per second and 1/60 s steps, 20
        // fall due per update.
        due_ += perSecond * Time::deltaTime();
        while (due_ >= 1.0f) {
            due_ -= 1.0f;
            ++n_;
            ParticleSpec p;
            // 37 shares no factor with 80, nor 53 with 30, so all 80 columns and all 30 rows are
            // visited before either repeats. Particle 1 gets 37 and 23, which is x = -0.3 and y =
            // 1.7.
            const float x = -4.0f + static_cast<float>((n_ * 37) % 80) * 0.1f;
            const float y = -0.6f + static_cast<float>((n_ * 53) % 30) * 0.1f;
            p.position = {x, y};
            p.life = 0.45f;
            switch (n_ % 4) {
                case 0:
                    p.shape = ParticleShape::Streak;
                    // In this case n_ is a multiple of 4, so n_ % 8 is either 0 or 4 and streaks
                    // alternate between right and left.
                    p.velocity = {(n_ % 8 < 4 ? 3.0f : -3.0f), 0.8f};
                    p.size = 0.02f;
                    break;
                case 1:
                    p.shape = ParticleShape::Puff;
                    p.blend = BlendMode::Alpha;
                    p.color = {0.86f, 0.8f, 0.7f, 0.5f};
                    p.size = 0.06f;
                    p.endSize = 0.14f;
                    break;
                // Sets no shape, so these particles keep the default of ParticleSpec.
                case 2:
                    p.velocity = {0.0f, 0.8f};
                    p.color = {1.0f, 0.6f, 0.2f, 1.0f};
                    p.size = 0.025f;
                    break;
                default:
                    p.shape = ParticleShape::Ring;
                    p.size = 0.04f;
                    p.endSize = 0.25f;
                    break;
            }
            field->Emit(p);
        }
    }

private:
    float due_ = 0.0f;
    // Counts the particles emitted and is the sole source of their variety. It is raised before
    // use, so the first particle is number 1.
    unsigned n_ = 0;
};

const char* kCharacters[] = {"ryo", "kaya", "zed", "mira", "toto", "nox", "vela", "brakk", "sumi", "oren"};
// Runs parallel to kBeams: Technique indexes both with i % 6, so head and trail of a beam match,
// as "-red" and "red" do for i = 2. Reordering one array means reordering the other. Beams have i
// % 3 == 2, so they reach only slots 2 and 5, red and pink.
const char* kEnergy[] = {"", "-yellow", "-red", "-purple", "-green", "-pink"};
const char* kBeams[] = {"blue", "yellow", "red", "purple", "green", "pink"};
const Color kAuraColors[] = {Color::FromBytes(255, 214, 64), Color::FromBytes(110, 200, 255),
                             Color::FromBytes(255, 90, 80), Color::FromBytes(190, 120, 255),
                             Color::FromBytes(110, 255, 140)};

// Creates the object in the parent's engine and attaches it before setting the position, since
// local is relative to the parent. HUD callers pass {} and place the object through its UIRect
// instead.
GameObject* Child(GameObject* parent, const std::string& name, Vector2 local) {
    GameObject* g = parent->engine().CreateObject(name);
    g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(local);
    return g;
}

// Returns the renderer so that callers can go on to set colour or size. The orders in use form
// layers: -100 background, -50 platforms, -10 to 5 fighter parts, 4 to 7 techniques, 8 effects, 12
// particles.
SpriteRenderer* Sprite(GameObject* g, const std::string& sprite, int order) {
    auto* r = g->AddComponent<SpriteRenderer>(sprite);
    r->sortingOrder = order;
    return r;
}

// The root only carries the placement; everything visible hangs below it as children. Each trait
// uses its own modulus of i, so neighbouring fighters differ in several ways at once.
GameObject* Fighter(Engine& e, int i, Vector2 at) {
    GameObject* root = e.CreateObject(std::string("Fighter ") + kCharacters[i % 10]);
    root->transform().SetPosition(at);
    if (i % 2) root->transform().SetLocalScale({-1, 1});
    Sprite(Child(root, "Shadow", {0, -0.6f}), "shadow", -10);
    GameObject* aura = Child(root, "Aura", {0, 0.05f});
    auto* ar = Sprite(aura, "aura", 0);
    ar->color = kAuraColors[i % 5];
    aura->AddComponent<Animator>("aura");
    // Fighters 0, 3, 6 and 9 of the default ten, with periods of 1.3, 1.6, 1.9 and 2.2 s.
    if (i % 3 == 0) {
        auto* loop = aura->AddComponent<TriggerLoop>();
        loop->triggers = {"Transformar", "I"};
        loop->period = 1.3f + 0.1f * i;
    }
    GameObject* body = Child(root, "Body", {});
    // Used only where kLooks holds null, at i % 10 == 9. For i = 9 that gives form 1 and skin 2,
    // hence "sprite:oren/1/2".
    const int form = i % 4, skin = (i / 4) % 3;
    // The nine families in their own builds and outfits (the tenth name keeps the generated look).
    static const char* kLooks[] = {
        "kairo/base-spiky-black-hair-orange-gi-red-headband", "kairo-tempest/base-grey-beard-slate-longcoat-blue-scarf",
        "vessa/base-white-braid-teal-coat-ice-spear", "grum/base-granite-body-moss-shoulders-amber-eyes",
        "grum-molten/base-black-rock-orange-lava-cracks", "orrin/base-bone-mask-purple-robe-lantern-staff",
        "tala/base-shaved-head-green-sash-bare-feet-yellow-eyes", "brakk/base-steel-blue-armour-red-visor-arm-cannon",
        "tala-unbound/base-long-black-hair-feathered-black-cloak", nullptr};
    // The look is chosen by index alone and is independent of the displayed name: the fighter
    // named kaya wears the second look in the list.
    Sprite(body,
           kLooks[i % 10] ? "sprite:" + std::string(kLooks[i % 10])
                          : "sprite:" + std::string(kCharacters[i % 10]) + "/" + std::to_string(form) + "/" +
                                std::to_string(skin),
           1);
    auto* anim = body->AddComponent<Animator>("fighter");
    static const char* kPoses[] = {"E", "R", "CO1", "ES1", "F", "B", "CO2", "P2", "ES2", "I"};
    // Gives each of ten fighters a different pose from the start, before its loop first fires.
    anim->SetTrigger(kPoses[i % 10]);
    auto* loop = body->AddComponent<TriggerLoop>();
    loop->triggers = {"E", "CO1", "CO2", "ES1", "R", "F", "ES3", "B"};
    // Period and head start both grow with i, so the fighters drift apart. The first trigger comes
    // after 0.7 s for i = 0 and after 1.15 - 0.63 = 0.52 s for i = 9.
    loop->period = 0.7f + 0.05f * i;
    loop->phase = 0.07f * i;
    if (i % 2 == 0) {
        GameObject* spark = Child(root, "Spark", {0, 0.1f});
        Sprite(spark, "spark", 2);
        spark->AddComponent<Animator>("spark");
    }
    GameObject* tag = Child(root, "Name", {0, 0.85f});
    auto* text = tag->AddComponent<WorldText>();
    // Every third fighter gets a number prefix, "[#4]" for i = 3. The name is escaped so that any
    // markup in it would show as plain characters.
    text->text =
        (i % 3 == 0 ? std::string("<color=yellow>[#") + std::to_string(i + 1) + "]</color>" : std::string()) +
        "<color=#8fd0ff>[T1]</color><color=white>" + EscapeRichText(kCharacters[i % 10]) + "</color>";
    text->sortingOrder = 5;
    GameObject* rank = Child(root, "Rank", {-0.42f, 0.86f});
    rank->transform().SetLocalScale({0.18f, 0.18f});
    Sprite(rank, "rank:" + std::to_string(i % 10), 5);
    return root;
}

GameObject* Technique(Engine& e, int i) {
    // Every third technique is a beam, which makes 20 beams and 40 balls out of 60.
    const bool beam = i % 3 == 2;
    GameObject* g = e.CreateObject(beam ? "Beam" : "Ball");
    // Seven lanes, from -0.2 up to 2.08.
    float y = -0.2f + static_cast<float>(i % 7) * 0.38f;
    // 37 and 110 share no factor, so the first 110 techniques all start at different x values.
    // They span -5.5 to 5.4, inside Mover's default bounds of -6 and 6.
    float x = -5.5f + static_cast<float>((i * 37) % 110) * 0.1f;
    g->transform().SetPosition({x, y});
    auto* mover = g->AddComponent<Mover>();
    // Odd ones start leftwards. Beams move at 2.5, balls at one of five speeds from 3.5 to 5.1.
    mover->velocity = {(i % 2 ? -1.0f : 1.0f) * (beam ? 2.5f : 3.5f + (i % 5) * 0.4f), 0.0f};
    if (beam) {
        Sprite(g, std::string("technique:beam-head") + kEnergy[i % 6], 7)->size = 0.9f;
        g->AddComponent<Animator>("technique-ball");
        auto* trail = g->AddComponent<TrailRenderer>();
        trail->SetMaterial(std::string("beam-") + kBeams[i % 6]);
        trail->time = 0.9f;
        trail->startWidth = 0.36f;
        trail->endWidth = 0.16f;
        // One below the head's 7, so the head is layered over its own trail.
        trail->sortingOrder = 6;
    } else {
        auto* r =
            Sprite(g, std::string(i % 4 == 1 ? "technique:small" : "technique:ball") + kEnergy[i % 6], 4);
        r->size = 0.8f;
        g->AddComponent<Animator>("technique-ball");
    }
    return g;
}

GameObject* Effect(Engine& e, int i) {
    static const char* kEffects[] = {"effect:explosion", "effect:hit", "effect:explosion-energy",
                                     "effect:hit-heavy"};
    static const char* kControllers[] = {"explosion", "hit", "explosion", "hit"};
    GameObject* g = e.CreateObject("Effect");
    // Same spreading as in Technique: 53 and 116 share no factor, so the first 116 effects have
    // distinct x values, over six rows.
    g->transform().SetPosition(
        {-5.8f + static_cast<float>((i * 53) % 116) * 0.1f, -0.4f + static_cast<float>(i % 6) * 0.45f});
    g->transform().SetLocalScale({0.6f, 0.6f});
    Sprite(g, kEffects[i % 4], 8);
    auto* a = g->AddComponent<Animator>(kControllers[i % 4]);
    // Starts the animations up to 0.27 s in, so that effects of the same kind don't show the same
    // moment.
    a->Advance(0.03f * static_cast<float>(i % 10));
    auto* loop = g->AddComponent<TriggerLoop>();
    loop->triggers = {"I"};
    loop->period = i % 2 ? 0.5f : 0.25f;
    // The head start may exceed the period. At i = 28 it is 0.476 against 0.25, so with 1/60 s
    // steps the trigger fires in each of the first two updates.
    loop->phase = 0.017f * i;
    return g;
}

// ---- HUD

UIRect* Rect(GameObject* g, Vector2 anchor, Vector2 size, Vector2 pos, Vector2 pivot = {0.5f, 0.5f}) {
    auto* r = g->AddComponent<UIRect>();
    r->Place(anchor, size, pos, pivot);
    return r;
}

// The callers' y values of -14, -40 and -66 are 26 apart, which leaves gaps of 10 between bars 16
// high. Starting at x = 104 clears the portrait, which ends at 8 + 84 = 92.
void Bar(GameObject* parent, const std::string& name, float y, Color fill, float amount) {
    GameObject* bg = Child(parent, name, {});
    Rect(bg, {0, 1}, {240, 16}, {104, y}, {0, 1});
    auto* back = bg->AddComponent<Image>(Color{0.05f, 0.06f, 0.12f, 0.85f});
    back->cornerRadius = 6;
    GameObject* f = Child(bg, "Fill", {});
    // The inset of 2 on each side leaves the back image visible as a frame around the fill.
    f->AddComponent<UIRect>()->Stretch(2, 2, 2, 2);
    auto* img = f->AddComponent<Image>(fill);
    img->cornerRadius = 5;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = amount;
}

// The icon string serves both as the object's name and as the image to load.
GameObject* RoundButton(GameObject* canvas, const std::string& icon, Vector2 anchor, Vector2 pos, float size,
                        bool hold) {
    GameObject* b = Child(canvas, icon, {});
    Rect(b, anchor, {size, size}, pos);
    auto* img = b->AddComponent<Image>(Color{0.1f, 0.12f, 0.22f, 0.7f});
    // Half the side length rounds the square into a circle.
    img->cornerRadius = size * 0.5f;
    img->outlineWidth = 2;
    img->outlineColor = {1, 1, 1, 0.5f};
    if (hold)
        b->AddComponent<HoldButton>()->targetGraphic = img;
    else
        b->AddComponent<Button>()->targetGraphic = img;
    GameObject* ic = Child(b, "Icon", {});
    // An inset of 22% per side leaves 56% for the icon, about 54 of a 96 button.
    ic->AddComponent<UIRect>()->Stretch(size * 0.22f, size * 0.22f, size * 0.22f, size * 0.22f);
    auto* iconImage = ic->AddComponent<Image>(icon);
    // Keeps the icon out of pointer hits, so a press on it reaches the button's own image
    // underneath.
    iconImage->raycastTarget = false;
    return b;
}

void Hud(Engine& e) {
    GameObject* canvas = e.CreateObject("HUD");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Child(canvas, "Status", {});
    Rect(panel, {0, 1}, {360, 100}, {12, -12}, {0, 1});
    auto* bg = panel->AddComponent<Image>(Color{0.06f, 0.08f, 0.16f, 0.6f});
    bg->cornerRadius = 12;
    GameObject* face = Child(panel, "Face", {});
    Rect(face, {0, 1}, {84, 84}, {8, -8}, {0, 1});
    face->AddComponent<Image>("portrait:ryo/1/0");
    Bar(panel, "Health", -14, Color::FromBytes(235, 64, 72), 0.72f);
    Bar(panel, "Energy", -40, Color::FromBytes(64, 170, 255), 0.45f);
    Bar(panel, "Soul", -66, Color::FromBytes(255, 206, 64), 0.9f);
    GameObject* tb = RoundButton(canvas, "icon:transform-up", {0, 1}, {410, -58}, 72, false);
    (void)tb;
    GameObject* score = Child(canvas, "Score", {});
    Rect(score, {1, 1}, {560, 40}, {-90, -16}, {1, 1});
    auto* st = score->AddComponent<Text>(
        "<color=yellow>Kills</color> 12   <color=#ff8a8a>Deaths</color> 3   <color=#9fe3ff>Team</color> 48 : "
        "41");
    st->fontSize = 24;
    st->bold = true;
    st->alignment = TextAnchor::MiddleRight;
    st->shadowColor = {0, 0, 0, 0.7f};
    RoundButton(canvas, "icon:pause", {1, 1}, {-44, -40}, 56, false);
    GameObject* log = Child(canvas, "Log", {});
    Rect(log, {0, 0.5f}, {460, 150}, {14, 40}, {0, 0.5f});
    // The chat line is escaped on purpose: its colour tags appear as typed characters, while the
    // unescaped tags around it take effect.
    auto* logText = log->AddComponent<Text>(
        "<color=#8fd0ff>" + EscapeRichText("kaya") + "</color> defeated <color=#ff9a9a>zed</color>\n" +
        "<color=yellow>[#3]</color> mira: " + EscapeRichText("<color=red>nice try</color>") + "\n" +
        "A gadget appeared!\n<color=#b0ffb0>toto</color> took the <color=orange>energy</color> gadget");
    logText->fontSize = 18;
    logText->alignment = TextAnchor::LowerLeft;
    logText->shadowColor = {0, 0, 0, 0.8f};
    RoundButton(canvas, "icon:arrow-left", {0, 0}, {90, 90}, 96, true);
    RoundButton(canvas, "icon:arrow-right", {0, 0}, {200, 90}, 96, true);
    RoundButton(canvas, "icon:attack", {1, 0}, {-90, 90}, 100, false);
    RoundButton(canvas, "icon:blast", {1, 0}, {-200, 70}, 80, false);
    RoundButton(canvas, "icon:jump", {1, 0}, {-100, 200}, 80, false);
    RoundButton(canvas, "icon:block", {1, 0}, {-300, 60}, 72, true);
    RoundButton(canvas, "icon:charge", {1, 0}, {-210, 170}, 72, true);
    GameObject* banner = Child(canvas, "KillBanner", {});
    Rect(banner, {0.5f, 1}, {340, 56}, {0, -90}, {0.5f, 1});
    auto* bb = banner->AddComponent<Image>(Color{0.1f, 0.08f, 0.02f, 0.7f});
    bb->cornerRadius = 14;
    bb->outlineWidth = 2;
    bb->outlineColor = Color::FromBytes(255, 206, 64, 200);
    GameObject* coin = Child(banner, "Coin", {});
    Rect(coin, {0, 0.5f}, {40, 40}, {34, 0});
    coin->AddComponent<Image>("currency:yellow");
    GameObject* msg = Child(banner, "Text", {});
    // The coin is 40 wide and centred at x = 34, so it ends at 54; starting the text at 64 leaves
    // a gap of 10.
    msg->AddComponent<UIRect>()->Stretch(64, 0, 10, 0);
    auto* mt = msg->AddComponent<Text>("Enemy defeated! <color=yellow>+10</color>");
    mt->fontSize = 22;
    mt->bold = true;
    mt->alignment = TextAnchor::MiddleLeft;
}

}  // namespace

// Adds to whatever e already holds, so call it once per engine. The returned Scene keeps plain
// pointers to objects created in e and must not be used after they are gone. A count of zero just
// skips that group.
Scene Build(Engine& e, const SceneSize& size) {
    Scene scene;
    GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0.9f});
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 2.5f;
    c->backgroundColor = Color::FromBytes(90, 160, 230);
    c->clearBackground = false;  // the map background covers the whole view
    GameObject* bg = e.CreateObject("Background");
    bg->transform().SetPosition({0, 1.6f});
    bg->transform().SetLocalScale({0.5f, 0.6f});
    Sprite(bg, "background:plains", -100);
    GameObject* ground = e.CreateObject("Ground");
    ground->transform().SetPosition({0, -1.2f});
    Sprite(ground, "platform:ground", -50);
    for (int i = 0; i < 2; ++i) {
        GameObject* ledge = e.CreateObject("Ledge");
        ledge->transform().SetPosition({i ? 2.6f : -2.8f, 1.7f + 0.4f * i});
        Sprite(ledge, "platform:ledge", -50);
    }
    for (int i = 0; i < size.fighters; ++i) {
        // Five columns from -3.9 to 3.9. The first five fighters share the row at -0.6, later ones
        // alternate between 1.15 and 1.75: i = 7 stands at x = 0, y = 1.75. From i = 15 on, places
        // repeat.
        float x = -3.9f + static_cast<float>(i % 5) * 1.95f;
        float y = i < 5 ? -0.6f : 1.15f + static_cast<float>(i % 2) * 0.6f;
        scene.fighters.push_back(Fighter(e, i, {x, y}));
    }
    for (int i = 0; i < size.techniques; ++i) scene.techniques.push_back(Technique(e, i));
    for (int i = 0; i < size.effects; ++i) scene.effects.push_back(Effect(e, i));
    // Sparks, dust and embers as a busy match keeps them alive.
    auto* particles = e.CreateObject("Particles")->AddComponent<ParticleField>(1536);
    particles->sortingOrder = 12;
    e.CreateObject("Spray")->AddComponent<ParticleSpray>()->field = particles;
    Hud(e);
    return scene;
}

}  // namespace showcase
