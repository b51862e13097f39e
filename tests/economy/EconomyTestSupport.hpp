#pragma once
// Shared fixtures of the economy tests: a scratch preference database bound to the test's thread,
// an engine to host components, and the four currencies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/CoinManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace economy_test {

/// A preference database in a fresh folder, bound to this thread; Reopen() simulates a restart.
class ScratchPrefs {
public:
    ScratchPrefs() {
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("arena-economy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Reopen();
    }
    ~ScratchPrefs() {
        engine::PrefsDatabase::SetCurrent(nullptr);
        db_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    void Reopen() {
        engine::PrefsDatabase::SetCurrent(nullptr);
        db_.reset();
        engine::PrefsOpenResult opened =
            engine::PrefsDatabase::Open(folder_, engine::PrefsDurability::Normal);
        db_ = std::move(opened.database);
        if (!db_) ADD_FAILURE() << "cannot open scratch preferences: " << opened.error;
        engine::PrefsDatabase::SetCurrent(db_.get());
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::PrefsDatabase> db_;
};

/// Captures the log quietly for one test.
struct QuietLog {
    QuietLog() {
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
    }
    ~QuietLog() { engine::LogSink::Current().SetEcho(true); }
    bool Contains(std::string_view text) const { return engine::LogSink::Current().Contains(text); }
    void Clear() const { engine::LogSink::Current().Clear(); }
};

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
