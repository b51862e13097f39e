// Cost of drawing one busy arena frame (10 fighters with auras, 60 techniques, 30 effects and the
// HUD) with the software rasterizer into a 1280×720 offscreen target. Reports the median and the
// 99th percentile of the frame times as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "ShowcaseScene.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/render/SdlRenderBackend.hpp"
#include "platform/ui/UISystem.hpp"
#include "platform/window/Window.hpp"

namespace {

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
    state.counters["max_ms"] = ms.back();
}

// state.range(0): drawing threads (0: the default, the machine's cores up to 4).
void BM_BusyArenaFrame(benchmark::State& state) {
    engine::SetLogEchoDefault(false);
    engine::Engine e;
    showcase::Build(e);
    auto backend = engine::SdlRenderBackend::CreateOffscreen(1280, 720);
    if (!backend) {
        state.SkipWithError("no offscreen target");
        return;
    }
    if (state.range(0) > 0) backend->SetRasterThreads(static_cast<int>(state.range(0)));
    state.counters["threads"] = backend->rasterThreads();
    // Let the trails grow and the animations spread out before measuring.
    for (int i = 0; i < 60; ++i) e.Tick(1.0 / 60.0);
    std::vector<double> ms;
    for (auto _ : state) {
        e.Tick(1.0 / 60.0);  // not timed: moves and animates the scene as a real frame would
        auto t0 = std::chrono::steady_clock::now();
        engine::DrawFrame(e, *backend);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    state.counters["triangles"] = static_cast<double>(backend->stats().triangles);
    state.counters["texts"] = static_cast<double>(backend->stats().textDraws);
    if (auto* w = engine::RenderWorld::Find(e))
        state.counters["renderers"] = static_cast<double>(w->lastDrawn());
    Report(state, ms);
}
BENCHMARK(BM_BusyArenaFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The same frame without drawing: what the engine's tick of the scene costs (context for the above).
void BM_BusyArenaTick(benchmark::State& state) {
    engine::SetLogEchoDefault(false);
    engine::Engine e;
    showcase::Build(e);
    for (auto _ : state) e.Tick(1.0 / 60.0);
}
BENCHMARK(BM_BusyArenaTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
