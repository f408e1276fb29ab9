// Loading cost of large style sheets: the time per rule must stay flat as the
// sheet grows (the complexity fit should say O(N)).
#include <string>

#include <benchmark/benchmark.h>

#include <Rocket/Core.h>

using namespace Rocket::Core;

namespace {

std::string sheetOf(long rules)
{
    std::string text;
    for (long i = 0; i < rules; ++i)
        text += ".c" + std::to_string(i) + " {\n    width: 10px;\n    color: #102030;\n}\n";
    return text;
}

void BM_LoadStyleSheet(benchmark::State& state)
{
    const std::string text = sheetOf(state.range(0));
    for (auto _ : state) {
        auto* sheet = new StyleSheet();
        benchmark::DoNotOptimize(sheet->LoadStyleSheet(text, "bench.rcss"));
        sheet->RemoveReference();
    }
    state.SetComplexityN(state.range(0));
    state.counters["rules"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadStyleSheet)->RangeMultiplier(5)->Range(1600, 200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
