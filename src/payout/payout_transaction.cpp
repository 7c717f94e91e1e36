/*
 * Builds one row of the payout list in code and writes its texts. Build makes the plate and three
 * labels and stores the labels on the component; SetData fills them later and skips a label that
 * is not set. The amount and status texts come from static helpers that still give a result
 * without an online or localization manager.
 */
#include "payout/payout_transaction.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "payout/payout_texts.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"

namespace {

using namespace Engine;

// Anchored and pivoted at the row's top-left: the row's texts are laid out from there.
Label* RowText(const char* i_name, GameObject* i_row, Vec2 i_at, Vec2 i_size, float i_fontSize, Color i_color,
               HorizontalAlign i_align, bool i_bold)
{
    RectTransform* rect = Layout::Element(i_name, i_row, {0, 0}, i_at, i_size);
    rect->pivot = {0, 0};
    return Layout::AddText(rect->gameObject(),
                           {.fontSize = i_fontSize,
                            .color = i_color,
                            .font = i_bold ? Assets::kDefaultBoldFont : Assets::kDefaultFont,
                            .alignment = i_align,
                            .wrap = false});
}

} // namespace

PayoutTransaction* PayoutTransaction::Build(GameObject* i_parent)
{
    GameObject* row = GameObject::Create("PayoutTransaction", i_parent);
    auto* rect = row->AddComponent<RectTransform>();
    // The plate is 150 - 14 = 136 high, which leaves a gap of 14 when rows are set rowHeight
    // apart.
    rect->Place({0, 0}, {0, 0}, {rowWidth, rowHeight - 14});
    rect->pivot = {0, 0};
    auto* plate = row->AddComponent<Image>();
    plate->sprite = Sprite::Named("art/ui/panel_dark");
    plate->type = Image::Type::Sliced;
    plate->border = {48, 48, 48, 48};
    plate->borderScale = 0.5f;
    plate->raycastTarget = false; // presses fall through to the list, which scrolls
    auto* transaction = row->AddComponent<PayoutTransaction>();
    // The texts keep 34 from both sides of the 800 wide row: the date ends at 380 + 386 = 766, and
    // so does the status at 34 + 732. The amount's box runs to 394 and overlaps the date's by 14,
    // but they are aligned to opposite sides, so only long texts can meet.
    transaction->amount = RowText("Amount", row, {34, 14}, {360, 64}, 48, Color::FromBytes(255, 214, 80),
                                  HorizontalAlign::Left, true);
    transaction->createdAt = RowText("CreatedAt", row, {380, 18}, {386, 56}, 34,
                                     Color::FromBytes(170, 160, 200), HorizontalAlign::Right, false);
    transaction->status = RowText("Status", row, {34, 80}, {732, 48}, 36, Color::FromBytes(235, 225, 255),
                                  HorizontalAlign::Left, false);
    return transaction;
}

void PayoutTransaction::SetData(float i_amount, const std::string& i_createdAt, const std::string& i_status)
{
    if (amount) amount->text = AmountText(i_amount);
    if (createdAt) createdAt->text = i_createdAt;
    if (status) status->text = StatusText(i_status);
}

std::string PayoutTransaction::AmountText(float i_amount)
{
    const std::string symbol =
        OnlineManager::exists() ? OnlineManager::instance()->CurrencySymbol().value_or("") : "";
    return MoneyText::Cash(i_amount, symbol);
}

std::string PayoutTransaction::StatusText(const std::string& i_status)
{
    // The service's own words for its states; a word the sheet does not know is shown as it came.
    const std::string id = "payout.status." + i_status;
    const LocalizationManager* localization = LocalizationManager::exists() ? LocalizationManager::instance() : nullptr;
    // The empty status is tested first, as its id would be a bare prefix. "completed" is looked up
    // as "payout.status.completed"; without a localization manager the word itself is shown.
    const std::string shown = i_status.empty() ? PayoutText("payout.status_unknown", "unknown")
                              : localization && localization->Has(id) ? PayoutText(id, i_status)
                                                                      : i_status;
    return PayoutText("payout.status", "Status") + " - " + shown;
}
