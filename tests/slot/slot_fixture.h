#pragma once

#include "config/authored_csv.h"
#include "config/csv_loader.h"
#include "slot/math/machine_math.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace SlotTest {

// A small machine to reason about: 5 reels x 3 rows, symbols A B C D and the scatter S, three straight lines.
inline Vantor::MachineDefinition SmallMachine()
{
    Vantor::MachineDefinition m;
    m.key = "1"; // replay looks machines up by key; tests that replay use the shipped ones
    m.title = "test";
    m.iconNames = {"a", "b", "c", "d", "scatter"};
    m.names = Vantor::SlotMatchTable({{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"S", 4}, {"Any", -1}});
    m.reelSlotIds = {0, 1, 2, 3, 4};
    m.scatter_id = 4;
    m.useScatter = true;
    Vantor::ScatterPay three, four;
    three.scattersCount = 3;
    three.pay = 7;
    three.freeSpins = 2;
    four.scattersCount = 4;
    four.pay = 30;
    four.freeSpins = 5;
    m.scatterPayTable = {three, four};
    m.lines = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}};
    m.payLineSheet = "Test-Data";
    return m;
}

inline Vantor::PayLine Line(std::array<int, 5> i_line, int i_pay, int i_freeSpins = 0, int i_payMult = 1,
                            float i_dollars = 0.0f, float i_dollarsFtue = 0.0f)
{
    Vantor::PayLine p;
    p.line = i_line;
    p.pay = i_pay;
    p.freeSpins = i_freeSpins;
    p.payMult = i_payMult;
    p.dollars = i_dollars;
    p.dollars_ftue = i_dollarsFtue;
    return p;
}

// Rows of a sheet from CSV text, through the authoring export and the packed reader the game uses.
inline std::vector<CSVData> Rows(const std::string& i_name, const std::string& i_csv)
{
    const std::optional<SheetExport> exported = AuthoredCsv::Export(i_name, i_csv, nullptr);
    EXPECT_TRUE(exported) << i_name;
    if (!exported) return {};
    return CSVLoader::LoadFromBinary(exported->packed).value_or(std::vector<CSVData>{});
}

inline std::filesystem::path ShippedSheets()
{
    return std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets";
}

// The shipped sheets in the packed form the game loads first.
inline std::optional<std::vector<CSVData>> ShippedSheet(const std::string& i_name)
{
    std::ifstream file(ShippedSheets() / (i_name + "Binary.bytes"), std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return CSVLoader::LoadFromBinary(text.str());
}

// A window from rows of symbols written top to bottom: i_rows[row][reel].
inline Vantor::Window WindowOf(const std::vector<std::array<int, 5>>& i_rows)
{
    Vantor::Window w;
    for (std::size_t row = 0; row < i_rows.size(); ++row)
        for (int reel = 0; reel < 5; ++reel)
            w.Set(reel, static_cast<int>(row), i_rows[row][static_cast<std::size_t>(reel)]);
    return w;
}

} // namespace SlotTest
