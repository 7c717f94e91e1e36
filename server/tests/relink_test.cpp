// Support's relink of a lost install's account to the player's new install, against the real server.
#include "server_fixture.h"

#include "admin/admin_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Held as int64_t so that sums just past the limit, such as Int32Max - 999 + 1000, are worked out
// exactly instead of overflowing.
constexpr int64_t Int32Max = 2147483647;

// The order of the fields matters. The server is built on the folder, the client on the server,
// and admin keeps using both the server's store and out, so each is declared after what it needs.
// Destruction runs the other way round: the server stops before its folder is deleted.
class RelinkTest : public ::testing::Test
{
protected:
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    std::ostringstream out;
    // The commands run in the test process, straight on the running server's store, and their text
    // lands in out. The clock is read through server.now at each call, so a test that advances
    // server.now shifts time for the server and the commands alike.
    AdminCommands admin{server.Store(), out, [this] { return server.now.load(); }};

    httplib::Result Post(const Player& i_player, const std::string& i_path, const nlohmann::json& i_body)
    {
        return client.Post(i_path.c_str(), KeyedHeaders(i_player), i_body.dump(), "application/json");
    }
    // i_vault stays in the vault, i_wallet goes on through a transfer.
    void Fill(const Player& i_player, int64_t i_vault, int64_t i_wallet)
    {
        // The vault first receives the whole sum, then i_wallet is transferred out of it.
        // Fill(old, 400, 300) credits 700 and moves 300 on, leaving 400 and 300. Amounts add to
        // what the player already holds. A failed ASSERT leaves just this helper, and the calling
        // test goes on.
        ASSERT_EQ(admin.CreditVault(i_player.userId, i_vault + i_wallet, "fill"), 0) << out.str();
        // Without a wallet share there is nothing to transfer, so the fill stays a single journal
        // entry.
        if (i_wallet == 0) return;
        auto moved = Post(i_player, "/wallet/v1/vault/transfer",
                          {{"reason", "fill"}, {"value", {{"amount", i_wallet}, {"currency", "coins"}}}});
        ASSERT_EQ(moved->status, 200) << moved->body;
    }
    void LogIn(const Player& i_player, const std::string& i_email)
    {
        // StartPaypalLogin yields the path of the login form and SubmitLogin posts the email
        // there. The returned redirect target tells success from the helpers' error phrases, so a
        // failed login shows up here by its text.
        EXPECT_EQ(SubmitLogin(client, StartPaypalLogin(client, i_player), i_email, "pw"),
                  "/payout/v1/paypal/finished?status=success");
    }
    Balances BalancesOf(const Player& i_player) { return *server.Store().GetBalances(i_player.userId); }
    // The outer star opens the store's result, the inner one the player inside it, which is absent
    // for an unknown id. Call it just with ids that came from Install.
    PlayerRecord Record(const Player& i_player) { return **server.Store().FindPlayer(i_player.userId); }
    // Hides the fixture's free function of the same name and goes through the admin check command
    // instead. The command writes to a stream of its own, so text waiting in out is not disturbed.
    void ExpectLedgerSound()
    {
        std::ostringstream check;
        EXPECT_EQ(AdminCommands(server.Store(), check).Check(), 0) << check.str();
    }
    // Hands over the text gathered since the last call and empties the stream, so a search in the
    // result can't match what an earlier command printed.
    std::string Output()
    {
        auto text = out.str();
        out.str("");
        return text;
    }
};

} // namespace

TEST_F(RelinkTest, MovesBothBalancesAndThePaypalLoginBarsTheOldIdAndShowsTheLink)
{
    auto old = Install(client);
    auto fresh = Install(client);
    Fill(old, 400, 300);
    Fill(fresh, 50, 0);
    LogIn(old, "old@example.com");
    // Drops what the fills printed, so the next search sees the relink's own text.
    Output();

    ASSERT_EQ(admin.Relink(old.userId, fresh.userId, "ticket 42"), 0) << out.str();
    EXPECT_NE(Output().find("moved vault 400 and wallet 300"), std::string::npos);
    EXPECT_EQ(BalancesOf(old).vault + BalancesOf(old).wallet, 0);
    // The moved vault is added to what the new id had: 400 + 50 = 450. The new wallet was empty,
    // so it ends at exactly the 300 moved.
    EXPECT_EQ(BalancesOf(fresh).vault, 450);
    EXPECT_EQ(BalancesOf(fresh).wallet, 300);
    EXPECT_TRUE(Record(old).barred);
    EXPECT_FALSE(Record(fresh).barred);
    EXPECT_EQ(Record(fresh).paypalAccount, "old@example.com");
    ExpectLedgerSound();

    // One entry under the new id with a leg per moved balance; the game's wallet log shows it.
    auto journal = server.Store().Journal(fresh.userId, std::nullopt, 1);
    // The new id already has the entry of its own fill, so with a limit of one this also relies on
    // the journal giving the newest entry first.
    ASSERT_EQ(journal->size(), 1u);
    const auto& entry = journal->front();
    EXPECT_EQ(entry.reason, "relink");
    // Compared as parsed JSON, so the order of keys and the spacing in the stored detail don't
    // matter.
    EXPECT_EQ(nlohmann::json::parse(entry.detail),
              nlohmann::json({{"from", old.userId}, {"to", fresh.userId}, {"note", "ticket 42"}}));
    // Each of the two balances needs a leg out of the old id and one into the new: 400 for the
    // vault and 300 for the wallet, on both sides.
    EXPECT_EQ(entry.legs.size(), 4u);
    auto log = Json(client.Get("/wallet/v1/wallet/entries", PlayerHeaders(fresh)));
    ASSERT_FALSE(log.empty()) << log;
    EXPECT_EQ(log[0]["type"], "relink");
    // The wallet log shows the wallet's part of the entry, 300, and not the 400 that went to the
    // vault or the 700 in total.
    EXPECT_EQ(log[0]["value"]["amount"], 300);

    // The login came along: a payout of the new id is refused for the wallet, not for a missing login.
    auto payout = Post(fresh, "/payout/v1/request/dynamic",
                       {{"option", {{"type", "paypalDynamic"}, {"id", 1}}}, {"amount", 500000}});
    // The wallet holds 300 against the 500000 asked for. Had the login stayed with the old id,
    // this check could not tell the two refusals apart by status alone, hence the look at the code
    // in the body.
    EXPECT_EQ(Json(payout)["code"], 144) << payout->body;

    ASSERT_EQ(admin.Show(old.userId, 5), 0);
    auto shown = Output();
    EXPECT_NE(shown.find("(barred)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("relinked to " + fresh.userId), std::string::npos) << shown;
    // The link remembers the amounts moved, 400 and 300, not the 450 the new vault came to, and
    // names the journal entry by its id.
    EXPECT_NE(shown.find("vault 400, wallet 300 (entry #" + std::to_string(entry.id) +
                         "), PayPal login carried, note \"ticket 42\""),
              std::string::npos)
        << shown;
    ASSERT_EQ(admin.Show(fresh.userId, 5), 0);
    EXPECT_NE(Output().find("relinked from " + old.userId), std::string::npos);

    server.now += 3600;
    auto another = Install(client);
    // An old id can be relinked once. The refusal names the install that received the account, and
    // the bar check below shows that the id offered this time was left alone.
    EXPECT_EQ(admin.Relink(old.userId, another.userId, ""), 1);
    EXPECT_NE(Output().find("already relinked to " + fresh.userId), std::string::npos);
    EXPECT_FALSE(Record(another).barred);
    // The new install may lose its own install later: it can be relinked in turn.
    EXPECT_EQ(admin.Relink(fresh.userId, another.userId, "second phone"), 0) << out.str();
    // The chain passes on everything the middle install held: the 400 of the first relink plus its
    // own 50. Being the target of one link doesn't stop an id from being the source of the next.
    EXPECT_EQ(BalancesOf(another).vault, 450);
    ExpectLedgerSound();
}

// Walks through the combinations of logins on the two sides that a relink accepts. Two different
// accounts are the remaining combination, which is refused and is tested with the other refusals.
TEST_F(RelinkTest, CarriesThePaypalLoginOnlyWhereTheNewIdHasNone)
{
    struct Case
    {
        const char* what;
        const char* oldAccount; // empty: never logged in
        const char* newAccount;
        const char* expected;
        // True just where the relink itself gave the new id its login. With the same account on
        // both sides the new id had it already, so nothing counts as carried.
        bool carried;
    };
    const Case cases[] = {
        {"old only", "old@example.com", "", "old@example.com", true},
        {"new only", "", "new@example.com", "new@example.com", false},
        {"the same on both", "same@example.com", "same@example.com", "same@example.com", false},
        {"neither", "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own pair of installs, since a relink bars the old id and leaves a
        // link that would spoil the next case.
        auto old = Install(client);
        auto fresh = Install(client);
        // Looks at the first character: an empty string begins with its terminator, so the login
        // is skipped.
        if (*c.oldAccount) LogIn(old, c.oldAccount);
        if (*c.newAccount) LogIn(fresh, c.newAccount);
        // Nothing to move either: the link and the bar are made without a journal entry.
        ASSERT_EQ(admin.Relink(old.userId, fresh.userId, ""), 0) << out.str();
        EXPECT_EQ(Record(fresh).paypalAccount, c.expected);
        EXPECT_TRUE(Record(old).barred);
        auto links = server.Store().ListRelinks(fresh.userId);
        ASSERT_EQ(links->size(), 1u);
        EXPECT_EQ(links->front().paypalCarried, c.carried);
        // Zero stands for a link that moved no vouchers and so has no journal entry to point to.
        EXPECT_EQ(links->front().entryId, 0);
        // Installing and logging in write no entries either, so the new id's journal must be
        // wholly empty here.
        EXPECT_TRUE(server.Store().Journal(fresh.userId, std::nullopt, 5)->empty());
    }
    ExpectLedgerSound();
}

// Each case prepares two filled installs, picks the ids to relink, takes a snapshot and compares
// it after the refusal. The snapshot covers balances, bars, the new id's login, its links and the
// number of ledger entries, so a relink that stopped halfway would be noticed.
TEST_F(RelinkTest, RefusalsSayWhyAndChangeNothing)
{
    struct Case
    {
        const char* what;
        // Runs after both installs exist and the old one holds 70 and 30, so a case adds just what
        // provokes its refusal.
        std::function<void(const Player& i_old, const Player& i_new)> before;
        // Chooses the ids passed to the command, which lets a case name an unknown player or the
        // same one twice while the checks still look at the two real installs.
        std::function<std::pair<std::string, std::string>(const Player& i_old, const Player& i_new)> ids;
        const char* message;
    };
    auto oldToNew = [](const Player& i_old, const Player& i_new) {
        return std::pair{i_old.userId, i_new.userId};
    };
    auto nothing = [](const Player&, const Player&) {};
    const Case cases[] = {
        {"unknown old id", nothing,
         [](const Player&, const Player& i_new) {
             return std::pair{std::string("ghost"), i_new.userId};
         },
         "no player ghost"},
        {"unknown new id", nothing,
         [](const Player& i_old, const Player&) {
             return std::pair{i_old.userId, std::string("ghost")};
         },
         "no player ghost"},
        {"the same id", nothing,
         [](const Player& i_old, const Player&) {
             return std::pair{i_old.userId, i_old.userId};
         },
         "the same player"},
        {"old id relinked before",
         [&](const Player& i_old, const Player&) {
             // Relinks to a third install, which takes the 70 and 30 and bars the old id. The
             // snapshot is therefore taken after this step, with the old id already barred and
             // empty.
             ASSERT_EQ(admin.Relink(i_old.userId, Install(client).userId, ""), 0) << out.str();
         },
         oldToNew, "already relinked"},
        {"new id barred",
         [&](const Player&, const Player& i_new) {
             ASSERT_TRUE(server.Store().SetBarred(i_new.userId, true));
         },
         oldToNew, "is barred"},
        {"old id has a pending payout",
         [&](const Player& i_old, const Player&) {
             // The payout needs a login and enough in the wallet. The wallet holds 30 + 600000,
             // and the accepted request takes 500000 of it, leaving 100030 next to a payout that
             // is still open.
             LogIn(i_old, "old@example.com");
             Fill(i_old, 0, 600000);
             auto payout = Post(i_old, "/payout/v1/request/dynamic",
                                {{"option", {{"type", "paypalDynamic"}, {"id", 1}}}, {"amount", 500000}});
             ASSERT_EQ(payout->status, 200) << payout->body;
         },
         oldToNew,
         "pending: settle it first (payout-pay or payout-reject), or its vouchers would be lost in "
         "the barred account or paid twice"},
        {"new vault would pass 32 bits",
         [&](const Player& i_old, const Player& i_new) {
             // The old vault comes to 70 + 1000 = 1070 and the new one holds Int32Max - 999, so
             // the sum would be Int32Max + 71. Each vault alone is within the limit.
             Fill(i_old, 1000, 0);
             Fill(i_new, Int32Max - 999, 0);
         },
         oldToNew, "would pass 2,147,483,647"},
        {"new wallet would pass 32 bits",
         [&](const Player& i_old, const Player& i_new) {
             // The same for the wallet: 30 + 1000 on the old side and Int32Max - 999 on the new
             // make Int32Max + 31. The vaults stay small, so the wallet alone causes this refusal.
             Fill(i_old, 0, 1000);
             Fill(i_new, 0, Int32Max - 999);
         },
         oldToNew, "would pass 2,147,483,647"},
        {"different PayPal accounts",
         [&](const Player& i_old, const Player& i_new) {
             LogIn(i_old, "old@example.com");
             LogIn(i_new, "new@example.com");
         },
         oldToNew, "different PayPal accounts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto old = Install(client);
        auto fresh = Install(client);
        Fill(old, 70, 30);
        c.before(old, fresh);
        auto [from, to] = c.ids(old, fresh);
        // Taken after the case's own preparation: in the case of an earlier relink the old id is
        // barred by now, and the refusal must leave it so.
        bool oldBarred = Record(old).barred;
        auto oldBalances = BalancesOf(old);
        auto newBalances = BalancesOf(fresh);
        auto newRecord = Record(fresh);
        // Counts the entries of the whole store, not of one player, so an entry written under any
        // id would show.
        auto entries = server.Store().CheckInvariants()->entries;
        // Preparation may have printed text too, even that of a successful relink; it must not be
        // mistaken for the refusal.
        Output();

        EXPECT_EQ(admin.Relink(from, to, "refused"), 1);
        EXPECT_NE(Output().find(c.message), std::string::npos) << out.str();
        EXPECT_EQ(Record(old).barred, oldBarred);
        EXPECT_EQ(BalancesOf(old).vault, oldBalances.vault);
        EXPECT_EQ(BalancesOf(old).wallet, oldBalances.wallet);
        EXPECT_EQ(BalancesOf(fresh).vault, newBalances.vault);
        EXPECT_EQ(BalancesOf(fresh).wallet, newBalances.wallet);
        EXPECT_EQ(Record(fresh).paypalAccount, newRecord.paypalAccount);
        EXPECT_EQ(Record(fresh).barred, newRecord.barred);
        // Holds for the earlier relink as well, since that link leads to the third install and not
        // to this one.
        EXPECT_TRUE(server.Store().ListRelinks(fresh.userId)->empty());
        EXPECT_EQ(server.Store().CheckInvariants()->entries, entries);
    }
    ExpectLedgerSound();
}

TEST_F(RelinkTest, TheRelinkedOldIdGets403FromTheMoneyEndpoints)
{
    auto old = Install(client);
    auto fresh = Install(client);
    Fill(old, 5000, 0);
    LogIn(old, "old@example.com");
    ASSERT_EQ(admin.Relink(old.userId, fresh.userId, ""), 0) << out.str();

    struct Case
    {
        const char* method;
        const char* path;
        // Null for the GET requests, which are sent without a body.
        nlohmann::json body;
    };
    const Case cases[] = {
        {"GET", "/user/v1/time", nullptr},
        {"POST",
         "/wallet/v1/vault/transfer",
         {{"reason", "x"}, {"value", {{"amount", 1}, {"currency", "coins"}}}}},
        {"POST", "/reward/v1/impression", nlohmann::json::object()},
        {"POST", "/reward/v1/welcome-bonus", nlohmann::json::object()},
        {"GET", "/payout/v1/paypal/auth", nullptr},
        {"POST",
         "/payout/v1/request/dynamic",
         {{"option", {{"type", "paypalDynamic"}, {"id", 1}}}, {"amount", 500000}}},
        {"POST", "/payout/v1/request", {{"option", {{"type", "paypal"}, {"id", 2}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The method is turned into a std::string because == on two char pointers would compare
        // addresses. The old install still presents the id and secret it was given.
        auto result = std::string(c.method) == "GET" ? client.Get(c.path, PlayerHeaders(old))
                                                     : Post(old, c.path, c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << result->body;
        // The payout cases would fail on the empty wallet too, yet they must answer 403 and not
        // the wallet's code: the bar is decided first.
        EXPECT_EQ(Json(result)["code"], 403);
    }
    EXPECT_EQ(BalancesOf(fresh).vault, 5000);
    // The bar belongs to the old id alone: the same endpoint answers the new one.
    EXPECT_EQ(client.Get("/user/v1/time", PlayerHeaders(fresh))->status, 200);
    ExpectLedgerSound();
}

// Moves of the old id racing the relink: whichever commits first, every voucher ends in exactly one place.
TEST_F(RelinkTest, MovesRacingTheRelinkAreNeitherLostNorDoubled)
{
    auto old = Install(client);
    auto fresh = Install(client);
    // The known starting sum; the credits counted below are the one thing that adds to it.
    Fill(old, 10000, 0);
    std::atomic<bool> stop = false;
    std::atomic<int64_t> credited = 0;
    std::vector<std::thread> movers;
    for (int t = 0; t < 4; ++t)
        movers.emplace_back([&, t] {
            for (int i = 0; !stop; ++i) {
                MoveRequest move;
                move.userId = old.userId;
                move.reason = "test";
                move.now = server.now;
                // Each thread alternates between crediting and transferring, and neighbouring
                // threads start on opposite kinds, so both meet the relink. A credit brings 3 new
                // vouchers from issuance; a transfer shifts 2 from vault to wallet and leaves the
                // player's total as it was.
                bool credit = (t + i) % 2 == 0;
                move.legs = credit ? std::vector<Leg>{{{"", AccountKind::Issuance}, -3},
                                                      {{old.userId, AccountKind::Vault}, 3}}
                                   : std::vector<Leg>{{{old.userId, AccountKind::Vault}, -2},
                                                      {{old.userId, AccountKind::Wallet}, 2}};
                auto outcome = server.Store().Move(move);
                // Asks that the storage call itself worked. Whether the move was applied is told
                // by the status, and just applied credits are counted. A failure ends this
                // thread's loop, not the test.
                ASSERT_TRUE(outcome) << outcome.Error().message;
                if (credit && outcome->status == MoveStatus::Applied) credited += 3;
            }
        });
    // Lets moves commit before the relink; the second pause does the same for moves after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The result is kept and judged after the joins. A failed ASSERT here would return with
    // threads still running, and destroying a joinable std::thread ends the whole process.
    int relinked = admin.Relink(old.userId, fresh.userId, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
    for (auto& mover : movers)
        mover.join();
    ASSERT_EQ(relinked, 0) << out.str();

    auto links = server.Store().ListRelinks(old.userId);
    ASSERT_EQ(links->size(), 1u);
    auto moved = links->front().moved;
    // The new install began empty and no mover touches it, so its balances must equal what the
    // link says was moved.
    EXPECT_EQ(BalancesOf(fresh).vault, moved.vault);
    EXPECT_EQ(BalancesOf(fresh).wallet, moved.wallet);
    // The storage moves of this test skip the services' bar check, so credits after the relink stay behind.
    auto left = BalancesOf(old);
    // With 100 applied credits the sum is 10000 + 300 = 10300, however the relink divided it
    // between the two ids. A lost voucher makes the left side smaller, a doubled one larger.
    EXPECT_EQ(moved.vault + moved.wallet + left.vault + left.wallet, 10000 + credited);
    ExpectLedgerSound();
}

TEST(RelinkCommand, TheBinaryRelinksOnceAndRefusesWithExitOne)
{
    TempFolder folder;
    auto config = folder.Path() / "server.toml";
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the server reads it.
    std::ofstream(config) << ConfigText(folder.Path() / "db.sqlite");
    ServerProcess server;
    int port = server.Start(config);
    ASSERT_NE(port, 0) << server.Output();
    httplib::Client client("127.0.0.1", port);
    auto old = Install(client);
    auto fresh = Install(client);
    auto outPath = folder.Path() / "out.txt";
    // Runs one admin command through the shell as a separate process beside the running server.
    // Each run overwrites the output file, with error text merged in, and the file is read after
    // the command has ended. std::system returns a wait status, from which WEXITSTATUS takes the
    // exit code.
    auto admin = [&](const std::string& i_arguments) {
        std::string command =
            ServerBinary().string() + " admin --config " + config.string() + " " + i_arguments;
        int status = std::system((command + " > " + outPath.string() + " 2>&1").c_str());
        std::ifstream file(outPath);
        return std::pair{WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(file), {})};
    };
    EXPECT_EQ(admin("credit " + old.userId + " 900").first, 0);
    auto [relinked, text] = admin("relink " + old.userId + " " + fresh.userId + " --note \"lost phone\"");
    EXPECT_EQ(relinked, 0) << text;
    EXPECT_NE(text.find("moved vault 900 and wallet 0"), std::string::npos) << text;
    // Asked of the server that was running all along: it must see what another process changed in
    // the database.
    EXPECT_EQ(Json(client.Get("/wallet/v1/vault/balance", PlayerHeaders(fresh)))["amount"], 900);
    auto [again, refusal] = admin("relink " + old.userId + " " + fresh.userId);
    EXPECT_EQ(again, 1);
    EXPECT_NE(refusal.find("already relinked to " + fresh.userId), std::string::npos) << refusal;
    auto [shown, show] = admin("show " + old.userId);
    EXPECT_EQ(shown, 0);
    EXPECT_NE(show.find("relinked to " + fresh.userId), std::string::npos) << show;
    EXPECT_NE(show.find("note \"lost phone\""), std::string::npos) << show;
    EXPECT_EQ(admin("check").first, 0);
    // Zero means the server ended by itself after the stop signal; being killed by a signal would
    // give 128 or more.
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(RelinkTest, NotesOfAnyBytesAreKeptAsText)
{
    auto old = Install(client);
    auto fresh = Install(client);
    // The bytes 0xff and 0xfe never occur in UTF-8. The space after them also ends the second
    // escape, which would otherwise take in a following hex digit.
    const std::string note = "ticket \xff\xfe 7";
    ASSERT_EQ(admin.CreditVault(old.userId, 10, note), 0) << out.str();
    ASSERT_EQ(admin.Relink(old.userId, fresh.userId, note), 0) << out.str();
    auto journal = server.Store().Journal(fresh.userId, std::nullopt, 1);
    ASSERT_EQ(journal->size(), 1u);
    // Each bad byte becomes one U+FFFD, so two bytes give two marks and the text around them
    // survives. Kept raw, they would make the stored detail invalid JSON and this parse would
    // throw.
    EXPECT_EQ(nlohmann::json::parse(journal->front().detail)["note"], "ticket \uFFFD\uFFFD 7");
    // The link keeps its own copy of the note, which must have been cleaned in the same way as the
    // journal's.
    EXPECT_EQ(server.Store().ListRelinks(old.userId)->front().note, "ticket \uFFFD\uFFFD 7");
    EXPECT_EQ(admin.Show(old.userId, 5), 0);
    ExpectLedgerSound();
}
