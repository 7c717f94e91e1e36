// The game's smaller files: the analytics event backup, the install identity (its text inside the keyed
// container) and the notifier's pending-notifications file; the first byte picks the reader.
#include "analytics/event_file_backup.h"
#include "analytics/install_identity_file.h"
#include "fuzz_support.h"
#include "platform/notifications/pending_notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view text = Fuzz::Text(i_data, i_size);
    const unsigned reader = Fuzz::TakeChoice(text, 3);
    const std::string input(text);
    switch (reader) {
    case 0:
        (void)Ledra::EventFileBackup::FromJson(input);
        break;
    case 1:
        (void)InstallIdentityFile::FromText(input);
        break;
    default: {
        std::string error;
        if (auto state = Platform::PendingNotifications::FromJson(input, &error)) {
            (void)state->NextId();
            (void)Platform::PendingNotifications::ToJson(*state);
        }
    }
    }
    return 0;
}
