// The service's answers as the online layer reads them (Online::MessageCodec over the record serializer
// the profile record shares): profile, wallet and vault balances, time, transfers, payouts, providers,
// the wallet log and the offerwall's pending rewards; the first byte picks the answer. A record that
// reads must write and read again.
#include "fuzz_support.h"
#include "online/message_codec.h"
#include "online/payout_messages.h"
#include "online/wallet_messages.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <class T> void ReadAnswer(std::string_view i_text)
{
    std::string error;
    auto message = Online::MessageCodec<T>::Read(i_text, &error);
    if (!message) return;
    const std::string written = Online::MessageCodec<T>::Write(*message);
    if (!Online::MessageCodec<T>::Read(written, &error)) {
        std::fprintf(stderr, "an answer written again does not read back: %s\n", error.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view text = Fuzz::Text(i_data, i_size);
    switch (Fuzz::TakeChoice(text, 8)) {
    case 0:
        ReadAnswer<SaveObject>(text);
        break;
    case 1:
        ReadAnswer<Online::Balance>(text);
        break;
    case 2:
        ReadAnswer<Online::TimeResponse>(text);
        break;
    case 3:
        ReadAnswer<Online::VaultTransferResponse>(text);
        break;
    case 4:
        ReadAnswer<Online::RetrievePayoutListResult>(text);
        break;
    case 5:
        ReadAnswer<Online::RetrievePayoutProvidersResult>(text);
        break;
    case 6:
        ReadAnswer<Online::WalletLog>(text);
        break;
    default:
        ReadAnswer<Online::PendingRewards::Entry>(text);
        break;
    }
    return 0;
}
