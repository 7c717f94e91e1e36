// The online manager's operations for the features: uploads, balances, transfers, impressions, payouts.
#include "engine/game_object.h"
#include "online/online_manager.h"
#include "online/paypal_login_behavior.h"
#include "persistence/save_manager.h"

#include <algorithm>
#include <cctype>

namespace {

// i_part must already be lower case, as only i_text is lowered here: "PayPal" contains "paypal",
// but no text contains "PayPal".
bool ContainsLower(std::string i_text, const std::string& i_part)
{
    std::transform(i_text.begin(), i_text.end(), i_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return i_text.find(i_part) != std::string::npos;
}

} // namespace

bool OnlineManager::UploadSave(SaveObject& i_saveObject, Stored i_stored)
{
    // False means that this request was dropped and i_stored will not be called. True only means
    // that the upload was started; its outcome comes through i_stored.
    if (uploadRunning.IsRunning() || !onlineSdk) return false;
    (void)StartUpload(i_saveObject, std::move(i_stored));
    return true;
}

Engine::RoutineHandle OnlineManager::StartUpload(SaveObject& i_saveObject, Stored i_stored)
{
    // The caller gets the running upload's handle, but its own record and i_stored are not used:
    // it can wait for that upload, not add to it.
    if (uploadRunning.IsRunning()) return uploadRunning;
    if (!onlineSdk) return {};
    uploadRunning = StartCoroutine(UploadRoutine(&i_saveObject, std::move(i_stored)));
    return uploadRunning;
}

Engine::Routine OnlineManager::UploadRoutine(SaveObject* i_saveObject, Stored i_stored)
{
    Engine::Task<bool> upload = onlineSdk->UploadSave(*i_saveObject);
    co_await Engine::WaitForTaskCompletion(upload);
    // Cleared before i_stored runs, so that the callback can start the next upload at once instead
    // of being refused.
    uploadRunning = {};
    if (i_stored) i_stored(upload.IsCompletedSuccessfully() && upload.Result());
}

Engine::RoutineHandle OnlineManager::RefreshVault()
{
    // initialized implies that onlineSdk exists, since Initialize creates it first; the routine
    // relies on that and uses the pointer unchecked. An empty handle tells the caller that nothing
    // was started.
    if (!initialized) return {};
    return StartCoroutine(RefreshVaultRoutine());
}

Engine::Routine OnlineManager::RefreshVaultRoutine()
{
    const int32_t before = VaultAmount();
    Engine::Task<bool> refresh = onlineSdk->RefreshVault();
    co_await Engine::WaitForTaskCompletion(refresh);
    // The balance is compared, not the call's result: 500 before and 650 after raises the event,
    // while an unchanged 500 stays silent whether the call failed or not.
    if (VaultAmount() != before) OnVaultRefreshed.NotifyAction();
}

Engine::RoutineHandle OnlineManager::RefreshWallet()
{
    if (!initialized) return {};
    return StartCoroutine(RefreshWalletRoutine());
}

Engine::Routine OnlineManager::RefreshWalletRoutine()
{
    Engine::Task<bool> refresh = onlineSdk->RefreshWallet();
    co_await Engine::WaitForTaskCompletion(refresh);
}

Engine::RoutineHandle OnlineManager::TransferToWallet(int32_t i_amount,
                                                      std::function<void(bool)> i_successCallback,
                                                      std::string i_idempotencyKey)
{
    if (!initialized) {
        // The callback still runs, before this method returns, so a caller waiting for it is not
        // left hanging.
        if (i_successCallback) i_successCallback(false);
        return {};
    }
    return StartCoroutine(
        TransferToWalletRoutine(i_amount, std::move(i_successCallback), std::move(i_idempotencyKey)));
}

Engine::Routine OnlineManager::TransferToWalletRoutine(int32_t i_amount,
                                                       std::function<void(bool)> i_successCallback,
                                                       std::string i_idempotencyKey)
{
    Engine::Task<bool> transfer = onlineSdk->TransferVaultCurrency(i_amount, std::move(i_idempotencyKey));
    co_await Engine::WaitForTaskCompletion(transfer);
    const bool succeeded = transfer.IsCompletedSuccessfully() && transfer.Result();
    // The caller hears first, then the vault listeners, then the wallet listeners. On success the
    // client has stored both new balances by then. The vault event goes out after a failure too.
    if (i_successCallback) i_successCallback(succeeded);
    OnVaultRefreshed.NotifyAction();
    // A transfer that failed moved nothing: the wallet event then carries no source.
    OnWalletRefreshed.NotifyAction(succeeded ? i_amount : 0);
}

Engine::RoutineHandle OnlineManager::PostAdImpression(std::function<void(bool)> i_successCallback)
{
    if (!initialized) {
        if (i_successCallback) i_successCallback(false);
        return {};
    }
    return StartCoroutine(PostAdImpressionRoutine(std::move(i_successCallback)));
}

Engine::Routine OnlineManager::PostAdImpressionRoutine(std::function<void(bool)> i_successCallback)
{
    // Taken before the call because the client overwrites the vault balance with the answer. The
    // vault event depends on that change, not on succeeded.
    const int32_t before = VaultAmount();
    Engine::Task<bool> impression = onlineSdk->PostImpressionCompleted();
    co_await Engine::WaitForTaskCompletion(impression);
    const bool succeeded = impression.IsCompletedSuccessfully() && impression.Result();
    if (i_successCallback) i_successCallback(succeeded);
    if (VaultAmount() != before) OnVaultRefreshed.NotifyAction();
}

// The result goes through a shared object because the Routine hands back no value; the shared_ptr
// keeps it alive for both routines across the waits.
Engine::Routine OnlineManager::RetrieveDynamicPayoutOptionsAsync(
    std::shared_ptr<std::optional<Online::PayoutOption>> o_option)
{
    Engine::Task<std::optional<Online::RetrievePayoutProvidersResult>> options =
        onlineSdk->RetrievePayoutOptions();
    co_await Engine::WaitForTaskCompletion(options);
    if (!options.IsCompletedSuccessfully() || !options.Result()) co_return;
    for (const Online::PayoutProvider& provider : options.Result()->arrayContainer) {
        // The first provider whose name contains "paypal" settles it: if that one has no dynamic
        // option, later providers are not tried.
        if (!ContainsLower(provider.name, "paypal")) continue;
        for (const Online::PayoutOption& option : provider.options)
            if (ContainsLower(option.id.type, "paypaldynamic")) {
                *o_option = option;
                co_return;
            }
        co_return;
    }
}

Engine::RoutineHandle OnlineManager::RetrieveDynamicPayoutOptions(
    std::function<void(std::optional<Online::PayoutOption>)> i_callback)
{
    if (!initialized) {
        if (i_callback) i_callback(std::nullopt);
        return {};
    }
    return StartCoroutine(DynamicPayoutOptionsRoutine(std::move(i_callback)));
}

Engine::Routine OnlineManager::DynamicPayoutOptionsRoutine(
    std::function<void(std::optional<Online::PayoutOption>)> i_callback)
{
    auto option = std::make_shared<std::optional<Online::PayoutOption>>();
    co_await RetrieveDynamicPayoutOptionsAsync(option);
    if (i_callback) i_callback(*option);
}

Engine::RoutineHandle OnlineManager::RetrieveDynamicPayoutsStatus(
    std::function<void(std::optional<std::vector<Online::WalletLog::Entry>>)> i_callback)
{
    if (!initialized) {
        if (i_callback) i_callback(std::nullopt);
        return {};
    }
    return StartCoroutine(DynamicPayoutsStatusRoutine(std::move(i_callback)));
}

Engine::Routine OnlineManager::DynamicPayoutsStatusRoutine(
    std::function<void(std::optional<std::vector<Online::WalletLog::Entry>>)> i_callback)
{
    Engine::Task<std::optional<Online::WalletLog>> log = onlineSdk->RetrieveWalletLog();
    co_await Engine::WaitForTaskCompletion(log);
    // Stays empty when the log could not be had, so a started routine hands over a list in either
    // case; nullopt comes from the initialized check before it.
    std::vector<Online::WalletLog::Entry> payouts;
    if (log.IsCompletedSuccessfully() && log.Result())
        for (const Online::WalletLog::Entry& entry : log.Result()->arrayContainer)
            if (entry.type.find("paypalDynamic") != std::string::npos) payouts.push_back(entry);
    if (i_callback) i_callback(std::move(payouts));
}

Engine::RoutineHandle OnlineManager::RetrieveDynamicCurrencyAndExchangeRate()
{
    if (!onlineSdk) return {};
    return StartCoroutine(CurrencyAndExchangeRateRoutine());
}

Engine::Routine OnlineManager::CurrencyAndExchangeRateRoutine()
{
    auto option = std::make_shared<std::optional<Online::PayoutOption>>();
    co_await RetrieveDynamicPayoutOptionsAsync(option);
    // Without an option the earlier rate and currency stay, at first 100000 and "USD".
    if (!*option) co_return;
    VouchersToCurrency = static_cast<float>((*option)->exchange.rate);
    CurrencyString = (*option)->exchange.currency;
}

Engine::RoutineHandle
OnlineManager::RequestDynamicPayout(int32_t i_payoutAmount,
                                    std::function<void(RequestPayoutResult)> i_resultCallback)
{
    if (!initialized) {
        if (i_resultCallback) i_resultCallback(RequestPayoutResult::OnlineNotInitialized);
        return {};
    }
    return StartCoroutine(RequestDynamicPayoutRoutine(i_payoutAmount, std::move(i_resultCallback)));
}

// Looks up the dynamic PayPal option, signs the player in unless the save already marks it as
// done, then sends the request. The option is fetched anew each time, so its id and units are
// current.
Engine::Routine
OnlineManager::RequestDynamicPayoutRoutine(int32_t i_payoutAmount,
                                           std::function<void(RequestPayoutResult)> i_resultCallback)
{
    // Capturing by reference holds across the waits because the parameter lives in the coroutine's
    // frame.
    const auto report = [&i_resultCallback](RequestPayoutResult i_result) {
        if (i_resultCallback) i_resultCallback(i_result);
    };
    auto option = std::make_shared<std::optional<Online::PayoutOption>>();
    co_await RetrieveDynamicPayoutOptionsAsync(option);
    // The wallet must hold at least the option's units: with 1000 units, 999 vouchers fail and
    // 1000 pass.
    if (!*option || WalletAmount() < (*option)->units) {
        report(RequestPayoutResult::RequestPayoutFailed);
        co_return;
    }
    SaveManager* saves = SaveManager::exists() ? SaveManager::instance() : nullptr;
    const bool loggedIn = saves && saves->saveObject()->isPaypalAuth();
    if (!loggedIn) {
        Engine::Task<std::optional<std::string>> auth = onlineSdk->AuthPaypal();
        co_await Engine::WaitForTaskCompletion(auth);
        if (!auth.IsCompletedSuccessfully() || !auth.Result()) co_return;
        // A Handle and not a pointer: the component may be destroyed while the web view is open,
        // and exists() then ends the wait as a failed login.
        Engine::Handle<Online::PaypalLoginBehavior> login(
            gameObject()->AddComponent<Online::PaypalLoginBehavior>());
        login->StartWebView(*auth.Result());
        const auto loginEnded = [login] {
            return !login.exists() ||
                   login->loginState == Online::PaypalLoginBehavior::State::Completed_Success ||
                   login->loginState == Online::PaypalLoginBehavior::State::Completed_Failed;
        };
        co_await Engine::WaitUntil(loginEnded);
        const bool succeeded =
            login.exists() && login->loginState == Online::PaypalLoginBehavior::State::Completed_Success;
        if (login.exists()) Engine::Destroy(login.get());
        if (!succeeded) {
            report(RequestPayoutResult::PaypalLoginFailed);
            co_return;
        }
        // Looked up again, as the save manager may have gone during the login. The stored mark
        // spares the player the login at the next payout.
        if (SaveManager::exists()) {
            SaveManager::instance()->saveObject()->isPaypalAuth() = true;
            SaveManager::instance()->RequestSave();
        }
    }
    Online::RequestDynamicPayout request;
    request.option = (*option)->id;
    request.amount = i_payoutAmount;
    Engine::Task<std::optional<Online::EndpointError>> payout =
        onlineSdk->RequestDynamicPayout(std::move(request));
    co_await Engine::WaitForTaskCompletion(payout);
    // Here a value is the bad case: Result() holds the error, and an empty one means the payout
    // was accepted.
    if (!payout.IsCompletedSuccessfully() || payout.Result()) {
        report(RequestPayoutResult::RequestPayoutFailed);
        co_return;
    }
    report(RequestPayoutResult::PayoutSuccessfull);
    // Negative because the vouchers left the wallet: a payout of 1000 reports -1000. The client
    // has already asked for the new balance by now.
    OnWalletRefreshed.NotifyAction(-i_payoutAmount);
}
