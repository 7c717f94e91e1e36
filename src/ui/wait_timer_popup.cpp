/*
 * Shows the time left and closes the popup when it has run out. The end of the entrance starts a
 * refresh routine, which works out the remaining time from the game clock on every pass, so late
 * frames add no drift. Any earlier routine is stopped first, so only one writes the label.
 */
#include "ui/wait_timer_popup.h"

#include "core/timer_utility.h"
#include "engine/ui/label.h"
#include "ui/localization_manager.h"

namespace {

std::string WithoutColourMarks(std::string i_text)
{
    // The search starts again after each erasure, so repeated marks are removed too.
    for (const char* mark : {"<color=yellow>", "</color>"})
        for (size_t at = i_text.find(mark); at != std::string::npos; at = i_text.find(mark))
            i_text.erase(at, std::char_traits<char>::length(mark));
    return i_text;
}

} // namespace

std::string WaitTimerPopupBehavior::TextFor(int64_t i_seconds)
{
    // Marks are taken out of both the English default and the text that comes back, since a
    // translation can carry its own.
    std::string text = WithoutColourMarks(
        LocalizationManager::Text(kTextId, WithoutColourMarks(description_text)));
    const std::string left = TimerUtility::FormatSeconds(i_seconds, false);
    // Only the first placeholder is filled; a text without one is shown unchanged.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, left);
    return text;
}

void WaitTimerPopupBehavior::OnShowAnimationFinished()
{
    StopRefreshTextRoutine();
    refresh = StartCoroutine(RefreshText());
}

void WaitTimerPopupBehavior::StopRefreshTextRoutine()
{
    if (refresh.IsRunning()) StopCoroutine(refresh);
    refresh = {};
}

Engine::Routine WaitTimerPopupBehavior::RefreshText()
{
    for (;;) {
        // The cast cuts toward zero, so both 0.4 and -0.4 seconds give 0 and still show a zero
        // time. Only a full second past the end gives -1 and closes the popup.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            waitUntilDt - std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                              TimerUtility::CurrentTime()));
        const int64_t seconds = left.count();
        if (seconds < 0) {
            DisableObject();
            co_return;
        }
        if (description) description->text = TextFor(seconds);
        co_await Engine::WaitForSeconds(1.0);
    }
}
