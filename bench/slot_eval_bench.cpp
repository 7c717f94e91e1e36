// The one evaluation path the game, slotmath and replay share: windows per second on one core (goal: at
// least 10 million), the random draw of the stops on its own, and exact enumeration on every core (printed as
// combinations per second). Runs against the shipped sheets.
#include "config/authored_csv.h"
#include "config/csv_loader.h"
#include "slot/math/machine_math.h"
#include "slot/math/return_analysis.h"
#include "slot/math/rng.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace Vantor;

namespace {

std::string SheetsFolder()
{
    for (const char* candidate : {"assets/sheets", "../assets/sheets", "../../assets/sheets"})
        if (std::filesystem::exists(std::filesystem::path(candidate) / "Slots1-Data.csv")) return candidate;
    throw std::runtime_error("run from the repository root: assets/sheets not found");
}

std::optional<std::vector<CSVData>> ReadSheet(const std::string& i_name)
{
    std::ifstream file(std::filesystem::path(SheetsFolder()) / (i_name + ".csv"), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::optional<SheetExport> exported = AuthoredCsv::Export(i_name, text.str(), nullptr);
    if (!exported) return std::nullopt;
    return CSVLoader::LoadFromBinary(exported->packed);
}

const MachineMath& Machine(const std::string& i_key)
{
    static std::map<std::string, MachineMath> machines;
    auto found = machines.find(i_key);
    if (found == machines.end()) {
        std::string error;
        std::optional<MachineMath> math = MachineMath::Load(*MachineDefinition::ByKey(i_key), ReadSheet,
                                                            SheetSet::Regular, std::nullopt, &error);
        if (!math) throw std::runtime_error(error);
        found = machines.emplace(i_key, std::move(*math)).first;
    }
    return found->second;
}

// Stops drawn ahead, so the loop measures the evaluation alone: MachineMath::Spin, the window the stops show
// and Evaluate on it, as the game, slotmath's Monte Carlo and replay call it.
void BM_EvaluateWindow(benchmark::State& state, const std::string& i_key)
{
    const MachineMath& math = Machine(i_key);
    const std::vector<uint16_t> lines = FirstLines(math.evaluator().LineCount());
    Engine::Xoshiro256 generator(7);
    RNG rng(RNGType::Platform, math.strips(), generator);
    constexpr std::size_t kStops = 4096;
    std::vector<std::vector<int>> stops;
    for (std::size_t i = 0; i < kStops; ++i) {
        rng.Update();
        stops.push_back(rng.GetRandSymbols());
    }
    SpinResult result;
    std::size_t i = 0;
    int64_t paid = 0;
    for (auto _ : state) {
        math.Spin(stops[i++ & (kStops - 1)], lines, false, result);
        paid += result.PayUnits();
    }
    benchmark::DoNotOptimize(paid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_EvaluateWindow, machine1, std::string("1"));
BENCHMARK_CAPTURE(BM_EvaluateWindow, machine2, std::string("2"));

// A whole play step: draw the stops, evaluate.
void BM_DrawAndEvaluate(benchmark::State& state)
{
    const MachineMath& math = Machine("1");
    const std::vector<uint16_t> lines = FirstLines(math.evaluator().LineCount());
    Engine::Xoshiro256 generator(7);
    RNG rng(RNGType::Platform, math.strips(), generator);
    SpinResult result;
    int64_t paid = 0;
    for (auto _ : state) {
        rng.Update();
        math.Spin(rng.GetRandSymbols(), lines, false, result);
        paid += result.PayUnits();
    }
    benchmark::DoNotOptimize(paid);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawAndEvaluate);

void BM_DrawStops(benchmark::State& state)
{
    const MachineMath& math = Machine("1");
    Engine::Xoshiro256 generator(7);
    RNG rng(RNGType::Platform, math.strips(), generator);
    for (auto _ : state) {
        rng.Update();
        benchmark::DoNotOptimize(rng.GetRandSymbols().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStops);

// Machine 1's full cycle on every core, and on one.
void BM_ExactCycle(benchmark::State& state)
{
    const MachineMath& math = Machine("1");
    PlaySetup play;
    play.lines = FirstLines(math.evaluator().LineCount());
    double combinations = 0;
    for (auto _ : state) {
        const ReturnFigures figures = ExactReturn(math, play, static_cast<unsigned>(state.range(0)));
        combinations += static_cast<double>(figures.paidSpins);
        benchmark::DoNotOptimize(figures.rtp);
    }
    state.counters["combinations_per_second"] = benchmark::Counter(combinations, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExactCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
