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

std::optional<InstallIdentityFile::Identity> InstallIdentityFile::Load()
{
    if (passPhrase.empty()) return std::nullopt;
    const std::optional<std::string> text =
        LocalFilePathAssistant::LoadFile(fileName, LocalFilePathAssistant::FilePath::SaveFolder, passPhrase);
    if (!text) return std::nullopt;
    std::optional<Identity> identity = FromText(*text);
    if (!identity)
        Engine::Debug::LogWarning(
            "The stored install identity is unreadable; the install is attributed anew");
    return identity;
}

void InstallIdentityFile::Save(const Identity& i_identity)
{
    if (passPhrase.empty()) {
        Engine::Debug::LogWarning("No profile pass phrase: the install identity is kept for this run only");
        return;
    }
    LocalFilePathAssistant::SaveFile(fileName, ToText(i_identity),
                                     LocalFilePathAssistant::FilePath::SaveFolder, passPhrase);
}
