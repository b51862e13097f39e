#pragma once
// Pick-up kinds and abilities as the game declares them; none has behaviour of its own (the effect
// of a pick-up is applied by the arena's match side, ArenaMatch::TakeGadget).
namespace arena {

/// A pick-up kind.
class Gadget {
public:
    virtual ~Gadget() = default;
    /// Takes the pick-up.
    virtual void Catch() = 0;
};

/// The life pick-up.
class GadgetLife : public Gadget {
public:
    void Catch() override {}
};

/// A fighter ability.
class Ability {
public:
    virtual ~Ability() = default;
    virtual void UseAbility() {}
};

/// The fury ability.
class Furia : public Ability {
public:
    void UseAbility() override {}
};

}  // namespace arena
