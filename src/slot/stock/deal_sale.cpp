#include "slot/stock/deal_sale.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"

#include <cmath>
#include <cstdio>

namespace Vantor {

int64_t DealSale::secondsLeft() const
{
    return running ? static_cast<int64_t>(std::ceil(left)) : 0;
}

void DealSale::StartSale()
{
    left = duration;
    running = duration > 0;
    paused = false;
    lastTold = secondsLeft();
    if (!running) return;
    OnSaleStarted.Invoke();
    OnSaleTick.Invoke(lastTold);
}

void DealSale::PauseSale()
{
    if (!running || paused) return;
    paused = true;
    OnSalePaused.Invoke();
}

void DealSale::ResumeSale()
{
    if (!running || !paused) return;
    paused = false;
    pausedByApp = false;
    lastTold = secondsLeft();
    OnSaleTick.Invoke(lastTold);
}

void DealSale::EndSale()
{
    if (!running) return;
    running = false;
    paused = false;
    left = 0;
    OnSaleEnded.Invoke();
}

void DealSale::Update()
{
    if (!running || paused) return;
    left -= Engine::Time::deltaTime();
    if (left <= 0) {
        EndSale();
        return;
    }
    const int64_t now = secondsLeft();
    if (now != lastTold) {
        lastTold = now;
        OnSaleTick.Invoke(now);
    }
}

void DealSale::OnApplicationPause(bool i_paused)
{
    // Only a pause the app made is undone by its resume; the game's own pause stays.
    if (i_paused && running && !paused) {
        pausedByApp = true;
        PauseSale();
    } else if (!i_paused && pausedByApp) {
        ResumeSale();
    }
}

std::string DealSaleGUIController::FormatTimeLeft(int64_t i_seconds)
{
    if (i_seconds < 0) i_seconds = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(i_seconds / 3600),
                  static_cast<long long>(i_seconds / 60 % 60), static_cast<long long>(i_seconds % 60));
    return text;
}

void DealSaleGUIController::Start()
{
    if (saleButton) saleButton->SetActive(false);
    StartCoroutine(SubscribeWhenThere());
}

Engine::Routine DealSaleGUIController::SubscribeWhenThere()
{
    co_await Engine::WaitUntil([] { return DealSale::Instance() != nullptr; });
    co_await Engine::WaitForEndOfFrame();
    DealSale* running = DealSale::Instance();
    if (!running) co_return;
    sale = running;
    started = running->OnSaleStarted.AddListener([this] {
        if (saleButton) saleButton->SetActive(true);
    });
    tick = running->OnSaleTick.AddListener([this](int64_t i_seconds) { ShowTime(i_seconds); });
    paused = running->OnSalePaused.AddListener([this] { ShowStopped(); });
    ended = running->OnSaleEnded.AddListener([this] {
        ShowStopped();
        if (saleButton) saleButton->SetActive(false);
    });
    // A sale that started before we listened shows at once.
    if (running->isRunning()) {
        if (saleButton) saleButton->SetActive(true);
        if (running->isPaused())
            ShowStopped();
        else
            ShowTime(running->secondsLeft());
    }
}

void DealSaleGUIController::ShowTime(int64_t i_seconds)
{
    if (timeLabel) timeLabel->text = FormatTimeLeft(i_seconds);
}

void DealSaleGUIController::ShowStopped()
{
    if (timeLabel) timeLabel->text = "00:00:00";
}

void DealSaleGUIController::Unsubscribe()
{
    DealSale* running = sale.get();
    if (!running) return;
    running->OnSaleStarted.RemoveListener(started);
    running->OnSaleTick.RemoveListener(tick);
    running->OnSalePaused.RemoveListener(paused);
    running->OnSaleEnded.RemoveListener(ended);
    sale.Reset();
}

void DealSaleGUIController::OnDestroy()
{
    Unsubscribe();
}

} // namespace Vantor
