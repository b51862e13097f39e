// Start-up cost of a client: authored data load, preference database open, and the registry's
// creation and first frame (install key, currencies, profile with upgrades, missions).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "scenes/GameClient.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace {

const std::filesystem::path kData = std::filesystem::path(ARENA_SOURCE_DIR) / "data";

std::filesystem::path TempUserDir(const char* name) {
    auto p = std::filesystem::temp_directory_path() / ("arena_bench_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(p);
    return p;
}

void BM_DataLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(arena::LoadGameData(kData));
}
BENCHMARK(BM_DataLoad)->Unit(benchmark::kMillisecond);

// The whole start of a returning player: everything a second launch does before its first frame ends.
void BM_RegistryStartup(benchmark::State& state) {
    engine::SetLogEchoDefault(false);
    auto dir = TempUserDir("startup");
    {
        std::string error;
        auto first = arena::GameClient::Create(arena::GameClientConfig::For(dir, kData), error);
        first->StartRegistry();
    }
    for (auto _ : state) {
        std::string error;
        auto client = arena::GameClient::Create(arena::GameClientConfig::For(dir, kData), error);
        if (!client) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(client->StartRegistry());
        state.PauseTiming();
        client.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegistryStartup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One durable guarded write, as every purchase, reward and setting change makes.
void BM_GuardedWrite(benchmark::State& state) {
    engine::SetLogEchoDefault(false);
    auto dir = TempUserDir("write");
    std::string error;
    auto client = arena::GameClient::Create(arena::GameClientConfig::For(dir, kData), error);
    client->StartRegistry();
    int i = 0;
    for (auto _ : state) {
        engine::GuardedPrefs::SetInt("bench" + std::to_string(i % 64), i);
        ++i;
    }
    client.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GuardedWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
