#pragma once

// A headless engine on a manual clock for the service layer's tests. Network time is real while game
// time is the manual clock's, so the waits let real time pass while a request is in flight: the clock
// then moves on only a few frames per exchange, and retry waits are measured on it to within a second
// or so.

#include "../engine/engine_test_fixture.h"
#include "online/api_keys.h"
#include "platform/http/http_client.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class OnlineTest : public EngineTest
{
protected:
    // Frames until the condition holds or the wall-clock bound passed; whether it holds.
    bool RunUntilWall(const std::function<bool()>& i_done, double i_wallSeconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        loop->RunUntil(
            [&] {
                if (http->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
                return i_done() || std::chrono::steady_clock::now() > deadline;
            },
            1e9);
        return i_done();
    }

    template <class T> bool Await(const Engine::Task<T>& i_task, double i_wallSeconds = 20)
    {
        return RunUntilWall([&] { return i_task.IsCompleted(); }, i_wallSeconds);
    }

    // Runs until the task is done, noting the game time at which each new answer was counted.
    template <class T>
    std::vector<double> AwaitNotingAnswers(const Engine::Task<T>& i_task,
                                           const std::function<size_t()>& i_answers,
                                           double i_wallSeconds = 30)
    {
        std::vector<double> answeredAt;
        RunUntilWall(
            [&] {
                while (answeredAt.size() < i_answers())
                    answeredAt.push_back(Now());
                return i_task.IsCompleted();
            },
            i_wallSeconds);
        return answeredAt;
    }

    // The value of a task that finished without fault; fails the test otherwise.
    template <class T> T Run(const Engine::Task<T>& i_task, double i_wallSeconds = 20)
    {
        const bool done = Await(i_task, i_wallSeconds);
        EXPECT_TRUE(done) << "the operation never finished";
        EXPECT_FALSE(done && i_task.IsFaulted()) << "the operation faulted";
        if (!done || i_task.IsFaulted()) return T{};
        return i_task.Result();
    }

    double Now() { return loop->clock().Now(); }

    static Online::ApiKeys Keys(std::string i_rootUrl, std::string i_version = "2.10.4")
    {
        Online::ApiKeys keys;
        keys.prodKey = "0f6c1d2e-3a4b-4c5d-8e9f-a0b1c2d3e4f5";
        keys.appToken = "8d3c0b7e4f1a9c2d5e8f0a3b6c9d2e5f8a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d";
        keys.packageName = "com.reelvault.game";
        keys.version = std::move(i_version);
        keys.serviceRootUrl = std::move(i_rootUrl);
        return keys;
    }

    std::shared_ptr<Platform::HttpClient> http = std::make_shared<Platform::HttpClient>(runtime());
};
