// Writes the seeds made from the shipped sheets and the files the game writes (keyed ones under the
// targets' pass phrase), so none of them has to be kept in the tree: seed_writer SOURCE_DIR OUT_DIR.
#include "analytics/install_identity_file.h"
#include "config/csv_loader.h"
#include "persistence/encrypt_save_job.h"
#include "persistence/gzip_member.h"
#include "persistence/save_object.h"
#include "slot/math/machine_definition.h"
#include "slot/math/machine_math.h"
#include "slot/math/spin_record.h"
#include "slot/math/win_evaluator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Copies the raw bytes through a stream buffer; binary mode keeps line ends as they are, which the
// packed sheets need. A file that is empty or can't be opened gives an empty string, with no error
// raised.
std::string ReadFile(const fs::path& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The folder is created first because an output stream doesn't create one, and a folder that
// already exists is no error. A seed of the same name is replaced, so the tool can run again over
// the same output.
void WriteSeed(const fs::path& i_folder, const std::string& i_name, const std::string& i_bytes)
{
    fs::create_directories(i_folder);
    std::ofstream(i_folder / i_name, std::ios::binary) << i_bytes;
}

// One raw byte, put in front of a seed for the targets that take a choice before they read the
// rest of the input.
std::string Byte(unsigned i_value)
{
    return std::string(1, static_cast<char>(i_value));
}

// A short history of real spins on the shipped machine 1, as the game keeps it.
std::string SpinHistoryText(const fs::path& i_sheets)
{
    // Packed sheets are used here, not the CSVs. The lambda captures the folder by reference, so
    // it must not outlive this call.
    const Vantor::SheetSource sheets = [&](const std::string& i_name) {
        return CSVLoader::LoadFromBinary(ReadFile(i_sheets / (i_name + "Binary.bytes")));
    };
    const auto& machine = Vantor::MachineDefinition::Machine1();
    std::string error;
    auto math = Vantor::MachineMath::Load(machine, sheets, Vantor::SheetSet::Regular, std::nullopt, &error);
    // A machine that doesn't load still gives a history without spins, so main can go on to write
    // the other seeds.
    if (!math) {
        std::fprintf(stderr, "seed_writer: machine 1 does not load: %s\n", error.c_str());
        return "{\"spins\":[]}";
    }
    const auto lines = Vantor::FirstLines(static_cast<int>(machine.lines.size()));
    Vantor::SpinHistory history;
    std::vector<int> stops(math->strips().size(), 0);
    for (int spin = 0; spin < 3; ++spin) {
        // The stops differ per spin and reel: spin 2, reel 1 gives 11, wrapped by the strip's
        // length so that it stays on the strip. The modulo needs a strip of at least one position.
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = (spin * 5 + static_cast<int>(reel)) % math->strips()[reel].Length();
        Vantor::SpinResult result;
        math->Spin(stops, lines, false, result);
        // spin == 2 sets that flag on the third record only, so the history holds both of its
        // values.
        history.Add(Vantor::SpinRecord::Of(*math, Vantor::SheetSet::Regular, stops, 100, lines, spin == 2,
                                           false, result));
    }
    return history.ToJsonText();
}

} // namespace

int main(int i_argc, char** i_argv)
{
    if (i_argc != 3) {
        std::fprintf(stderr, "usage: seed_writer SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path sheets = fs::path(i_argv[1]) / "assets" / "sheets";
    const fs::path out = i_argv[2];

    // The sheets: text and packed forms, the authored CSVs for sheetpack, the machines' own for the math.
    for (const auto& entry : fs::recursive_directory_iterator(sheets)) {
        // The walk also yields the folders themselves, which have no bytes to read.
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        const std::string bytes = ReadFile(entry.path());
        if (entry.path().extension() == ".csv") {
            WriteSeed(out / "sheet_text_fuzz", name, bytes);
            WriteSeed(out / "sheetpack_fuzz", name, bytes);
        } else if (entry.path().extension() == ".bytes") {
            WriteSeed(out / "sheet_packed_fuzz", name, bytes);
        }
    }
    // The order must match the machine table in slot_sheets_fuzz, because the choice byte indexes
    // both.
    const Vantor::MachineDefinition* machines[] = {&Vantor::MachineDefinition::Machine1(),
                                                   &Vantor::MachineDefinition::Machine2(),
                                                   &Vantor::MachineDefinition::BonusMachine()};
    // Twelve choices are 3 machines by 2 kinds of sheet by 2 sets, decoded as the target does it.
    // Choice 7: 7 % 3 = 1 is Machine2, 7 / 3 = 2 is even so not the pay lines, 7 / 6 = 1 takes
    // ftueSheet.
    for (unsigned choice = 0; choice < 12; ++choice) {
        const auto& machine = *machines[choice % 3];
        const std::string sheet = (choice / 3) % 2 == 1 ? machine.payLineSheet
                                  : choice / 6 == 0     ? machine.regularSheet
                                                        : machine.ftueSheet;
        // The number in the name keeps apart choices that share a sheet: 3 and 9 both use the pay
        // line sheet of Machine1.
        WriteSeed(out / "slot_sheets_fuzz", "choice" + std::to_string(choice) + "-" + sheet + ".csv",
                  Byte(choice) + ReadFile(sheets / (sheet + ".csv")));
    }

    // The files the game writes, in the clear and keyed.
    SaveObject profile;
    const std::string profileJson = profile.ToJson();
    const std::string history = SpinHistoryText(sheets);
    const std::string identity =
        InstallIdentityFile::ToText({"3f2a1c4e-5b6d-4e7f-8a9b-0c1d2e3f4a5b", std::string(64, 'd'),
                                     "00000000-0000-0000-0000-000000000000"});
    // This target reads its whole input as the record, so the seed has no leading byte. In the two
    // targets below, the byte picks the reader: 0 is the profile answer or the history file, 1 the
    // replay records.
    WriteSeed(out / "profile_record_fuzz", "default-profile.json", profileJson);
    WriteSeed(out / "service_answers_fuzz", "profile.json", Byte(0) + profileJson);
    WriteSeed(out / "spin_history_fuzz", "spinhistory.json", Byte(0) + history);
    WriteSeed(out / "spin_history_fuzz", "spinhistory-replay.json", Byte(1) + history);
    WriteSeed(out / "game_files_fuzz", "install-identity.txt", Byte(1) + identity);

    // A damaged file or answer nested far deeper than any the game writes: the readers must refuse it
    // whole, never recurse through it.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    // The brackets balance, 50,000 each way, so the text is well-formed JSON and only its depth is
    // out of the ordinary.
    WriteSeed(out / "profile_record_fuzz", "deep-nesting.json", deep);
    WriteSeed(out / "service_answers_fuzz", "deep-nesting-profile.json", Byte(0) + deep);
    WriteSeed(out / "service_answers_fuzz", "deep-nesting-balance.json", Byte(1) + deep);
    WriteSeed(out / "spin_history_fuzz", "deep-nesting.json", Byte(0) + deep);
    WriteSeed(out / "spin_history_fuzz", "deep-nesting-replay.json", Byte(1) + deep);

    // Must stay equal to the phrase in that target: under another key the seeds would not decode,
    // and the gzip step behind the decryption would go unreached.
    const std::string passPhrase = "fuzz-pass-phrase"; // keyed_file_fuzz's
    const std::pair<const char*, std::string> files[] = {
        {"profile", profileJson}, {"spinhistory", history}, {"install", identity}, {"empty", ""}};
    for (const auto& [name, text] : files) {
        if (auto keyed = EncryptSaveJob::BuildFileBytes(text, passPhrase))
            WriteSeed(out / "keyed_file_fuzz", std::string(name) + ".dat", *keyed);
        // Declared inside the loop because the call below appends: a shared string would carry the
        // earlier members into each later seed.
        std::string member;
        if (Persistence::AppendGzipMember(text, member)) {
            // The gzip target's first byte asks for 0, 1, 16 or 4096 bytes, ...: here, 16.
            WriteSeed(out / "gzip_member_fuzz", std::string(name) + ".gz", Byte(2) + member);
        }
    }
    return 0;
}
