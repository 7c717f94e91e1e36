// Spin records, the spin history and replay through slotmath.
#include "slot_fixture.h"
#include "run_command.h"

#include "slot/math/rng.h"
#include "slot/math/spin_record.h"

#include <cstdio>
#include <unistd.h>

using namespace Vantor;

namespace {

struct Session
{
    std::vector<SpinRecord> records;
};

// Spins as the game plays them: the reels' stops from the machine's RNG, free spins after a win of them.
Session Play(const std::string& i_machine, SheetSet i_set, int i_spins, uint64_t i_seed)
{
    std::string error;
    // The key has to be one that ByKey finds, because the result is dereferenced at once.
    const auto math = MachineMath::Load(*MachineDefinition::ByKey(i_machine), SlotTest::ShippedSheet, i_set,
                                        i_seed, &error);
    EXPECT_TRUE(math) << error;
    Session session;
    if (!math) return session;
    Engine::Xoshiro256 generator(i_seed);
    RNG rng(RNGType::Platform, math->strips(), generator);
    // The seed also varies how many lines are played: seed 12 plays all of them, seed 4 one fewer
    // and seed 2 two fewer.
    const std::vector<uint16_t> lines =
        FirstLines(math->evaluator().LineCount() - static_cast<int>(i_seed % 3));
    int pending = 0;
    const int64_t bets[] = {100, 500, 1000, 5000, 10000};
    for (int i = 0; i < i_spins; ++i) {
        // Whether a spin is free is settled before it runs, from what earlier spins won. One is
        // used up first and new wins are added afterwards, capped at maxFreeSpins, so a spin never
        // pays for itself.
        const bool freeSpin = pending > 0;
        if (freeSpin) --pending;
        // One Update per spin: the stops read for the spin and those read for its record must be
        // the same draw, so no Update may come between them.
        rng.Update();
        SpinResult result;
        // The flag alternates and is stored in the record, so both settings turn up in the
        // recorded spins.
        const bool ftueDollars = i % 2 == 0;
        math->Spin(rng.GetRandSymbols(), lines, ftueDollars, result);
        pending = std::min(maxFreeSpins, pending + result.freeSpins);
        session.records.push_back(SpinRecord::Of(*math, i_set, rng.GetRandSymbols(), bets[i % 5], lines,
                                                 freeSpin, ftueDollars, result));
    }
    return session;
}

} // namespace

TEST(SpinRecord, JsonRoundTripKeepsEveryField)
{
    const Session session = Play("2", SheetSet::Ftue, 50, 4);
    for (const SpinRecord& record : session.records) {
        std::string error;
        // Dumping to text and parsing again tests the written form as well, not just the JSON
        // values in memory.
        const std::optional<SpinRecord> back =
            SpinRecord::FromJson(nlohmann::json::parse(record.ToJson().dump()), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->ToJson(), record.ToJson());
        // Comparing the two JSON forms would miss a part of the payment that ToJson leaves out, so
        // the payments are compared directly too.
        EXPECT_EQ(back->paid, record.paid);
    }
    std::string error;
    nlohmann::json broken = session.records[0].ToJson();
    // One field inside the payment is taken away. The record must be refused and the reason must
    // name the field.
    broken["paid"].erase("coins");
    EXPECT_FALSE(SpinRecord::FromJson(broken, &error));
    EXPECT_NE(error.find("coins"), std::string::npos) << error;
}

TEST(SpinHistory, KeepsTheLastHundredAndDropsRecordsThatDoNotRead)
{
    SpinHistory history;
    const Session session = Play("1", SheetSet::Regular, 130, 2);
    for (const SpinRecord& record : session.records)
        history.Add(record);
    ASSERT_EQ(history.spins().size(), SpinHistory::capacity);
    // Of 130 spins the first 30 have been pushed out, so the oldest one kept is number 30.
    EXPECT_EQ(history.spins().front().ToJson(), session.records[30].ToJson());
    nlohmann::json text = nlohmann::json::parse(history.ToJsonText());
    // The sixth of the 100 records is replaced by one with only a machine, which leaves 99 to
    // read.
    text["spins"][5] = {{"machine", "1"}};
    std::size_t dropped = 0;
    const SpinHistory back = SpinHistory::FromJsonText(text.dump(), &dropped);
    EXPECT_EQ(dropped, 1u);
    EXPECT_EQ(back.spins().size(), 99u);
    EXPECT_TRUE(SpinHistory::FromJsonText("not json", &dropped).spins().empty());
    // Text that is no JSON counts as one drop. The count was already 1 from the read above, so
    // drops are not added up from call to call.
    EXPECT_EQ(dropped, 1u);
}

TEST(SpinRecord, NumbersOutsideTheirTypeRefuseTheRecord)
{
    const nlohmann::json good = Play("1", SheetSet::Regular, 1, 6).records[0].ToJson();
    struct Case
    {
        const char* pointer;
        nlohmann::json value;
    };
    // 2147483648 and -2147483649 lie one step outside a 32-bit int. 4294967297 is 2^32 + 1 and
    // would pass as 1 if its upper bits were cut off, so a check made after the conversion would
    // miss it.
    const Case cases[] = {
        {"/bet", 1e21},
        {"/bet", 9223372036854775808.0}, // 2^63: past int64 although INT64_MAX rounds to it as a double
        {"/bet", 9223372036854775808ull},
        {"/bet", 1.5},
        {"/stops/0", 1e21},
        {"/stops/0", 2147483648ll},
        {"/stops/0", -2147483649ll},
        {"/strips/0/0", -1e300},
        {"/lines/0", 4294967297ll},
        {"/paid/coins", 1e300},
        {"/paid/freeSpins", 1e10},
        {"/coinFactor", 1e21},
        {"/coinFactor", 4294967297ll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        // Each case starts from a fresh copy of the good record, so exactly one field is wrong at
        // a time.
        nlohmann::json changed = good;
        changed[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(SpinRecord::FromJson(changed, &error));
        EXPECT_NE(error.find("not a spin record"), std::string::npos) << error;
        // Through the history file too: the record is dropped, its neighbours kept.
        std::size_t dropped = 0;
        const SpinHistory history =
            SpinHistory::FromJsonText(nlohmann::json{{"spins", {good, changed, good}}}.dump(), &dropped);
        EXPECT_EQ(dropped, 1u);
        EXPECT_EQ(history.spins().size(), 2u);
    }
    nlohmann::json whole = good;
    // JSON keeps 2500.0 as a float rather than an integer. It has no fraction and fits, so it is
    // taken, while 1.5 above is refused.
    whole["bet"] = 2500.0;
    ASSERT_TRUE(SpinRecord::FromJson(whole, nullptr)) << "a whole float is a whole number";
    EXPECT_EQ(SpinRecord::FromJson(whole, nullptr)->bet, 2500);
}

TEST(SpinRecord, DeeplyNestedTextsAreRefusedWithAReasonBeforeTheyAreBuilt)
{
    constexpr std::size_t depth = 100000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    const std::string record = Play("1", SheetSet::Regular, 1, 7).records[0].ToJson().dump();
    // The nesting comes alone, after a good record inside a history, and between good records in a
    // log, so neither reader may depend on where it starts.
    const std::string texts[] = {
        nested, "{\"spins\":[" + record + "," + nested + "]}",
        record + "\n{\"machine\":" + nested + "}\n" + record + "\n", // one record per line, as a spin log
    };
    for (const std::string& text : texts) {
        // The texts run to more than 200,000 characters, so only their start goes into a failure
        // message.
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(ReadSpinRecordsText(text, &error));
        EXPECT_NE(error.find("nests more than 64 arrays and objects"), std::string::npos) << error;
        // Good records around the nested part are not rescued. The whole text counts as a single
        // drop.
        std::size_t dropped = 0;
        EXPECT_TRUE(SpinHistory::FromJsonText(text, &dropped).spins().empty());
        EXPECT_EQ(dropped, 1u);
    }
}

TEST(SpinReplay, ReplaysAThousandRecordedSpinsThroughSlotmath)
{
    nlohmann::json all = nlohmann::json::array();
    // 400, 400 and 200 spins make the thousand. The machine is a plain character pointer here, so
    // it is turned into a std::string to compare its text and not its address.
    for (const auto& [machine, set, seed] :
         {std::tuple{"1", SheetSet::Regular, 11ull}, std::tuple{"2", SheetSet::Ftue, 12ull},
          std::tuple{"bonus", SheetSet::Regular, 13ull}})
        for (const SpinRecord& record :
             Play(machine, set, machine == std::string("bonus") ? 200 : 400, seed).records)
            all.push_back(record.ToJson());
    // Play returns an empty session when a sheet fails to load, so this stops the test before it
    // replays too few spins.
    ASSERT_EQ(all.size(), 1000u);
    const std::string file = ::testing::TempDir() + "spins-" + std::to_string(::getpid()) + ".json";
    const std::string slotmath = std::string(REELVAULT_BINARY_DIR) + "/slotmath";
    const std::string sheets = SlotTest::ShippedSheets().string();
    {
        // The scope closes the file, so all its lines are written before the other process reads
        // it.
        std::ofstream out(file);
        for (const nlohmann::json& record : all) // one record per line, as a log is written
            out << record.dump() << "\n";
    }
    int status = 0;
    std::string output =
        RunCommand(slotmath + " --sheets '" + sheets + "' --packed replay '" + file + "'", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("1000 spins replayed, 1000 payments match"), std::string::npos) << output;

    // A changed payment and a changed strip are both caught; the rest still match.
    all[7]["paid"]["coins"] = all[7]["paid"]["coins"].get<int64_t>() + 10;
    // The value moves on by one and wraps at 11, so 3 becomes 4 and 10 becomes 0. It always
    // differs from the old one and stays between 0 and 10.
    all[20]["strips"][0][0] = (all[20]["strips"][0][0].get<int>() + 1) % 11;
    // This time the records go out as one JSON array instead of one per line, so the replay has to
    // read both forms.
    std::ofstream(file) << all.dump();
    output = RunCommand(slotmath + " --sheets '" + sheets + "' --packed replay '" + file + "'", status);
    EXPECT_EQ(status, 1) << output;
    // The report counts spins from 1, so the records at index 7 and 20 appear as spins 8 and 21.
    // That leaves 998 of the 1000 matching.
    EXPECT_NE(output.find("spin 8: recorded"), std::string::npos) << output;
    EXPECT_NE(output.find("spin 21: sheet hash"), std::string::npos) << output;
    EXPECT_NE(output.find("998 payments match"), std::string::npos) << output;
    std::remove(file.c_str());
}
