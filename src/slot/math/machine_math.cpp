/*
 * Turns a machine definition and its sheets into a ready calculator for spins, payments and a
 * fingerprint of the math. Load fetches the sheets, ReadStrips makes the reel strips, and Create
 * checks everything and builds the unrolled strips and the evaluator. After that the object is
 * only read: a spin fills a window from the stops, writes placed symbols over it and lets the
 * evaluator score it. Random numbers are used only while strips are shuffled, so the caller
 * supplies the stops of each spin.
 */
#include "slot/math/machine_math.h"

#include "slot/math/pay_table_reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Vantor {

namespace {

// Running 64-bit FNV-1a hash. Integers go in as eight bytes in memory order whatever their source
// type, so widening an int field does not change the result.
class Fnv1a
{
public:
    void Bytes(const void* i_data, std::size_t i_size)
    {
        const auto* bytes = static_cast<const unsigned char*>(i_data);
        for (std::size_t i = 0; i < i_size; ++i) {
            // Xor before multiply is what makes this FNV-1a; the other order is FNV-1 and would
            // change every hash.
            hash ^= bytes[i];
            hash *= 0x100000001B3ull;
        }
    }
    void Int(int64_t i_value) { Bytes(&i_value, sizeof i_value); }
    void Real(double i_value)
    {
        // Hashes the exact bit pattern, so any change in a dollar value shows, however small; 0.0
        // and -0.0 also differ.
        const uint64_t bits = std::bit_cast<uint64_t>(i_value);
        Bytes(&bits, sizeof bits);
    }
    void Text(const std::string& i_text)
    {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Int(static_cast<int64_t>(i_text.size()));
        Bytes(i_text.data(), i_text.size());
    }
    uint64_t hash = 0xCBF29CE484222325ull;
};

} // namespace

const char* SheetSetName(SheetSet i_set)
{
    return i_set == SheetSet::Ftue ? "ftue" : "regular";
}

// Inverse of SheetSetName. The match is exact, so "FTUE" gives none.
std::optional<SheetSet> SheetSetFromName(const std::string& i_name)
{
    if (i_name == "regular") return SheetSet::Regular;
    if (i_name == "ftue") return SheetSet::Ftue;
    return std::nullopt;
}

// Every check comes before the object is returned, so the spin methods can index strips and cells
// without checking again.
std::optional<MachineMath> MachineMath::Create(const MachineDefinition& i_machine,
                                               std::vector<ReelData> i_strips,
                                               const std::vector<PayLine>& i_payTable, std::string* o_error)
{
    const auto fail = [&](const std::string& i_why) -> std::optional<MachineMath> {
        if (o_error) *o_error = "machine " + i_machine.key + ": " + i_why;
        return std::nullopt;
    };
    // stripStart, stripLength and the window cells are fixed-size arrays; these limits keep every
    // later index inside them.
    if (i_machine.nrReels < 1 || i_machine.nrReels > Window::maxReels) return fail("unsupported reel count");
    if (i_machine.rowsPerReel < 1 || i_machine.rowsPerReel > Window::maxRows)
        return fail("unsupported row count");
    if (static_cast<int>(i_strips.size()) != i_machine.nrReels)
        return fail(std::to_string(i_strips.size()) + " strips for " + std::to_string(i_machine.nrReels) +
                    " reels");
    MachineMath math;
    math.machine = std::make_shared<const MachineDefinition>(i_machine);
    math.rowsPerReel = i_machine.rowsPerReel;
    for (std::size_t reel = 0; reel < i_strips.size(); ++reel) {
        const std::vector<int>& strip = i_strips[reel].symbOrder;
        // A reel without symbols has no stop to draw: refuse it rather than divide by its length.
        if (strip.empty())
            return fail("reel \"" + i_machine.ReelColumn(static_cast<int>(reel)) + "\" has no symbols");
        math.stripStart[reel] = static_cast<uint32_t>(math.unrolled.size());
        math.stripLength[reel] = static_cast<uint32_t>(strip.size());
        // Repeating the first rows - 1 entries lets a window be read straight on from any stop
        // without wrapping. A strip a b c d with 3 rows is stored as a b c d a b, so stop 3 reads
        // d a b.
        for (int i = 0; i < static_cast<int>(strip.size()) + i_machine.rowsPerReel - 1; ++i) {
            // The modulo also covers strips shorter than the window: a single symbol with 3 rows
            // is stored three times.
            const int id = strip[static_cast<std::size_t>(i) % strip.size()];
            // Checked before the cast to a byte, which would turn -1 into 255.
            if (id < 0 || id >= i_machine.SymbolCount())
                return fail("reel " + std::to_string(reel + 1) + " holds symbol id " + std::to_string(id));
            math.unrolled.push_back(static_cast<uint8_t>(id));
        }
    }
    // Moved only after the loop, because strip refers into i_strips until then.
    math.reels = std::move(i_strips);
    try {
        // Built from the shared copy, not from i_machine, so the evaluator does not depend on the
        // caller's object. Copies of a MachineMath share both. An invalid_argument thrown here
        // becomes the reason in o_error; other exceptions pass through.
        math.winEvaluator = std::make_shared<const WinEvaluator>(
            *math.machine, PayTableReader::CreatePayTableFull(i_payTable, i_machine.nrReels));
    } catch (const std::invalid_argument& e) {
        return fail(e.what());
    }
    return math;
}

std::optional<std::vector<ReelData>> MachineMath::ReadStrips(const MachineDefinition& i_machine,
                                                             const std::vector<CSVData>& i_rows,
                                                             std::optional<uint64_t> i_shuffleSeed)
{
    std::vector<ReelData> strips;
    // Without a seed the generator is made but never drawn from.
    Engine::Xoshiro256 random(i_shuffleSeed.value_or(0));
    for (int reel = 0; reel < i_machine.nrReels; ++reel) {
        std::vector<int> strip =
            ReadReelColumn(i_rows, i_machine.ReelColumn(reel), i_machine.names, i_machine.SymbolCount());
        // All reels draw from one generator in reel order, so a reel's shuffle depends on those
        // before it. Changing the order would give other strips for the same seed.
        if (i_shuffleSeed) ShuffleStrip(strip, random);
        strips.emplace_back(std::move(strip));
    }
    return strips;
}

std::optional<MachineMath> MachineMath::Load(const MachineDefinition& i_machine, const SheetSource& i_sheets,
                                             SheetSet i_set, std::optional<uint64_t> i_shuffleSeed,
                                             std::string* o_error)
{
    // The set picks only the strips. The pay line sheet is the same for both, and first-time
    // dollars are chosen per spin by i_ftueDollars.
    const std::string& reelSheet = i_set == SheetSet::Ftue ? i_machine.ftueSheet : i_machine.regularSheet;
    const std::optional<std::vector<CSVData>> reelRows = i_sheets(reelSheet);
    if (!reelRows || reelRows->empty()) {
        if (o_error) *o_error = "sheet \"" + reelSheet + "\" is missing or empty";
        return std::nullopt;
    }
    const std::optional<std::vector<CSVData>> payRows = i_sheets(i_machine.payLineSheet);
    if (!payRows || payRows->empty()) {
        if (o_error) *o_error = "sheet \"" + i_machine.payLineSheet + "\" is missing or empty";
        return std::nullopt;
    }
    const std::optional<std::vector<PayLine>> payTable =
        PayTableReader::CreatePayLines(*payRows, i_machine, nullptr, o_error);
    if (!payTable) return std::nullopt;
    std::optional<std::vector<ReelData>> strips = ReadStrips(i_machine, *reelRows, i_shuffleSeed);
    return Create(i_machine, std::move(*strips), *payTable, o_error);
}

// Placed symbols go in last, so they win over the strip, and a later one wins over an earlier one
// on the same cell. They are not checked here; PlacementError must have accepted them.
void MachineMath::MakeWindow(std::span<const int> i_stops, Window& o_window,
                             std::span<const PlacedSymbol> i_placed) const
{
    FillWindow(i_stops, o_window);
    for (const PlacedSymbol& cell : i_placed)
        o_window.Set(cell.reel, cell.row, cell.symbol);
}

// Reports the first problem only. Placed symbols are numbered from 1 in the text, reels and rows
// from 0.
std::string MachineMath::PlacementError(std::span<const PlacedSymbol> i_placed) const
{
    for (std::size_t i = 0; i < i_placed.size(); ++i) {
        const PlacedSymbol& cell = i_placed[i];
        const std::string which = "placed symbol " + std::to_string(i + 1);
        if (cell.reel < 0 || cell.reel >= static_cast<int>(reels.size()) || cell.row < 0 ||
            cell.row >= machine->rowsPerReel)
            return which + " is off the window (reel " + std::to_string(cell.reel) + ", row " +
                   std::to_string(cell.row) + ")";
        if (cell.symbol < 0 || cell.symbol >= machine->SymbolCount())
            return which + ": symbol " + std::to_string(cell.symbol) + " is none of the machine's";
        // Looks back only, so of two placements on one cell the later one is reported.
        for (std::size_t j = 0; j < i; ++j)
            if (i_placed[j].reel == cell.reel && i_placed[j].row == cell.row)
                return which + " covers a cell placed before it";
    }
    return {};
}

void MachineMath::FillWindow(std::span<const int> i_stops, Window& o_window) const
{
    const std::size_t rows = static_cast<std::size_t>(machine->rowsPerReel);
    const std::size_t reelCount = reels.size();
    const uint8_t* strips = unrolled.data();
    // Byte stores may alias anything: read every strip pointer before the first one.
    std::array<const uint8_t*, Window::maxReels> from{};
    for (std::size_t reel = 0; reel < reelCount; ++reel) {
        const std::size_t length = stripLength[reel];
        // A missing or negative stop reads as 0.
        std::size_t stop =
            reel < i_stops.size() && i_stops[reel] >= 0 ? static_cast<std::size_t>(i_stops[reel]) : 0;
        // Divides only when the stop is past the end: stop 32 on a strip of 30 becomes 2. From
        // here stop is below length, so the unrolled tail covers all rows.
        if (stop >= length) stop %= length;
        from[reel] = strips + stripStart[reel] + stop;
    }
    // Cells lie column by column, maxRows apart: row j of a reel is at reel * maxRows + j.
    // SetLastReel relies on the same layout.
    uint8_t* cells = o_window.cells.data();
    // Three rows, the height of both main machines, get plain fixed stores instead of a copy of
    // variable size.
    if (rows == 3) {
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            cells[reel * Window::maxRows] = from[reel][0];
            cells[reel * Window::maxRows + 1] = from[reel][1];
            cells[reel * Window::maxRows + 2] = from[reel][2];
        }
        return;
    }
    // Cells below the machine's last row are left as they were.
    for (std::size_t reel = 0; reel < reelCount; ++reel)
        std::memcpy(cells + reel * Window::maxRows, from[reel], rows);
}

void MachineMath::Spin(std::span<const int> i_stops, std::span<const uint16_t> i_selectedLines,
                       bool i_ftueDollars, SpinResult& o_result, std::span<const PlacedSymbol> i_placed) const
{
    Window window;
    MakeWindow(i_stops, window, i_placed);
    winEvaluator->Evaluate(window, i_selectedLines, i_ftueDollars, o_result);
}

// The division drops the remainder: bet 25 gives 2 and bet 9 gives 0. Where the multiplier does
// not apply the factor is 1 for any bet.
int64_t MachineMath::BetFactor(int64_t i_bet) const
{
    // A negative bet pays nothing rather than take coins from the purse.
    return machine->isMainController && machine->useLineBetMultiplier ? std::max<int64_t>(0, i_bet / 10) : 1;
}

// 20 pay units at bet 50 with coin factor 2 give 20 * 5 * 2 = 200.
int64_t MachineMath::CoinsPaid(const SpinResult& i_result, int64_t i_bet, int64_t i_coinFactor) const
{
    return Engine::SaturatingMul(Engine::SaturatingMul(i_result.PayUnits(), BetFactor(i_bet)), i_coinFactor);
}

// None as soon as one step overflows, even if a later factor is 0 and CoinsPaid would return 0.
std::optional<int64_t> MachineMath::CheckedCoinsPaid(const SpinResult& i_result, int64_t i_bet,
                                                     int64_t i_coinFactor) const
{
    // The evaluation saturates the multiplier's product: at the maximum it no longer is the exact one.
    if (i_result.payMult == INT64_MAX) return std::nullopt;
    // Multiplies coins and payMult itself rather than taking PayUnits(), so that an overflow in
    // this first product is seen.
    const std::optional<int64_t> units = Engine::CheckedMul(i_result.coins, i_result.payMult);
    const std::optional<int64_t> paid = units ? Engine::CheckedMul(*units, BetFactor(i_bet)) : std::nullopt;
    return paid ? Engine::CheckedMul(*paid, i_coinFactor) : std::nullopt;
}

// The order of the writes is part of the hash: moving, adding or dropping a field changes it for
// every machine. Strips are hashed as the reels hold them, so a shuffled strip differs from its
// sheet order.
uint64_t MachineMath::SheetHash() const
{
    Fnv1a h;
    const MachineDefinition& m = *machine;
    h.Text(m.key);
    h.Int(m.nrReels);
    h.Int(m.rowsPerReel);
    for (const ReelData& reel : reels) {
        // The length marks where each reel ends, so symbols cannot move from one reel to the next
        // unnoticed.
        h.Int(reel.Length());
        for (int id : reel.symbOrder)
            h.Int(id);
    }
    h.Int(static_cast<int64_t>(payTableFull().size()));
    for (const PayLine& p : payTableFull()) {
        for (int id : p.line)
            h.Int(id);
        h.Int(p.pay);
        h.Int(p.freeSpins);
        h.Real(p.dollars);
        h.Real(p.dollars_ftue);
        h.Int(p.payMult);
        h.Int(p.freeSpinsMult);
    }
    h.Int(static_cast<int64_t>(m.lines.size()));
    for (const LinePath& path : m.lines)
        for (int8_t row : path)
            h.Int(row);
    h.Int(m.scatter_id);
    h.Int(m.useScatter);
    for (const ScatterPay& s : m.scatterPayTable) {
        h.Int(s.scattersCount);
        h.Int(s.pay);
        h.Int(s.freeSpins);
        h.Int(s.payMult);
        h.Int(s.freeSpinsMult);
    }
    // The flags are cast because a braced list in a range-for needs one element type.
    for (int v : {int(m.useMiniJacPot), int(m.useMaxiJacPot), int(m.useMegaJacPot), m.miniJackPotCount,
                  m.maxiJackPotCount, m.megaJackPotCount, m.jp_symbol_id, int(m.isMainController),
                  int(m.useLineBetMultiplier)})
        h.Int(v);
    return h.hash;
}

// Always 16 lowercase hex digits, zero-padded, so 1 becomes 0000000000000001; the 17th char holds
// the terminator.
std::string MachineMath::HashText(uint64_t i_hash)
{
    char text[17];
    // uint64_t is unsigned long on some platforms, while %llx needs unsigned long long, hence the
    // cast.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(i_hash));
    return text;
}

} // namespace Vantor
