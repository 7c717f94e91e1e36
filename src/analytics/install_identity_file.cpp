/*
 * Stores the install's identity as JSON in two copies under one pass phrase, so that losing one
 * file does not lose the user id. Load examines both copies, prefers the main one and rewrites the
 * other from it, or restores the main one from the backup. Without a pass phrase neither Load nor
 * Save touches the files.
 */
#include "analytics/install_identity_file.h"

#include "engine/debug.h"
#include "engine/json_text.h"
#include "persistence/local_file_path_assistant.h"

#include <nlohmann/json.hpp>

std::string InstallIdentityFile::ToText(const Identity& i_identity)
{
    nlohmann::ordered_json json{{"userId", i_identity.userId},
                                {"deviceSecret", i_identity.deviceSecret},
                                {"advertisingId", i_identity.advertisingId}};
    return json.dump();
}

// The three keys must all be present as strings, but only advertisingId may be empty: an identity
// without an advertising id is valid, while one lacking the key is refused.
std::optional<InstallIdentityFile::Identity> InstallIdentityFile::FromText(const std::string& i_text)
{
    const nlohmann::json json = Engine::ParseJsonText<nlohmann::json>(i_text).value;
    if (!json.is_object()) return std::nullopt;
    Identity identity;
    for (auto [key, field] :
         {std::pair{"userId", &identity.userId}, std::pair{"deviceSecret", &identity.deviceSecret},
          std::pair{"advertisingId", &identity.advertisingId}}) {
        const auto found = json.find(key);
        if (found == json.end() || !found->is_string()) return std::nullopt;
        *field = found->get<std::string>();
    }
    if (identity.userId.empty() || identity.deviceSecret.empty()) return std::nullopt;
    return identity;
}

namespace {

constexpr auto kSaveFolder = LocalFilePathAssistant::FilePath::SaveFolder;

// The loader judges the content by FromText, the same rule by which Load parses the chosen text
// afterwards.
LocalFilePathAssistant::KeptLoad LoadCopy(const char* i_name, const std::string& i_passPhrase)
{
    LocalFilePathAssistant::KeptLoad copy = LocalFilePathAssistant::LoadFileKeepingDamage(
        i_name, kSaveFolder, i_passPhrase,
        [](const std::string& i_text) { return InstallIdentityFile::FromText(i_text).has_value(); });
    if (copy.damaged)
        Engine::Debug::LogError(
            std::string("[Identity] The install identity copy ") + i_name +
            LocalFilePathAssistant::FileExtension +
            " is unreadable (damaged, cut short or keyed with another pass phrase); " +
            (copy.keptAs ? "kept aside as " + *copy.keptAs : "it could not be moved aside"));
    return copy;
}

} // namespace

std::optional<InstallIdentityFile::Identity> InstallIdentityFile::Load()
{
    if (passPhrase.empty()) return std::nullopt;
    const LocalFilePathAssistant::KeptLoad main = LoadCopy(fileName, passPhrase);
    // Read even when the main copy is good, so that a damaged backup is logged here and replaced
    // below.
    const LocalFilePathAssistant::KeptLoad backup = LoadCopy(backupName, passPhrase);
    if (main.text) {
        // Covers a backup that is absent, unreadable or different: with A in the main copy and B
        // in the backup, both hold A afterwards. Equal texts cause no write.
        if (backup.text != main.text)
            LocalFilePathAssistant::SaveFile(backupName, *main.text, kSaveFolder, passPhrase);
        return FromText(*main.text);
    }
    if (backup.text) {
        Engine::Debug::LogWarning("[Identity] The install identity is restored from its backup copy");
        LocalFilePathAssistant::SaveFile(fileName, *backup.text, kSaveFolder, passPhrase);
        return FromText(*backup.text);
    }
    // When both copies are simply absent, as on a first start, the result is empty without an
    // error.
    if (main.damaged || backup.damaged)
        Engine::Debug::LogError("[Identity] No copy of the install identity can be read: a new install "
                                "starts with a new user id; the unreadable copies are kept aside");
    return std::nullopt;
}

void InstallIdentityFile::Save(const Identity& i_identity)
{
    if (passPhrase.empty()) {
        Engine::Debug::LogWarning("No profile pass phrase: the install identity is kept for this run only");
        return;
    }
    // Both copies get the same text, which Load relies on when it compares them. The main one goes
    // first: if the run ends between the two writes, the next Load takes the new main copy and
    // brings the backup up to date.
    const std::string text = ToText(i_identity);
    LocalFilePathAssistant::SaveFile(fileName, text, kSaveFolder, passPhrase);
    LocalFilePathAssistant::SaveFile(backupName, text, kSaveFolder, passPhrase);
}
