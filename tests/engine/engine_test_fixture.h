/*
 * Sets up the engine that the engine tests run on and offers a component that makes the order of
 * its hooks visible. The fixture clears the captured log, builds the loop, registers scene 0 and
 * starts it, so a test body begins with a running engine. Tests attach a Recorder, run frames and
 * compare its journal with the expected sequence.
 */
#pragma once

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A headless engine on a manual clock with one empty scene (0) already loaded.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        Engine::Debug::ClearCaptured();
        Engine::RuntimeOptions options;
        // A fixed seed makes random results repeat from run to run.
        options.randomSeed = 1234;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        // The scene has to be registered before Start can load it.
        loop->runtime().RegisterScene(0, "Empty", [](Engine::Scene&) {});
        loop->Start(0);
    }

    Engine::Runtime& runtime() { return loop->runtime(); }

    std::unique_ptr<Engine::HeadlessLoop> loop;
};

// Writes every hook it receives, with its name, into a shared journal.
class Recorder : public Engine::Component
{
public:
    Recorder(std::shared_ptr<std::vector<std::string>> i_journal, std::string i_name = "R")
        : journal(std::move(i_journal)), name(std::move(i_name))
    {
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Noted once per component, so a journal does not depend on how many frames a test runs.
    void Update() override
    {
        if (!updateNoted) Note("Update");
        updateNoted = true;
    }
    void LateUpdate() override
    {
        if (!lateNoted) Note("LateUpdate");
        lateNoted = true;
    }
    void OnApplicationPause(bool i_paused) override { Note(i_paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& i_what) { journal->push_back(name + "." + i_what); }

    // Shared with the test, so the entries written during OnDestroy can still be read once the
    // component is gone.
    std::shared_ptr<std::vector<std::string>> journal;
    std::string name;
    bool updateNoted = false;
    bool lateNoted = false;
};
