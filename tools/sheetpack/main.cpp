// sheetpack: the authoring export as a command line. Turns authored CSV sheets into the packed form the
// game loads (<out>/<stem>Binary.bytes) and the readable dump (<dump>/<stem>.txt), running exactly the
// export pipeline of CSVLoader::ParseWebRequestResponse with the file stem as the worksheet name.
//
// Exit codes: 0 done (or, with --check, every output current); 1 --check found outputs missing or out of
// date; 2 an input could not be read or exported (nothing is written then) or an output could not be
// written.
#include "config/authored_csv.h"
#include "platform/atomic_file.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Scripts can tell the two apart: 1 comes only from --check, while 2 means that the run itself
// failed.
constexpr int kExitDone = 0;
constexpr int kExitNotCurrent = 1;
constexpr int kExitFailed = 2;

// One file to be written, held in memory until all the sheets have passed. The source serves only
// to name the sheet in the --check messages.
struct Output
{
    fs::path path;
    std::string contents;
    fs::path source;
};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"sheetpack: turns authored CSV sheets into the packed form and the text dump"};
    std::string outFolder;
    std::string dumpFolder;
    bool check = false;
    std::vector<std::string> inputs;
    app.add_option("--out", outFolder, "folder for <stem>Binary.bytes (default: each CSV's own folder)");
    app.add_option("--dump", dumpFolder, "folder for the text dumps <stem>.txt (default: <out>/dump)");
    app.add_flag("--check", check,
                 "write nothing; exit 1 listing every output that is missing or differs from what would be "
                 "written");
    app.add_option("files", inputs, "authored sheets (FILE.csv...)")->required();
    app.footer("Exit codes: 0 done or all outputs current; 1 --check found outputs missing or out of date;\n"
               "2 an input could not be read or exported (then nothing is written), or a write failed.");
    try {
        // CLI11 throws for --help too, and exit then prints the help and returns 0. Its error
        // codes are numbers of its own, so they are folded into 2 to keep to the documented codes.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitDone : kExitFailed;
    }

    // Every sheet is read and exported before anything is written: one bad sheet writes nothing at all.
    std::vector<Output> outputs;
    // Maps each output's resolved path to the sheet that claimed it, so that two sheets cannot
    // overwrite each other. With --out, a/items.csv and b/items.csv would both become
    // itemsBinary.bytes.
    std::map<fs::path, fs::path> claimedBy;
    bool failed = false;
    for (const std::string& input : inputs) {
        const fs::path source(input);
        std::string text;
        // A bad sheet sets the flag and the loop goes on, so one run reports the problems of all
        // the sheets, not just the first.
        if (!Platform::ReadWholeFile(source, text)) {
            std::cerr << "sheetpack: " << input << ": cannot read the file\n";
            failed = true;
            continue;
        }
        std::vector<SheetProblem> problems;
        const std::string stem = source.stem().string();
        const std::optional<SheetExport> exported = AuthoredCsv::Export(stem, text, &problems);
        if (!exported) {
            for (const SheetProblem& problem : problems)
                std::cerr << "sheetpack: " << input << ": " << problem.Describe() << "\n";
            failed = true;
            continue;
        }
        for (const SheetProblem& note : exported->notes)
            std::cerr << "sheetpack: " << input << ": note: " << note.Describe() << "\n";
        // For a bare name such as items.csv the parent path is empty, so the packed file lands in
        // the working folder and the dump in dump/items.txt.
        const fs::path out = !outFolder.empty() ? fs::path(outFolder) : source.parent_path();
        const fs::path dump = !dumpFolder.empty() ? fs::path(dumpFolder) : out / "dump";
        // The loop variable is a copy because the elements of an initializer list are const; the
        // copy is what the move below can empty.
        for (Output output : {Output{out / (stem + "Binary.bytes"), exported->packed, source},
                              Output{dump / (stem + ".txt"), exported->dump, source}}) {
            std::error_code ignored;
            // The output need not exist yet: weakly_canonical resolves the part of the path that
            // does and normalizes the rest, so two spellings of one file give one key. On an error
            // it returns an empty path, and the absolute path is used instead.
            fs::path key = fs::weakly_canonical(output.path, ignored);
            if (key.empty()) key = fs::absolute(output.path, ignored).lexically_normal();
            // try_emplace leaves an earlier claim as it is, so the message can name the first
            // sheet. The same sheet given twice is caught here as well.
            const auto [it, fresh] = claimedBy.try_emplace(key, source);
            if (!fresh) {
                std::cerr << "sheetpack: " << input << ": its output " << output.path.string()
                          << " is also the output of " << it->second.string() << "\n";
                failed = true;
                continue;
            }
            outputs.push_back(std::move(output));
        }
    }
    if (failed) {
        std::cerr << "sheetpack: nothing written\n";
        return kExitFailed;
    }

    if (check) {
        std::size_t stale = 0;
        for (const Output& output : outputs) {
            std::string current;
            // A file that exists but cannot be read is counted as missing too.
            if (!Platform::ReadWholeFile(output.path, current)) {
                std::cout << "missing: " << output.path.string() << " (from " << output.source.string()
                          << ")\n";
                ++stale;
            } else if (current != output.contents) {
                std::cout << "differs: " << output.path.string() << " (from " << output.source.string()
                          << ")\n";
                ++stale;
            }
        }
        if (stale > 0) {
            std::cout << "sheetpack: " << stale << " of " << outputs.size()
                      << " outputs are not current; run sheetpack without --check to regenerate them\n";
            return kExitNotCurrent;
        }
        std::cout << "sheetpack: all " << outputs.size() << " outputs are current\n";
        return kExitDone;
    }

    for (const Output& output : outputs) {
        std::string current;
        // A file that already holds these bytes is not touched, so its modification time stays and
        // build steps that depend on it need not run again.
        if (Platform::ReadWholeFile(output.path, current) && current == output.contents) {
            std::cout << "unchanged " << output.path.string() << "\n";
            continue;
        }
        std::string error;
        // The first failed write ends the run. Outputs written before it stay, and a second run
        // finds them unchanged.
        if (!Platform::WriteFileAtomically(output.path, output.contents, &error)) {
            std::cerr << "sheetpack: " << error << "\n";
            return kExitFailed;
        }
        std::cout << "wrote " << output.path.string() << "\n";
    }
    return kExitDone;
}
