/*
 * Builds the payout list under a given panel: a viewport that scrolls, a holder for the rows
 * inside it, and a label for the empty list. The DebugTransactions component comes last, because
 * it is handed all of these, and it is what the caller gets back.
 */
#include "payout/transactions_list_layout.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "payout/debug_transactions.h"
#include "payout/payout_transaction.h"
#include "ui/localized_text.h"

using namespace Engine;

DebugTransactions* BuildTransactionsList(RectTransform* i_panel, float i_top)
{
    GameObject* panel = i_panel->gameObject();
    auto* viewportRect = Layout::Element("TransactionsList", panel);
    // Splits the width left over by a row into equal margins: a panel 1000 wide with rows of 900
    // would get 50 on each side. It reads sizeDelta.x as the panel's width, so the panel needs a
    // fixed width, not stretched anchors.
    const float side = (i_panel->sizeDelta.x - PayoutTransaction::rowWidth) / 2;
    viewportRect->Stretch(side, i_top, side, 70);
    GameObject* viewport = viewportRect->gameObject();
    viewport->AddComponent<Image>()->color = Color::Clear(); // presses on empty space still scroll
    auto* scroll = viewport->AddComponent<ScrollList>();
    auto* content = Layout::Element("TransactionsHolder", viewport);
    content->Place({0, 0}, {0, 0}, {PayoutTransaction::rowWidth, 0});
    content->pivot = {0, 0};
    scroll->content = content;

    auto* emptyRect = Layout::Element("NoPayoutsYet", panel);
    emptyRect->Place({0.5f, 0.5f}, {0, 0}, {760, 100});
    auto* empty = emptyRect->gameObject()->AddComponent<Label>();
    empty->font = Assets::kDefaultFont;
    empty->fontSize = 48;
    empty->color = Color::FromBytes(170, 160, 200);
    empty->overflow = Label::Overflow::Shrink;
    empty->text = "No payouts yet";
    Localize(empty, "payout.no_payouts");
    // The label is a child of the panel, not of the viewport, so it does not scroll with the rows.
    // It starts hidden and is reached later through noPayoutsYetRef.
    emptyRect->gameObject()->SetActive(false);

    auto* list = viewport->AddComponent<DebugTransactions>();
    list->transactionsHolder = content;
    // This passes the function that builds a row, not a row; none exists yet.
    list->transactionTemplate = PayoutTransaction::Build;
    list->scrollbar = scroll;
    list->noPayoutsYetRef = emptyRect->gameObject();
    return list;
}
