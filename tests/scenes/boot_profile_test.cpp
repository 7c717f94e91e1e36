// The boot against a service whose profile answers cannot be read for a while: the player is told, the
// profile is asked again, and the game boots once an answer can be read.
#include "../core/capture_fixture.h"
#include "../online/backend_process.h"
#include "../online/fault_server.h"
#include "../online/startup_answers.h"
#include "../platform/private_device_folders.h"

#include "core/scene_index.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using Testing::FaultAnswer;
using Testing::FaultServer;

class BootProfileTest : public CaptureTest
{
protected:
    ~BootProfileTest() override
    {
        loop.reset();
        ::unsetenv("REELVAULT_CONFIG");
    }

    void WriteSettings(const std::string& i_rootUrl)
    {
        const std::filesystem::path file = folders.root / "reelvault.toml";
        std::ofstream(file) << "[service]\nroot_url = \"" << i_rootUrl << "\"\napi_key = \""
                            << Testing::BackendProcess::ApiKey << "\"\napp_token = \""
                            << Testing::BackendProcess::AppToken
                            << "\"\n[profile]\npass_phrase = \"the boot's pass phrase\"\n"
                            << "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"2.10.4\"\n";
        ::setenv("REELVAULT_CONFIG", file.c_str(), 1);
    }

    // Frames with a little real time each, for the network, until the condition or the wall bound.
    bool RunUntilWall(const std::function<bool()>& i_done, double i_wallSeconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        loop->RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return i_done() || std::chrono::steady_clock::now() > deadline;
            },
            1e9);
        return i_done();
    }

    static std::string Text(const char* i_object)
    {
        Engine::GameObject* object = Engine::Runtime::Get().FindObject(i_object);
        Engine::Label* label = object ? object->GetComponent<Engine::Label>() : nullptr;
        return label && object->activeInHierarchy() ? label->text : std::string();
    }

    Testing::PrivateDeviceFolders folders{"boot-profile"};
};

} // namespace

TEST_F(BootProfileTest, UnreadableProfileAnswersAreShownAndRetriedUntilTheGameBoots)
{
    FaultServer server;
    ASSERT_TRUE(server.running());
    Testing::AnswerStartupButProfile(server);
    // A bare array, broken JSON, a wrongly typed key and a profile nested 100,000 deep, then one that can
    // be read.
    const std::string deep = R"({"pgs":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    server.AnswerInTurn("/user/v1/profile",
                        {FaultAnswer::BareArray(R"([{"countryIso":"FR"}])"), FaultAnswer::MalformedJson(),
                         FaultAnswer::Json(200, R"({"wb":"yes"})"), FaultAnswer::Json(200, deep),
                         FaultAnswer::Json(200, R"({"countryIso":"FR"})")});
    WriteSettings(server.BaseUrl());
    WriteShippedSheets();
    ASSERT_TRUE(StartDrawing());
    StartBoot();

    // The fourth answer fails 11 s in; the fifth is asked 15 s later.
    const bool shown = RunUntilWall(
        [] { return Text("NoInternetMessage").find("could not be loaded") != std::string::npos; }, 60);
    ASSERT_TRUE(shown);
    EXPECT_EQ(runtime().activeSceneIndex(), static_cast<int>(SceneIndex::Preloader));
    EXPECT_TRUE(Text("BootProblem").empty()) << "said once, on the cover in front";
    loop->RunFrames(2);
    if (const char* shot = std::getenv("REELVAULT_BOOT_SHOT")) {
        screen->DrawIfNotDrawn();
        display->renderDevice()->CapturePng(shot);
    }
    // Without the cover (the bot's runs) the loading view says it itself.
    Engine::GameObject* listener = Engine::Runtime::Get().FindObject("NoInternetListener");
    ASSERT_TRUE(listener);
    listener->SetActive(false);
    loop->RunFrames(1);
    EXPECT_NE(Text("BootProblem").find("Trying again"), std::string::npos);
    listener->SetActive(true);

    ASSERT_TRUE(RunUntilWall(
        [this] { return runtime().activeSceneIndex() != static_cast<int>(SceneIndex::Preloader); }, 90))
        << "the boot never ended";
    EXPECT_EQ(server.ReceivedAt("/user/v1/profile").size(), 5u);
    ASSERT_TRUE(SaveManager::exists());
    EXPECT_EQ(SaveManager::instance()->saveObject()->countryIso, "FR");
    EXPECT_FALSE(OnlineManager::instance()->StartupProblem());
}
