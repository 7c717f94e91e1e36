// reelvault-server: serve the game's back end, or run an admin command on its database.
#include "admin/admin_commands.h"
#include "config/server_config.h"
#include "http/api_server.h"
#include "storage/open_storage.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

using namespace ReelvaultServer;

namespace {

// Both the mask that main blocks and the set that Serve's waiter waits on come from here, so they
// stay equal. A signal waited for but not blocked could take its default action and end the
// process with no orderly stop.
sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Runs the server on the calling thread while a second thread turns a stop signal into
// server.Stop(). The result is the process exit code. The caller must have blocked the stop
// signals already.
int Serve(const ServerConfig& i_config, Storage& i_storage)
{
    sigset_t signals = StopSignals();
    ApiServer server(i_config, i_storage);
    auto port = server.Bind();
    if (!port) {
        std::fprintf(stderr, "reelvault-server: %s\n", port.Error().message.c_str());
        return 1;
    }
    std::printf("reelvault-server listening on %s://%s:%d\n", server.UsesTls() ? "https" : "http",
                i_config.listen.address.c_str(), *port);
    // Into a pipe or file stdout is fully buffered, so without the flush the line could stay
    // unseen while Run holds this thread.
    std::fflush(stdout);

    // The thread inherits the blocked mask that sigwait needs. A signal that came before this
    // point is still pending, so it is taken here and not lost.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.Stop();
    });
    // A true result is taken to mean that the waiter has already called Stop, so only a false one
    // sends it a signal.
    bool served = server.Run();
    // Wake the waiter when the server ended by itself.
    if (!served) pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses server and signals by reference, so it must end before they go out of scope;
    // destroying a std::thread that was not joined would also terminate the process.
    waiter.join();
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Reelvault's reference back end"};
    app.require_subcommand(0, 1);
    app.fallthrough(); // "admin --config FILE bar ID" reads as well as "--config FILE admin bar ID"
    std::string configPath;
    app.add_option("--config", configPath, "the TOML configuration file")->required();

    auto admin = app.add_subcommand("admin", "change or inspect the database");
    admin->require_subcommand(1);
    // These variables are shared by several subcommands. That works because exactly one admin
    // subcommand is accepted per run, so only its options write to them.
    std::string userId;
    int64_t amount = 0;
    int64_t limit = 50;
    std::string note;
    auto bar = admin->add_subcommand("bar", "bar a player: the time service answers 403");
    bar->add_option("user", userId, "user id")->required();
    auto unbar = admin->add_subcommand("unbar", "lift a bar");
    unbar->add_option("user", userId, "user id")->required();
    auto credit = admin->add_subcommand("credit", "credit vouchers to a player's vault");
    credit->add_option("user", userId, "user id")->required();
    credit->add_option("amount", amount, "vouchers")->required();
    credit->add_option("--note", note, "why, kept in the journal");
    auto show = admin->add_subcommand("show", "a player's accounts and journal");
    show->add_option("user", userId, "user id")->required();
    show->add_option("--limit", limit, "journal entries to show");
    auto check = admin->add_subcommand("check", "check the ledger's invariants over the whole database");
    int64_t payoutId = 0;
    // The user is optional here: left out, userId reaches ListPayouts as an empty string.
    auto payouts = admin->add_subcommand("payouts", "a player's payouts, or every pending one");
    payouts->add_option("user", userId, "user id");
    payouts->add_option("--limit", limit, "payouts to show");
    auto pay = admin->add_subcommand("payout-pay", "mark a pending payout as paid");
    pay->add_option("id", payoutId, "payout id")->required();
    auto reject = admin->add_subcommand("payout-reject", "reject a pending payout; its vouchers go back");
    reject->add_option("id", payoutId, "payout id")->required();
    auto events = admin->add_subcommand("events", "a player's latest analytics events");
    events->add_option("user", userId, "user id")->required();
    events->add_option("--limit", limit, "events to show");
    std::string newUserId;
    auto relink =
        admin->add_subcommand("relink", "move a lost install's account to the player's new install");
    relink->add_option("old", userId, "the lost install's user id")->required();
    relink->add_option("new", newUserId, "the new install's user id")->required();
    relink->add_option("--note", note, "why, kept in the journal");

    // On a bad command line, and also for --help, the macro returns from main, so neither the
    // configuration nor the database is touched.
    CLI11_PARSE(app, argc, argv);

    // Blocked before any thread starts (storage starts its writer), so only Serve's waiter takes them.
    sigset_t signals = StopSignals();
    // A new thread inherits the mask of the thread that creates it, which is why one call here
    // covers the threads started later.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto config = LoadServerConfig(configPath);
    if (!config) {
        std::fprintf(stderr, "reelvault-server: %s\n", config.Error().message.c_str());
        return 1;
    }
    auto storage = OpenStorage(config->storage);
    if (!storage) {
        std::fprintf(stderr, "reelvault-server: %s\n", storage.Error().message.c_str());
        return 1;
    }
    if (!admin->parsed()) return Serve(*config, **storage);

    AdminCommands commands(**storage, std::cout);
    if (bar->parsed()) return commands.SetBarred(userId, true);
    if (unbar->parsed()) return commands.SetBarred(userId, false);
    if (credit->parsed()) return commands.CreditVault(userId, amount, note);
    if (show->parsed()) return commands.Show(userId, limit);
    if (check->parsed()) return commands.Check();
    if (payouts->parsed()) return commands.ListPayouts(userId, limit);
    if (pay->parsed()) return commands.SettlePayout(payoutId, PayoutState::Completed);
    if (reject->parsed()) return commands.SettlePayout(payoutId, PayoutState::Rejected);
    if (events->parsed()) return commands.ListEvents(userId, limit);
    if (relink->parsed()) return commands.Relink(userId, newUserId, note);
    // Not reached while each subcommand has its line above; one added without a line here ends
    // with a failure code instead of a false success.
    return 1;
}
