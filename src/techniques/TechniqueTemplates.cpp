/*
 * Assembles in code the objects that the technique and effect pools copy, and the pools
 * themselves. RegisterTechniqueTemplates ties each builder to a template name, and the pools are
 * given those same names to instantiate by. Both technique builders start from AddCore and
 * AddHitParts, then connect the remaining pointers by hand. They differ in what counts as the
 * head: the ball's root is its own head, while the blast has a child object for it. Templates must
 * be registered before a pool starts, because warming up already instantiates them.
 */
#include "techniques/TechniqueTemplates.hpp"

#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TrailRenderer.hpp"
#include "techniques/BasicSpecialArt.hpp"
#include "techniques/ComplexSpecialArt.hpp"
#include "techniques/EffectConfiguration.hpp"
#include "techniques/EffectConfigurationUI.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniqueAttributes.hpp"
#include "techniques/TechniqueCollider.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "techniques/TechniqueFeel.hpp"
#include "techniques/TechniqueMovement.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena {
namespace {

// The part that touches: a kinematic body that gravity leaves alone, a trigger circle and the handler.
TechniqueCollider* AddHitParts(engine::GameObject& head, engine::Rigidbody2D*& body,
                               engine::CircleCollider2D*& circle) {
    // The body and circle go back through the reference parameters, because the builders still
    // have to hand them to the movement and the configuration.
    body = head.AddComponent<engine::Rigidbody2D>();
    // TechniqueMovement writes the transform's position directly, so forces must not move the body
    // as well.
    body->SetKinematic(true);
    body->SetGravityScale(0.0f);
    body->SetFreezeRotation(true);
    circle = head.AddComponent<engine::CircleCollider2D>();
    circle->SetTrigger(true);
    auto* handler = head.AddComponent<TechniqueCollider>();
    handler->objectTransform = &head.transform();
    return handler;
}

// Carries the root's shared components from AddCore to a builder, which finishes connecting them.
// The pointers do not own anything; the components belong to the root object.
struct Core {
    TechniqueComponent* components = nullptr;
    TechniqueConfiguration* configuration = nullptr;
    TechniqueMovement* movement = nullptr;
};

// The pool handle, configuration, movement and travel speed on the root, referencing each other.
Core AddCore(engine::GameObject& root) {
    Core c;
    c.components = root.AddComponent<TechniqueComponent>();
    c.configuration = root.AddComponent<TechniqueConfiguration>();
    c.movement = root.AddComponent<TechniqueMovement>();
    auto* attributes = root.AddComponent<TechniqueAttributes>();
    // Still unset after this function are the art, the collider parts, the head transform, and the
    // movement's body and moved transform. Each builder must fill them in: without
    // objectTransform, for example, EasyUpdate returns at once and the object never travels.
    c.components->movement = c.movement;
    c.components->configuration = c.configuration;
    // CreateTechnique finds the configuration first and reaches the pooled handle through this
    // pointer; left null, the template is rejected.
    c.configuration->_components = c.components;
    // The pool shows and hides this object, so it has to be the root for a blast's head to follow
    // along.
    c.configuration->specialObject = &root;
    c.movement->_attributes = attributes;
    return c;
}

}  // namespace

engine::GameObject* BuildEnergyBallTechnique(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* root = e.CreateObject("EnergyBall");
    // It is returned inactive as well; RequestTechnique activates a pooled copy once it is
    // configured and placed.
    root->SetActive(false);
    Core core = AddCore(*root);
    engine::Rigidbody2D* body = nullptr;
    engine::CircleCollider2D* circle = nullptr;
    TechniqueCollider* handler = AddHitParts(*root, body, circle);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    auto* animator = root->AddComponent<engine::Animator>();
    auto* art = root->AddComponent<BasicSpecialArt>();
    art->baseRenderer = sprite;
    art->animator = animator;

    core.components->art = art;
    core.configuration->_techniqueCollider = handler;
    // Head, hit circle and moved transform all belong to the root here, so picture and contact
    // area travel as one.
    core.configuration->specialHeadTransform = &root->transform();
    core.configuration->baseCollider = circle;
    core.movement->rb = body;
    core.movement->objectTransform = &root->transform();
    handler->techniqueConfiguration = core.configuration;
    auto* feel = root->AddComponent<TechniqueFeel>();
    feel->components = core.components;
    feel->head = &root->transform();
    return root;
}

// Builds the beam from two objects: the root holds the body sprite and the shared components, and
// the child holds the head sprite, the trail and the parts that touch. Only the child is moved, so
// the root stays at the point of the cast while the head travels away from it within the root's
// space.
engine::GameObject* BuildBlastTechnique(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* root = e.CreateObject("Blast");
    root->SetActive(false);
    Core core = AddCore(*root);
    auto* bodySprite = root->AddComponent<engine::SpriteRenderer>();
    auto* art = root->AddComponent<ComplexSpecialArt>();

    engine::GameObject* head = e.CreateObject("Head");
    head->transform().SetParent(&root->transform(), false);
    engine::Rigidbody2D* body = nullptr;
    engine::CircleCollider2D* circle = nullptr;
    TechniqueCollider* handler = AddHitParts(*head, body, circle);
    auto* headSprite = head->AddComponent<engine::SpriteRenderer>();
    auto* trail = head->AddComponent<engine::TrailRenderer>();

    art->baseRenderer = bodySprite;
    art->_components = core.components;
    // TechniqueFeel resizes the head sprite and the trail through these two pointers and skips
    // whichever is null.
    art->headSpriteRenderer = headSprite;
    art->trailRenderer = trail;
    art->headTransform = &head->transform();
    core.components->art = art;
    core.configuration->_techniqueCollider = handler;
    core.configuration->specialHeadTransform = &head->transform();
    core.configuration->baseCollider = circle;
    core.movement->rb = body;
    core.movement->objectTransform = &head->transform();
    handler->techniqueConfiguration = core.configuration;
    auto* feel = root->AddComponent<TechniqueFeel>();
    feel->components = core.components;
    // The component sits on the root but follows the child, so launch burst and trail appear at
    // the moving tip rather than at the beam's origin.
    feel->head = &head->transform();
    return root;
}

// Builds the template for pooled effects: a single inactive object whose EffectConfiguration
// reaches the sprite and animator through its EffectConfigurationUI.
engine::GameObject* BuildEffectObject(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* root = e.CreateObject("Effect");
    root->SetActive(false);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    auto* animator = root->AddComponent<engine::Animator>();
    auto* ui = root->AddComponent<EffectConfigurationUI>();
    auto* effect = root->AddComponent<EffectConfiguration>();
    ui->spriteRenderer = sprite;
    ui->animator = animator;
    effect->_ui = ui;
    effect->effectTransform = &root->transform();
    effect->effectObject = root;
    return root;
}

void RegisterTechniqueTemplates(engine::Engine& e) {
    // An unregistered name shows up only when a pool tries to instantiate it, and CreateTechnique
    // then logs an error and returns null.
    e.RegisterTemplate(kEnergyBallTemplate, BuildEnergyBallTechnique);
    e.RegisterTemplate(kBlastTemplate, BuildBlastTechnique);
    e.RegisterTemplate(kEffectTemplate, BuildEffectObject);
}

TechniquePooling* BuildTechniquePool(engine::Engine& e) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* go = e.CreateObject("TechniquePooling");
    auto* pool = go->AddComponent<TechniquePooling>();
    // The pool looks entries up by position and does not read their type field, so each must stand
    // at the index equal to its TechniqueType's number. A new type needs its entry here and its
    // count in warmCount at the same index.
    pool->specialObjectData = {{TechniqueType::EnergyBall, kEnergyBallTemplate},
                               {TechniqueType::Blast, kBlastTemplate}};
    pool->warmCount = {kWarmEnergyBalls, kWarmBlasts};
    return pool;
}

EffectPooling* BuildEffectPool(engine::Engine& e, std::vector<EffectData> database) {
    engine::Engine::BuildScope scope(e);
    engine::GameObject* go = e.CreateObject("EffectPooling");
    auto* pool = go->AddComponent<EffectPooling>();
    pool->objectReference = kEffectTemplate;
    // The database is taken by value and moved in, so a caller that passes a temporary pays for no
    // copy.
    pool->effectDatabase = std::move(database);
    pool->warmCount = kWarmEffects;
    return pool;
}

}  // namespace arena
