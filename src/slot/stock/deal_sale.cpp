/*
 * Runs a timed offer and the button and label that show it. A start puts the seconds left in a
 * counter that Update lowers frame by frame, and listeners hear of the changes through events.
 * When a key is set, the end is also stored as Unix seconds, and that stored instant, not the
 * counter, decides what remains after a restart or a spell in the background. The controller waits
 * until the sale exists, subscribes to its events and draws what they report.
 */
#include "slot/stock/deal_sale.h"

#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/time.h"
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vantor {

// Rounds up, so 0.2 seconds left still reads as 1 and a sale that has time left does not read 0.
int64_t DealSale::secondsLeft() const
{
    return running ? static_cast<int64_t>(std::ceil(left)) : 0;
}

void DealSale::KeepEnd(int64_t i_endTs) const
{
    if (!endsKey.empty()) Engine::PlayerPrefs::SetString(endsKey, std::to_string(i_endTs));
}

int64_t DealSale::KeptEnd() const
{
    // -1 means that no end is kept, which callers test with a check for a negative value.
    if (endsKey.empty() || !Engine::PlayerPrefs::HasKey(endsKey)) return -1;
    return std::strtoll(Engine::PlayerPrefs::GetString(endsKey).c_str(), nullptr, 10);
}

void DealSale::Begin(double i_seconds)
{
    left = i_seconds;
    running = i_seconds > 0;
    paused = false;
    pausedByApp = false;
    nextStartTs = -1;
    // Set before the events go out, so Update does not repeat the first tick: 900 is told here,
    // and 899.98 still rounds up to 900.
    lastTold = secondsLeft();
    if (!running) return;
    OnSaleStarted.Invoke();
    OnSaleTick.Invoke(lastTold);
}

void DealSale::StartSale()
{
    if (duration <= 0) return;
    KeepEnd(TimerUtility::CurrentTs() + static_cast<int64_t>(std::ceil(duration)));
    Begin(duration);
}

void DealSale::Schedule()
{
    const int64_t now = TimerUtility::CurrentTs();
    const int64_t end = KeptEnd();
    if (end > now) {
        // Capped at the full duration, so a stored end too far ahead, as after the clock was set
        // back, cannot lengthen the sale: with a duration of 900, an end 2000 seconds away gives
        // 900.
        Begin(static_cast<double>(std::min<int64_t>(end - now, static_cast<int64_t>(std::ceil(duration)))));
        return;
    }
    // With an end at 10000 and a pause of 2700, the next start is 12700: at 12000 it is left for
    // Update to start, at 13000 it starts here. With no kept end it starts at once.
    const int64_t next = end < 0 ? now : end + static_cast<int64_t>(pauseBetweenSales);
    if (next <= now)
        StartSale();
    else
        nextStartTs = next;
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
    // The time it stood still is not taken off.
    KeepEnd(TimerUtility::CurrentTs() + secondsLeft());
    // Told again even if the number is unchanged, because the label has shown zeros since the
    // pause.
    lastTold = secondsLeft();
    OnSaleTick.Invoke(lastTold);
}

void DealSale::EndSale()
{
    if (!running) return;
    running = false;
    paused = false;
    left = 0;
    if (!endsKey.empty()) {
        // Ended before its time (or on it): the kept end moves to now, and the pause counts from there.
        const int64_t now = TimerUtility::CurrentTs();
        // An end already past is kept as it is. With a kept end of 1000, a clock at 5000 and a
        // pause of 2700, the next start is 3700, so the next Update may start a sale right away.
        const int64_t end = std::min(KeptEnd() < 0 ? now : KeptEnd(), now);
        KeepEnd(end);
        nextStartTs = end + static_cast<int64_t>(pauseBetweenSales);
    }
    // Comes last, so a listener sees the sale as ended and may start a new one without this method
    // undoing it.
    OnSaleEnded.Invoke();
}

void DealSale::Update()
{
    if (!running && nextStartTs >= 0 && TimerUtility::CurrentTs() >= nextStartTs) StartSale();
    if (!running || paused) return;
    left -= Engine::Time::deltaTime();
    if (left <= 0) {
        EndSale();
        return;
    }
    const int64_t now = secondsLeft();
    // Tells a change of the whole second, not every frame; a long frame that goes from 10 to 7
    // tells only 7.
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
        return;
    }
    if (i_paused || !pausedByApp) return;
    // A kept sale ran on in the background: what is left is what its end says.
    if (const int64_t end = KeptEnd(); end >= 0) {
        // With an end of 1000 and a clock at 940, 60 seconds are left, and ResumeSale then stores
        // 940 + 60, the same end. A sale that is not kept skips this and resumes with its old
        // counter.
        left = static_cast<double>(end - TimerUtility::CurrentTs());
        if (left <= 0) {
            pausedByApp = false;
            EndSale();
            return;
        }
    }
    ResumeSale();
}

std::string DealSaleGUIController::FormatTimeLeft(int64_t i_seconds)
{
    if (i_seconds < 0) i_seconds = 0;
    char text[48];
    // Hours are not wrapped into days: 3725 gives 01:02:05 and 360000 gives 100:00:00.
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
    // Fetched again because the sale may have gone during the extra wait to the end of the frame.
    DealSale* running = DealSale::Instance();
    if (!running) co_return;
    sale = running;
    // The listeners capture this controller, so their ids are kept for Unsubscribe to remove them
    // before it is destroyed.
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
