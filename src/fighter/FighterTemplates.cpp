#include "fighter/FighterTemplates.hpp"

#include "fighter/CatchUp.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerBlock.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerCollider.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerDamage.hpp"
#include "fighter/ControllerDeath.hpp"
#include "fighter/ControllerFly.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/FighterFeedback.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/OpponentAttributes.hpp"
#include "fighter/OpponentCollider.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/WorldText.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/NamedSound.hpp"

namespace arena {
namespace {

// Authored values of the fighter templates.
// The probe reaches 0.02 below the circle shape (which reaches -0.01): a landing fighter is held
// where its shapes touch the ground, not above it.
constexpr engine::Vector2 kGroundProbe{0.0f, 0.02f};
constexpr float kGroundProbeRadius = 0.05f;
constexpr engine::Vector2 kComboProbe{0.16f, 0.35f};  // just outside the body, mirrored with the facing
constexpr engine::Vector2 kNamePlate{0.0f, 1.0f};
constexpr float kInitialComboTime = 0.5f;
constexpr float kComboTimeMax = 0.5f;
constexpr engine::Vector2 kRankIcon{0.0f, 0.2f};  // above the name tag
// The rank badge at a readable size that leaves the name, the bar and the kill feed in view.
constexpr float kRankIconSize = 0.28f;
constexpr engine::Vector2 kLifeBar{0.0f, -0.16f};  // centre of the health bar, under the name tag
constexpr float kLifeBarHalfWidth = 0.25f;         // the fill starts at the bar's left end
constexpr const char* kLifeTrackSprite = "life-track";
constexpr const char* kLifeBarSprite = "life-bar";
// Drawing order of the fighter's pictures: the aura behind the body, the spark in front.
// The fighter's pictures are drawn 1.2 units tall around their centre; on the body they are shrunk
// to the shapes' height (0.69) and stood on the shapes' lowest point.
constexpr float kLookSize = 0.6f;
constexpr engine::Vector2 kLookOffset{0.0f, 0.34f};
constexpr int kAuraOrder = 4;
constexpr int kBodyOrder = 5;
constexpr int kSparkOrder = 10;
// A customised fighter's item slots, over the body in this order (cloth under hair, layer 2 over 1).
struct ItemSlotPlace {
    const char* name;
    ItemType type;
    ItemLayer layer;
    int order;
};
constexpr ItemSlotPlace kItemSlots[] = {
    {"Cloth1", ItemType::Cloth, ItemLayer::Layer1, 6},
    {"Cloth2", ItemType::Cloth, ItemLayer::Layer2, 7},
    {"Hair1", ItemType::Hair, ItemLayer::Layer1, 8},
    {"Hair2", ItemType::Hair, ItemLayer::Layer2, 9},
};
constexpr int kNamePlateOrder = 20;
// Authored pictures and sounds of every fighter (the body picture comes from its character).
constexpr const char* kAuraSprite = "aura";
constexpr const char* kSparkSprite = "spark";
constexpr const char* kAuraSound = "sound:fighter/aura";
// The guard barrier raised in front of a blocking fighter, above the body.
constexpr const char* kGuardSprite = "guard";
constexpr engine::Vector2 kGuardAt{0.22f, 0.36f};
constexpr float kGuardSize = 0.62f;
constexpr int kGuardOrder = 7;

engine::GameObject* Child(engine::Engine& e, engine::GameObject* parent, const char* name, engine::Vector2 at = {}) {
    engine::GameObject* go = e.CreateObject(name);
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition(at);
    return go;
}

struct Shared {
    PlayerInstance* root = nullptr;
    engine::GameObject* body = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    PlayerConfiguration* configuration = nullptr;
    ControllerAttributes* attributes = nullptr;
    ControllerTransformation* transformation = nullptr;
    RPCS* rpcs = nullptr;
    ControllerAnimation* animation = nullptr;
    ControllerRenderer* renderer = nullptr;
    NetworkSync* sync = nullptr;
    ControllerTransform* transform = nullptr;
    ControllerHealth* health = nullptr;
    std::vector<CustomRenderer> itemSlots;
};

// The parts every fighter has, local or replica, with their references.
Shared BuildShared(engine::Engine& e, const char* name, const char* engineTag, bool owner) {
    Shared s;
    engine::GameObject* go = e.CreateObject(name);
    go->SetTag(engineTag);
    go->SetLayer(0);  // the team layer comes with "Initialize"

    s.rb = go->AddComponent<engine::Rigidbody2D>();
    s.rb->SetFreezeRotation(true);
    s.rb->SetGravityScale(ControllerRigidbody::kGroundGravity);
    s.rb->SetKinematic(!owner);  // replicas are moved by their owner's stream
    // An idle fighter, or one a cast holds, is kinematic: it must still hear the kill zones.
    s.rb->SetUseFullKinematicContacts(true);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    const BoxColliderProperty defaultBox;
    const CircleColliderProperty defaultCircle;
    box->SetOffset({defaultBox.x, defaultBox.y});
    box->SetSize({defaultBox.sizeX, defaultBox.sizeY});
    box->SetFriction(0.0f);
    circle->SetOffset({defaultCircle.x, defaultCircle.y});
    circle->SetRadius(defaultCircle.r);
    // The fighter's speed is set every physics step: friction would only brake a walk on the
    // ground and hold a fighter that presses against a wall in the air.
    box->SetFriction(0.0f);
    circle->SetFriction(0.0f);
    if (!owner) {
        // A replica never pushes the local fighter; its shapes only report overlaps.
        box->SetTrigger(true);
        circle->SetTrigger(true);
    }

    s.root = go->AddComponent<PlayerInstance>();
    s.root->isNetworkClient = owner;
    s.configuration = go->AddComponent<PlayerConfiguration>();
    s.attributes = go->AddComponent<ControllerAttributes>();
    s.transformation = go->AddComponent<ControllerTransformation>();
    s.rpcs = go->AddComponent<RPCS>();
    s.animation = go->AddComponent<ControllerAnimation>();
    s.renderer = go->AddComponent<ControllerRenderer>();
    s.sync = go->AddComponent<NetworkSync>();
    s.transform = go->AddComponent<ControllerTransform>();
    s.health = go->AddComponent<ControllerHealth>();

    s.body = Child(e, go, "Body");
    auto* bodySprite = s.body->AddComponent<engine::SpriteRenderer>();
    bodySprite->sortingOrder = kBodyOrder;
    bodySprite->size = kLookSize;
    bodySprite->offset = kLookOffset;
    bodySprite->color = {1.0f, 1.0f, 1.0f, 0.0f};  // shown once "Initialize" arrives
    auto* bodyAnimator = s.body->AddComponent<engine::Animator>();
    for (const ItemSlotPlace& place : kItemSlots) {
        engine::GameObject* slot = Child(e, s.body, place.name);
        auto* picture = slot->AddComponent<engine::SpriteRenderer>();
        picture->sortingOrder = place.order;
        picture->size = kLookSize;
        picture->offset = kLookOffset;
        picture->color = {1.0f, 1.0f, 1.0f, 0.0f};
        auto* animator = slot->AddComponent<engine::Animator>();
        s.itemSlots.push_back({place.type, place.layer, animator, picture});
    }
    engine::GameObject* aura = Child(e, s.body, "Aura");
    auto* auraSprite = aura->AddComponent<engine::SpriteRenderer>(kAuraSprite);
    auraSprite->sortingOrder = kAuraOrder;
    auraSprite->size = kLookSize;
    auraSprite->offset = kLookOffset;
    auto* auraAnimator = aura->AddComponent<engine::Animator>();
    aura->SetActive(false);
    engine::GameObject* spark = Child(e, s.body, "Spark");
    auto* sparkSprite = spark->AddComponent<engine::SpriteRenderer>(kSparkSprite);
    sparkSprite->sortingOrder = kSparkOrder;
    sparkSprite->size = kLookSize;
    sparkSprite->offset = kLookOffset;
    auto* sparkAnimator = spark->AddComponent<engine::Animator>();
    spark->SetActive(false);
    engine::GameObject* guard = Child(e, s.body, "Guard", kGuardAt);
    auto* guardSprite = guard->AddComponent<engine::SpriteRenderer>(kGuardSprite);
    guardSprite->sortingOrder = kGuardOrder;
    guardSprite->size = kGuardSize;
    guard->AddComponent<engine::Animator>();
    guard->SetActive(false);
    engine::GameObject* plate = Child(e, go, "NamePlate", kNamePlate);
    auto* nameTag = plate->AddComponent<engine::WorldText>();
    nameTag->sortingOrder = kNamePlateOrder;
    engine::GameObject* rank = Child(e, plate, "Rank", kRankIcon);
    auto* rankIcon = rank->AddComponent<engine::SpriteRenderer>();
    rankIcon->sortingOrder = kNamePlateOrder;
    rankIcon->size = kRankIconSize;
    // The health bar under the name: a track, and a fill whose width follows the life.
    engine::GameObject* track = Child(e, plate, "LifeTrack", kLifeBar);
    track->AddComponent<engine::SpriteRenderer>(kLifeTrackSprite)->sortingOrder = kNamePlateOrder;
    engine::GameObject* life = Child(e, plate, "Life", {kLifeBar.x - kLifeBarHalfWidth, kLifeBar.y});
    life->AddComponent<engine::SpriteRenderer>(kLifeBarSprite)->sortingOrder = kNamePlateOrder;
    auto* auraSound = go->AddComponent<engine::AudioSource>();
    auraSound->clip = NamedSoundClip(kAuraSound);
    auraSound->loop = true;  // on a voice of its own, next to the music

    PlayerInstance& r = *s.root;
    r.configuration = r._configuration = s.configuration;
    r.attributes = s.attributes;
    r._transformationController = s.transformation;
    r._networkPlayer = s.rpcs;
    r._animation = s.animation;
    r._renderer = s.renderer;
    r._networkSync = s.sync;
    r._controllerTransform = s.transform;
    r._health = s.health;

    s.configuration->_instance = &r;
    s.configuration->boxCollider2D = box;
    s.configuration->circleCollider2D = circle;
    s.attributes->_intance = &r;
    s.transformation->_configuration = s.configuration;
    s.transformation->_animation = s.animation;
    s.transformation->_instance = &r;
    s.rpcs->_instance = &r;
    s.animation->characterAnimator = bodyAnimator;
    s.renderer->_instance = &r;
    s.renderer->characterAnimator = bodyAnimator;
    s.renderer->characterName = nameTag;
    s.renderer->auraRenderer = auraSprite;
    s.renderer->sphereRenderer = rankIcon;
    s.renderer->alphaRenderer = bodySprite;
    s.renderer->auraAnimator = auraAnimator;
    s.renderer->sparkAnimation = sparkAnimator;
    s.renderer->auraObject = aura;
    s.renderer->sparkObject = spark;
    s.renderer->auraSource = auraSound;
    s.renderer->customRenderer = s.itemSlots;
    for (const CustomRenderer& slot : s.itemSlots) s.animation->itemAnimators.push_back(slot.animator);
    s.sync->_instance = &r;
    s.transform->animationObject = s.body;
    s.transform->hudObject = plate;
    s.health->_instance = &r;
    s.health->lifeTransform = life;
    auto* feedback = go->AddComponent<FighterFeedback>();
    feedback->_instance = &r;
    feedback->body = bodySprite;
    feedback->bodyAnimator = bodyAnimator;
    feedback->guard = guardSprite;
    feedback->restOffset = kLookOffset;
    return s;
}

}  // namespace

engine::GameObject* BuildOwnerFighter(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    Shared s = BuildShared(e, kOwnerFighterTemplate, "Player", true);
    engine::GameObject& go = s.root->gameObject();
    PlayerInstance& r = *s.root;

    r._controller = go.AddComponent<PlayerCommand>();
    r._controllerJump = go.AddComponent<ControllerJump>();
    r._controllerMovement = go.AddComponent<ControllerMovement>();
    r._controllerFly = go.AddComponent<ControllerFly>();
    r._controllerCharging = go.AddComponent<ControllerCharging>();
    r._controllerBlock = go.AddComponent<ControllerBlock>();
    r._controllerCombat = go.AddComponent<ControllerCombat>();
    r._controllerTechniques = go.AddComponent<ControllerTechnique>();
    r._controllerDeath = go.AddComponent<ControllerDeath>();
    r._controllerRigidbody = go.AddComponent<ControllerRigidbody>();
    r._controllerUpgrade = go.AddComponent<ControllerUpdate>();
    go.AddComponent<ControllerDamage>();
    auto* contacts = go.AddComponent<ControllerCollider>();

    r._controller->_instance = &r;
    r._controllerJump->_instance = &r;
    r._controllerJump->groundRaycast.raycastObject = Child(e, &go, "GroundCheck", kGroundProbe);
    r._controllerJump->groundRaycast.raycastRadius = kGroundProbeRadius;
    r._controllerJump->groundRaycast.raycastLayer = engine::LayerMask::Of(layers::kGround);
    r._controllerMovement->_instance = &r;
    r._controllerFly->_instance = &r;
    r._controllerCharging->_instance = &r;
    r._controllerBlock->_instance = &r;
    r._controllerCombat->_instance = &r;
    r._controllerCombat->raycastObject = Child(e, s.body, "ComboProbe", kComboProbe);
    r._controllerCombat->layer = engine::LayerMask::GetMask(layers::kReplicaFighter, layers::kTeam1, layers::kTeam2);
    r._controllerCombat->comboTime = kInitialComboTime;
    r._controllerCombat->comboTimeMax = kComboTimeMax;
    r._controllerTechniques->_instance = &r;
    r._controllerDeath->_instance = &r;
    r._controllerRigidbody->rb = s.rb;
    contacts->_instance = &r;
    s.rpcs->_playerInstance = &r;
    return &go;
}

engine::GameObject* BuildReplicaFighter(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    Shared s = BuildShared(e, kReplicaFighterTemplate, "Proxy", false);
    engine::GameObject& go = s.root->gameObject();

    s.sync->maxSpeed = catchup::kReplicaMaxSpeed;
    s.sync->arrivalDistance = catchup::kReplicaArrivalDistance;
    auto* opponent = go.AddComponent<OpponentController>();
    auto* power = go.AddComponent<OpponentAttributes>();
    engine::GameObject* melee = Child(e, s.body, "MeleeBox");
    melee->SetLayer(layers::kReplicaFighter);
    melee->AddTag(tags::kOpponentCollider);
    auto* meleeBox = melee->AddComponent<engine::BoxCollider2D>();
    meleeBox->SetTrigger(true);
    const BoxColliderProperty defaultMelee{0.179477f, 0.2753142f, 0.1670877f, 0.4911916f};
    meleeBox->SetOffset({defaultMelee.x, defaultMelee.y});
    meleeBox->SetSize({defaultMelee.sizeX, defaultMelee.sizeY});
    meleeBox->SetEnabled(false);  // switched on while the owner shows a combo blow
    auto* marker = melee->AddComponent<OpponentCollider>();

    opponent->_instance = s.root;
    opponent->_attributes = power;
    opponent->damageCollider = meleeBox;
    power->_attributes = s.attributes;
    marker->_controller = opponent;
    s.configuration->OpponentController = opponent;
    s.rpcs->_opponentController = opponent;
    return &go;
}

}  // namespace arena
