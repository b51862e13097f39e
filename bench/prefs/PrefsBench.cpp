// Preference store benchmarks. Writes are timed one by one so the report can give the median and the
// tail (counters p50_us, p90_us, p99_us); each write is committed (and, with Full durability, synced)
// before it returns. The database lives in $ARENA_BENCH_DIR, or in a fresh folder under the system's
// temporary folder, so run it on the disk whose cost you want to know.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/Guarded.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace {
namespace fs = std::filesystem;
using engine::PrefsDatabase;
using engine::PrefsDurability;
using engine::PrefsStore;

// A scratch folder holding one database, removed afterwards.
class BenchDb {
public:
    explicit BenchDb(PrefsDurability durability) {
        const char* base = std::getenv("ARENA_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "bench-prefs-XXXXXX";
        if (mkdtemp(pattern.data())) folder_ = pattern;
        db_ = PrefsDatabase::Open(folder_, durability).database;
    }
    ~BenchDb() {
        db_.reset();
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    PrefsDatabase* get() const { return db_.get(); }

private:
    fs::path folder_;
    std::unique_ptr<PrefsDatabase> db_;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p90_us"] = at(0.90);
    state.counters["p99_us"] = at(0.99);
}

std::vector<std::string> Keys(int n, const char* prefix) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back(prefix + std::to_string(i));
    return keys;
}

// One committed write per iteration; arg 0: durability (0 Full, 1 Normal), arg 1: store (0 plain, 1 guarded).
void BM_Write(benchmark::State& state) {
    const auto durability = state.range(0) == 0 ? PrefsDurability::Full : PrefsDurability::Normal;
    const auto store = state.range(1) == 0 ? PrefsStore::Plain : PrefsStore::Guarded;
    BenchDb db(durability);
    if (!db.get()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    const auto keys = Keys(500, "coins");
    std::vector<double> micros;
    micros.reserve(100000);
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = db.get()->SetInt(store, keys[i % keys.size()], i);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
        ++i;
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_Write)
    ->ArgNames({"normal", "guarded"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// A string write of the size of the mission and customisation records (a few kilobytes of JSON).
void BM_WriteRecord(benchmark::State& state) {
    BenchDb db(state.range(0) == 0 ? PrefsDurability::Full : PrefsDurability::Normal);
    if (!db.get()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    std::string record(4096, 'j');
    std::vector<double> micros;
    int n = 0;
    for (auto _ : state) {
        // A changed record each time: SQLite skips rewriting a row whose bytes did not change.
        const std::string stamp = std::to_string(++n);
        record.replace(0, stamp.size(), stamp);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = db.get()->SetString(PrefsStore::Guarded, "missionData", record);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_WriteRecord)->ArgName("normal")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Reads of existing keys; arg: 0 plain int, 1 guarded int, 2 guarded 100-byte string.
void BM_Read(benchmark::State& state) {
    BenchDb db(PrefsDurability::Normal);
    if (!db.get()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    const auto keys = Keys(500, "SkinOpen");
    const std::string text(100, 's');
    for (size_t i = 0; i < keys.size(); ++i) {
        db.get()->SetInt(PrefsStore::Plain, keys[i], static_cast<int>(i));
        db.get()->SetInt(PrefsStore::Guarded, keys[i], static_cast<int>(i));
        db.get()->SetString(PrefsStore::Guarded, keys[i] + "s", text);
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i++ % keys.size()];
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(db.get()->GetInt(PrefsStore::Plain, key, -1));
                break;
            case 1:
                benchmark::DoNotOptimize(db.get()->GetInt(PrefsStore::Guarded, key, -1));
                break;
            default:
                benchmark::DoNotOptimize(db.get()->GetString(PrefsStore::Guarded, key + "s", ""));
                break;
        }
    }
}
BENCHMARK(BM_Read)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// ---- guarded in-memory values (hot-path reads) ----

void BM_PlainIntRead(benchmark::State& state) {
    int v = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);  // forces a fresh load each time, like the guarded reads below
        int x = v;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_PlainIntRead);

template <typename G, typename T>
void GuardedRead(benchmark::State& state, T initial) {
    G g = initial;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g);
        T x = g.Get();
        benchmark::DoNotOptimize(x);
    }
}
void BM_GuardedIntRead(benchmark::State& state) {
    GuardedRead<engine::GuardedInt>(state, 12345);
}
void BM_GuardedFloatRead(benchmark::State& state) {
    GuardedRead<engine::GuardedFloat>(state, 1.5f);
}
void BM_GuardedBoolRead(benchmark::State& state) {
    GuardedRead<engine::GuardedBool>(state, true);
}
void BM_GuardedStringRead(benchmark::State& state) {
    GuardedRead<engine::GuardedString>(state, std::string("PersonagemLiberado"));
}
BENCHMARK(BM_GuardedIntRead);
BENCHMARK(BM_GuardedFloatRead);
BENCHMARK(BM_GuardedBoolRead);
BENCHMARK(BM_GuardedStringRead);

void BM_GuardedIntAssign(benchmark::State& state) {
    engine::GuardedInt g = 0;
    int i = 0;
    for (auto _ : state) {
        g = ++i;
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_GuardedIntAssign);

}  // namespace

BENCHMARK_MAIN();
