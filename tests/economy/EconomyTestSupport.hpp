#pragma once
// Shared fixtures of the economy tests: a scratch preference database bound to the test's thread,
// an engine to host components, and the four currencies.
#include <gtest/gtest.h>

#include <string>

#include "QuietLog.hpp"
#include "ScratchPrefs.hpp"
#include "economy/CoinManager.hpp"
#include "platform/core/Engine.hpp"

namespace economy_test {

using test_support::QuietLog;
using test_support::ScratchPrefs;

/// The colour of the test gold currency.
inline engine::Color Gold() {
    return {1.0f, 0.8f, 0.2f, 1.0f};
}

/// A coin manager with the four currencies (prefixes "ya", "rb", "bl", "gr"), not loaded.
inline void AddFourCurrencies(arena::CoinManager& coins) {
    using arena::CoinType;
    coins.AddCurrency(arena::CoinData("Gold", CoinType::Yellow, {1, "ya", "coin_gold", Gold()}));
    coins.AddCurrency(arena::CoinData("Ruby", CoinType::Red, {2, "rb", "coin_ruby", {}}));
    coins.AddCurrency(arena::CoinData("Sapphire", CoinType::Blue, {3, "bl", "coin_sapphire", {}}));
    coins.AddCurrency(arena::CoinData("Jade", CoinType::Green, {4, "gr", "coin_jade", {}}));
}

/// An engine with one object holding a loaded coin manager.
class EconomyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        holder_ = engine_.CreateObject("Static Components");
        coins_ = holder_->AddComponent<arena::CoinManager>();
        AddFourCurrencies(*coins_);
        coins_->Load("4242");
    }

    QuietLog log_;
    ScratchPrefs prefs_;
    engine::Engine engine_;
    engine::GameObject* holder_ = nullptr;
    arena::CoinManager* coins_ = nullptr;
};

}  // namespace economy_test
