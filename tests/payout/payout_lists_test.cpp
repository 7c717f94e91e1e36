// The payout list, its rows, the older status screen and the top bar's status button, on a headless
// engine with wallet-log entries as the service writes them (and as it should not).
#include "../engine/engine_test_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "online/json_record.h"
#include "payout/debug_transactions.h"
#include "payout/payout_status_screen.h"
#include "payout/payouts_status_button.h"
#include "payout/transactions_list_layout.h"
#include "ui/animation_curve_holder.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

namespace {

using Online::WalletLog;

WalletLog::Entry Entry(const std::string& i_createdAt, double i_amount, const std::string& i_status)
{
    WalletLog::Entry entry;
    entry.type = "paypalDynamic";
    entry.value = {};
    // One unit of money is 100000 vouchers, so 7.5 becomes -750000. The cast drops any fraction of
    // a voucher, and the product has to fit an int32_t, which keeps i_amount below about 21474.
    entry.value.amount = -static_cast<int32_t>(i_amount * 100000);
    entry.extra.categoryId = 1;
    entry.extra.status = i_status;
    entry.extra.amount = i_amount;
    entry.created_at = i_createdAt;
    return entry;
}

// Puts the list on a fixed 960 by 1300 panel under a canvas. No online manager is created, so
// nothing arrives by itself and the tests hand their entries straight to ShowPayoutStatuses.
class PayoutListTest : public EngineTest
{
protected:
    PayoutListTest()
    {
        canvas = Engine::GameObject::Create("Screen");
        canvas->AddComponent<Engine::RectTransform>()->Stretch();
        canvas->AddComponent<Engine::Canvas>();
        panel = Engine::GameObject::Create("Panel", canvas)->AddComponent<Engine::RectTransform>();
        panel->Place({0.5f, 0.5f}, {0, 0}, {960, 1300});
        list = BuildTransactionsList(panel, 200);
        // One frame passes before a test starts, so the tests act on a list that has already been
        // through the loop.
        loop->RunFrames(1);
    }

    // Reads one label from each row, top to bottom. The label is chosen by a pointer to member, so
    // the same loop serves createdAt, amount and status. A row whose object is gone yields
    // "<destroyed>" and shows up as a readable mismatch instead of being dereferenced.
    std::vector<std::string> Column(Engine::Label* PayoutTransaction::*i_label) const
    {
        std::vector<std::string> texts;
        for (const auto& row : list->transactions)
            texts.push_back(row.exists() ? ((*row).*i_label)->text : "<destroyed>");
        return texts;
    }

    Engine::GameObject* canvas = nullptr;
    Engine::RectTransform* panel = nullptr;
    DebugTransactions* list = nullptr;
};

TEST_F(PayoutListTest, ListsThePayoutsNewestFirstWithAmountDateAndStatus)
{
    // The hours come in as 10, 12, 11, which is neither the expected order nor its reverse, so
    // leaving the input alone or merely turning it round would fail. The .250 checks that
    // fractional seconds are parsed and left out of the text.
    list->ShowPayoutStatuses({Entry("2024-05-01T10:00:00Z", 5, "completed"),
                              Entry("2024-05-01T12:00:00Z", 7.5, "pending"),
                              Entry("2024-05-01T11:00:00.250Z", 10, "rejected")});
    EXPECT_EQ(
        Column(&PayoutTransaction::createdAt),
        (std::vector<std::string>{"05/01/2024 12:00:00", "05/01/2024 11:00:00", "05/01/2024 10:00:00"}));
    // Amounts and statuses are compared in the sorted order too, which shows that each row keeps
    // its own entry's values together: 7.50 belongs to the pending payout of 12:00.
    EXPECT_EQ(Column(&PayoutTransaction::amount), (std::vector<std::string>{"7.50", "10.00", "5.00"}))
        << "no online manager: no currency symbol";
    EXPECT_EQ(Column(&PayoutTransaction::status),
              (std::vector<std::string>{"Status - pending", "Status - rejected", "Status - completed"}));
    EXPECT_FALSE(list->noPayoutsYetRef->activeSelf());

    // Rows stack down the holder, which grows to hold them all.
    const auto y = [&](size_t i) {
        // Looks the row up on each call, since ShowPayoutStatuses replaces the rows. A larger y
        // lies further down the holder here.
        return list->transactions[i]->GetComponent<Engine::RectTransform>()->anchoredPosition.y;
    };
    EXPECT_EQ(y(0), 0);
    EXPECT_GT(y(1), y(0));
    EXPECT_GT(y(2), y(1));
    // One unit of slack keeps the comparison from hanging on the exact height.
    EXPECT_GE(list->transactionsHolder->sizeDelta.y, 3 * PayoutTransaction::rowHeight - 1);

    // A second answer replaces the rows; none leaves the empty label.
    list->ShowPayoutStatuses({Entry("2024-05-02T09:00:00Z", 1, "pending")});
    // The frame gives the replaced row objects time to leave the holder. The child count below
    // would catch old rows that had been dropped from transactions but not from the scene.
    loop->RunFrames(1);
    EXPECT_EQ(Column(&PayoutTransaction::createdAt), (std::vector<std::string>{"05/02/2024 09:00:00"}));
    EXPECT_EQ(list->transactionsHolder->gameObject()->childCount(), 1u);
    list->ShowPayoutStatuses({});
    loop->RunFrames(1);
    EXPECT_TRUE(list->transactions.empty());
    EXPECT_EQ(list->transactionsHolder->gameObject()->childCount(), 0u);
    EXPECT_TRUE(list->noPayoutsYetRef->activeSelf());
}

TEST_F(PayoutListTest, EntriesTheServiceGotWrongStillGiveReadableRows)
{
    // As decoded from the service's JSON: no extra at all, a date that is none, an unheard-of status.
    const std::string body = R"([
        {"type":"paypalDynamic","value":{"amount":-500000,"currency":"voucher"},"created_at":"2024-05-01T10:00:00Z"},
        {"type":"paypalDynamic","value":{"amount":-500000,"currency":"voucher"},
         "extra":{"categoryId":1,"optionId":2,"status":"on hold by bank","amount":5},"created_at":"yesterday"},
        {"type":"paypalDynamic","extra":{"status":"completed","amount":5}}
    ])";
    // The service answers a bare array, read as the log's one member.
    const std::optional<WalletLog> log = Online::FromJsonText<WalletLog>("{\"arrayContainer\":" + body + "}");
    ASSERT_TRUE(log);
    // All three entries must survive decoding: one with missing or odd fields may neither be
    // dropped nor make the whole log fail.
    ASSERT_EQ(log->arrayContainer.size(), 3u);
    list->ShowPayoutStatuses(log->arrayContainer);
    // The two undated entries, one with "yesterday" and one without created_at, stay in the order
    // the service gave them, behind the dated one.
    EXPECT_EQ(Column(&PayoutTransaction::createdAt),
              (std::vector<std::string>{"05/01/2024 10:00:00", "Date unknown", "Date unknown"}))
        << "an unreadable date sorts as the oldest";
    EXPECT_EQ(
        Column(&PayoutTransaction::status),
        (std::vector<std::string>{"Status - unknown", "Status - on hold by bank", "Status - completed"}));
    // The first entry has no extra and shows 0.00 although its value.amount is -500000: the money
    // is not worked out from the vouchers.
    EXPECT_EQ(Column(&PayoutTransaction::amount), (std::vector<std::string>{"0.00", "5.00", "5.00"}));
}

TEST_F(PayoutListTest, ScrollsToTheTopThreeFramesAfterAnAnswer)
{
    // Twelve payouts, one for each hour from 00 to 11. The hour is padded to two digits, so 7
    // gives "2024-05-01T07:00:00Z", a well-formed timestamp.
    std::vector<WalletLog::Entry> many;
    for (int hour = 0; hour < 12; ++hour)
        many.push_back(
            Entry("2024-05-01T" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":00:00Z", 5,
                  "pending"));
    list->ShowPayoutStatuses(many);
    loop->RunFrames(1);
    // Position 0 is the bottom and 1 the top. Moving to the bottom after the first answer means
    // that the top position found at the end must come from the second one.
    list->scrollbar->SetVerticalNormalizedPosition(0);
    list->ShowPayoutStatuses(many);
    loop->RunFrames(1);
    EXPECT_LT(list->scrollbar->verticalNormalizedPosition(), 0.5f) << "not yet";
    // With the frame already run this makes four since the answer, just past the delay of three.
    loop->RunFrames(3);
    EXPECT_FLOAT_EQ(list->scrollbar->verticalNormalizedPosition(), 1.0f);
}

TEST_F(PayoutListTest, WaitsForTheOnlineManagerAndLoadsNothingWithoutIt)
{
    loop->RunFor(2.0);
    EXPECT_TRUE(list->loading().IsRunning()) << "still waiting for an initialised online manager";
    // While no answer has come, the list must not claim that there are no payouts, so the empty
    // label stays off even though transactions is empty.
    EXPECT_FALSE(list->noPayoutsYetRef->activeSelf());
    EXPECT_TRUE(list->transactions.empty());
    // Hidden and shown again: the wait starts over, the old one is gone with the deactivation.
    const Engine::RoutineHandle first = list->loading();
    list->gameObject()->SetActive(false);
    list->gameObject()->SetActive(true);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(list->loading().IsRunning());
}

// Assembles status items by hand, with a label for each field that PayoutStatusVisualItem fills.
class PayoutStatusItemTest : public EngineTest
{
protected:
    static Engine::Label* ItemLabel(const char* i_name, Engine::GameObject* i_item)
    {
        Engine::GameObject* object = Engine::GameObject::Create(i_name, i_item);
        object->AddComponent<Engine::RectTransform>();
        return object->AddComponent<Engine::Label>();
    }

    // Also serves as the status screen's payoutStatusTemplate, which is why it is static and takes
    // nothing but the parent. A null parent makes a free-standing item.
    static PayoutStatusVisualItem* BuildItem(Engine::GameObject* i_parent)
    {
        Engine::GameObject* object = Engine::GameObject::Create("PayoutStatusItem", i_parent);
        object->AddComponent<Engine::RectTransform>()->Place({0, 0}, {0, 0}, {300, 400});
        object->SetActive(false); // the fields are set before it wakes, as an authored item's are
        auto* item = object->AddComponent<PayoutStatusVisualItem>();
        item->valueRef = ItemLabel("Value", object);
        item->statusSuccess = ItemLabel("Success", object);
        item->statusPending = ItemLabel("Pending", object);
        item->submittedAt = ItemLabel("SubmittedAt", object);
        // Waking comes last, with all four labels in place. The first test relies on this: it
        // expects both status labels to be hidden before Initialize has been called.
        object->SetActive(true);
        return item;
    }
};

TEST_F(PayoutStatusItemTest, ShowsSuccessForCompletedInAnyCaseAndPendingWithItsText)
{
    PayoutStatusVisualItem* item = BuildItem(nullptr);
    EXPECT_FALSE(item->statusSuccess->gameObject()->activeSelf());
    EXPECT_FALSE(item->statusPending->gameObject()->activeSelf());

    Online::PayoutOption option;
    option.payout = {5, "USD"};
    // Besides "completed" in either case, "payment_success" counts as success. Anything else, even
    // a rejection or an empty status, goes to the pending label with its text unchanged.
    const struct
    {
        const char* status;
        bool success;
    } cases[] = {{"COMPLETED", true},   {"completed", true}, {"payment_success", true},
                 {"processing", false}, {"rejected", false}, {"", false}};
    // One item is reused for all cases, so Initialize must also undo the case before: going from
    // "payment_success" to "processing" has to switch the success label off again.
    for (const auto& c : cases) {
        Online::PayoutStatus status;
        status.status = c.status;
        status.createdAt = "2024-05-01T12:34:56Z";
        item->Initialize(status, option);
        EXPECT_EQ(item->statusSuccess->gameObject()->activeSelf(), c.success) << c.status;
        EXPECT_EQ(item->statusPending->gameObject()->activeSelf(), !c.success) << c.status;
        if (!c.success) {
            EXPECT_EQ(item->statusPending->text, c.status);
        }
    }
    EXPECT_EQ(item->valueRef->text, "$5.00");
    EXPECT_TRUE(item->submittedAt->gameObject()->activeSelf());
    // The day comes first here, so 1 May reads 01/05/2024, whereas the payout list writes the same
    // day as 05/01/2024.
    EXPECT_EQ(item->submittedAt->text, "01/05/2024 12:34:56");

    Online::PayoutStatus undated;
    undated.status = "pending";
    undated.createdAt = "not a date";
    option.payout = {2.5, "EUR"};
    item->Initialize(undated, option);
    // The label was visible after the dated cases, so an unreadable date must actively hide it, or
    // the old date would stay on show.
    EXPECT_FALSE(item->submittedAt->gameObject()->activeSelf());
    EXPECT_EQ(item->valueRef->text, "\u20AC2.50");
}

TEST_F(PayoutStatusItemTest, TheStatusScreenShowsThePayoutsOldestFirstOrItsEmptyState)
{
    Engine::GameObject* object = Engine::GameObject::Create("PayoutStatusScreen");
    object->SetActive(false);
    auto* screen = object->AddComponent<PayoutStatusScreen>();
    screen->holder = Engine::GameObject::Create("Holder", object)->AddComponent<Engine::RectTransform>();
    screen->noTransaction = Engine::GameObject::Create("NoTransaction", object);
    screen->payoutStatusTemplate = BuildItem;
    // Switched off before the screen wakes, so finding it on afterwards proves that the activation
    // showed it.
    screen->noTransaction->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(screen->noTransaction->activeSelf()) << "shown at every activation until payouts arrive";
    EXPECT_FALSE(screen->loadStatus.IsRunning()) << "no online manager: nothing is loaded";

    // Handed over newest first. The 10:00 payout of 5.00 is nevertheless expected at index 0, so
    // the screen orders by date and not by arrival.
    screen->ShowStatuses(
        {Entry("2024-05-01T12:00:00Z", 7.5, "pending"), Entry("2024-05-01T10:00:00Z", 5, "completed")});
    ASSERT_EQ(screen->currentStatuses.size(), 2u);
    EXPECT_EQ(screen->currentStatuses[0]->valueRef->text, "5.00");
    EXPECT_TRUE(screen->currentStatuses[0]->statusSuccess->gameObject()->activeSelf());
    EXPECT_EQ(screen->currentStatuses[1]->statusPending->text, "pending");
    // Items are laid out sideways: the second one stands to the right of the first.
    EXPECT_GT(screen->currentStatuses[1]->GetComponent<Engine::RectTransform>()->anchoredPosition.x, 0);
    EXPECT_FALSE(screen->noTransaction->activeSelf());

    screen->ShowStatuses({});
    // The item objects are counted after a frame, which gives those of the previous answer time to
    // leave the holder.
    loop->RunFrames(1);
    EXPECT_TRUE(screen->currentStatuses.empty());
    EXPECT_EQ(screen->holder->gameObject()->childCount(), 0u);
}

class PayoutsStatusButtonTest : public EngineTest
{
protected:
    // Sets up what a click on the status button needs: a canvas, an event system, the animation
    // curves and the popup factory. They are built within one construction phase and given a
    // frame, so PopupFactory::instance() can be used when a test begins.
    PayoutsStatusButtonTest()
    {
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        BuildPopupFactory(scene);
        runtime().EndConstruction();
        loop->RunFrames(1);
    }
};

TEST_F(PayoutsStatusButtonTest, OpensThePayoutListWhichCanCloseWhileItLoads)
{
    Engine::GameObject* object = Engine::GameObject::Create("PayoutsStatusButton");
    object->AddComponent<Engine::RectTransform>();
    auto* button = object->AddComponent<Engine::Button>();
    object->AddComponent<PayoutsStatus_Button>();
    loop->RunFrames(1);
    // Drops what was logged during setup, so the search for "is required" further down judges just
    // the opening of the popup.
    Engine::Debug::ClearCaptured();
    button->onClick.Invoke();
    loop->RunFor(1.0);

    auto* popup = PopupFactory::instance()
                      ->canvas->gameObject()
                      ->GetComponentInChildren<TransactionsStatusPopupBehaviour>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->phase(), BasePopup::Phase::Shown);
    auto* list = popup->gameObject()->GetComponentInChildren<DebugTransactions>();
    ASSERT_NE(list, nullptr);
    // There is no online manager in this scene, so the list is still waiting, which is the state
    // in which closing has to work.
    EXPECT_TRUE(list->loading().IsRunning());
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines())
        EXPECT_EQ(line.text.find("is required"), std::string::npos) << line.text;

    // The popup is destroyed on closing, after which the raw pointer must not be used. The handle
    // can still be asked whether its object exists.
    const Engine::Handle<TransactionsStatusPopupBehaviour> open(popup);
    popup->closeButton->onClick.Invoke();
    loop->RunFor(0.5);
    EXPECT_FALSE(open.exists());
}

} // namespace
