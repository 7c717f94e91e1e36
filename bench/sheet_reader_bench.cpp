// The text-form sheet reader against the loader's regular expressions run by std::regex.
// Ours should grow linearly (goal: under 0.2 s for 100,000 rows of 10 columns); std::regex grows with the
// square of the text, so it runs on 100 and 200 rows only, one iteration each.
// The wide cases load and export sheets of 5,000 to 20,000 columns: the complexity report should say N.
#include "config/authored_csv.h"
#include "config/csv_loader.h"

#include <benchmark/benchmark.h>

#include <random>
#include <regex>

namespace {

constexpr int kColumns = 10;

// A sheet of i_rows data rows under a header: numbers, words, and now and then a quoted cell with a comma
// or a doubled quote inside, as authored sheets hold them.
std::string MakeSheet(int i_rows)
{
    std::mt19937 random(12345u);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> number(0, 100000);
    std::string text;
    for (int c = 0; c < kColumns; ++c)
        text += (c ? ",Column" : "Column") + std::to_string(c);
    text += "\r\n";
    for (int r = 0; r < i_rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c) text += ',';
            switch (kind(random)) {
            case 0:
                text += "\"" + std::to_string(number(random)) + ", " + std::to_string(number(random)) + "\"";
                break;
            case 1:
                text += "\"say \"\"" + std::to_string(number(random)) + "\"\"\"";
                break;
            case 2:
                text += "Cherry";
                break;
            case 3:
                break;
            default:
                text += std::to_string(number(random));
                break;
            }
        }
        text += "\r\n";
    }
    return text;
}

void BM_ParseTextForm(benchmark::State& state)
{
    const std::string sheet = MakeSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSVLoader::Rows rows = CSVLoader::ParseTextForm(sheet);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ParseTextForm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Only the splitting the expressions do (row expression, then the field expression on every row).
void BM_StdRegexSplit(benchmark::State& state)
{
    std::string sheet = MakeSheet(static_cast<int>(state.range(0)));
    std::erase(sheet, '\r');
    // ECMAScript has no "(?s)"; it needs none ("[^\"]" matches line feeds already).
    const std::regex rowExpression(std::string(CSVLoader::LineSplitRegex.substr(4)));
    const std::regex fieldExpression{std::string(CSVLoader::FieldSplitRegex)};
    for (auto _ : state) {
        std::size_t cells = 0;
        std::vector<std::string> rows;
        std::size_t start = 0;
        for (std::sregex_iterator it(sheet.begin(), sheet.end(), rowExpression), end; it != end; ++it) {
            rows.push_back(sheet.substr(start, static_cast<std::size_t>(it->position()) - start));
            start = static_cast<std::size_t>(it->position() + it->length());
        }
        rows.push_back(sheet.substr(start));
        for (const std::string& row : rows)
            cells += 1 + static_cast<std::size_t>(
                             std::distance(std::sregex_iterator(row.begin(), row.end(), fieldExpression),
                                           std::sregex_iterator()));
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StdRegexSplit)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// An authored CSV of i_columns columns: a header and four rows of short numbers, some repeated from the
// row above so that the packed form holds repeat markers.
std::string MakeWideCsv(int i_columns)
{
    std::string text;
    for (int c = 0; c < i_columns; ++c)
        text += (c ? ",C" : "C") + std::to_string(c);
    text += "\n";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < i_columns; ++c) {
            if (c) text += ',';
            text += std::to_string(r == 0 || c % 3 ? (r + 1) * 7 + c % 100 : c % 100 + 7);
        }
        text += "\n";
    }
    return text;
}

void SetWideCounters(benchmark::State& state, std::size_t i_bytes)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * i_bytes));
    state.counters["columns"] = static_cast<double>(state.range(0));
}

void BM_WideTextForm(benchmark::State& state)
{
    const std::string sheet = MakeWideCsv(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSVLoader::Rows rows = CSVLoader::ParseTextForm(sheet);
        benchmark::DoNotOptimize(rows.data());
    }
    SetWideCounters(state, sheet.size());
}
BENCHMARK(BM_WideTextForm)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_WidePackedForm(benchmark::State& state)
{
    const std::optional<SheetExport> exported =
        AuthoredCsv::Export("Wide", MakeWideCsv(static_cast<int>(state.range(0))), nullptr);
    if (!exported) {
        state.SkipWithError("the wide sheet does not export");
        return;
    }
    for (auto _ : state) {
        std::optional<CSVLoader::Rows> rows = CSVLoader::LoadFromBinary(exported->packed);
        benchmark::DoNotOptimize(rows);
    }
    SetWideCounters(state, exported->packed.size());
}
BENCHMARK(BM_WidePackedForm)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What sheetpack does with one CSV: read it, check it, export it and read the packed form back.
void BM_WideSheetpackExport(benchmark::State& state)
{
    const std::string csv = MakeWideCsv(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<SheetProblem> problems;
        std::optional<SheetExport> exported = AuthoredCsv::Export("Wide", csv, &problems);
        if (!exported) state.SkipWithError("the wide sheet does not export");
        benchmark::DoNotOptimize(exported);
    }
    SetWideCounters(state, csv.size());
}
BENCHMARK(BM_WideSheetpackExport)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
