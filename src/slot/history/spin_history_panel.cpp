/*
 * Builds the spin history panel in code and fills it with one row per spin kept by
 * SpinHistoryStore. Build creates the fixed parts once and leaves the panel inactive; Open
 * subscribes to the store's SpinAdded event and calls Refresh, and Close unsubscribes. Refresh
 * throws all rows away and makes them again through AddRow, so a row holds no state worth keeping.
 * The static text and symbol functions turn a record into what a row shows, and they cope with
 * records whose machine, stops or strips do not fit.
 */
#include "slot/history/spin_history_panel.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "slot/controls/slot_labels.h"
#include "slot/history/spin_history_store.h"
#include "slot/math/machine_definition.h"
#include "ui/localized_text.h"
#include "ui/money_text.h"

#include <cstdio>

namespace Vantor {

namespace {

using namespace Engine;

// The frame's 980 less the list's margin of 60 on either side.
constexpr float kRowWidth = 860;
const Color kGold = Color::FromBytes(255, 214, 80);
const Color kLavender = Color::FromBytes(235, 225, 255);
const Color kMuted = Color::FromBytes(170, 160, 200);

// Returns the new object and hands its RectTransform back through o_rect, overwriting what was
// there. Build passes the same variable each time, so a Place or Stretch after the call applies to
// the element made last.
GameObject* RectObject(Scene& i_scene, const std::string& i_name, GameObject* i_parent,
                       RectTransform** o_rect)
{
    *o_rect = Layout::Element(i_scene, i_name, i_parent);
    return (*o_rect)->gameObject();
}

// Anchored and pivoted at the parent's top-left: rows and their texts are laid out from there.
RectTransform* TopLeft(GameObject* i_object, Vec2 i_position, Vec2 i_size)
{
    // The object must already have a RectTransform, as those made by Layout::Element do; the
    // result is not checked for null.
    auto* rect = i_object->GetComponent<RectTransform>();
    rect->Place({0, 0}, i_position, i_size);
    rect->pivot = {0, 0};
    return rect;
}

Label* Text(GameObject* i_object, float i_size, Color i_color, HorizontalAlign i_align, bool i_bold)
{
    return Layout::AddText(i_object, {.fontSize = i_size,
                                      .color = i_color,
                                      .font = i_bold ? Assets::kDefaultBoldFont : Assets::kDefaultFont,
                                      .alignment = i_align,
                                      .wrap = false});
}

std::string DollarText(double i_dollars)
{
    char text[32];
    // snprintf is given the buffer's size, so a very long amount is cut at 31 characters instead
    // of running past the end. An amount of 2.5 gives "2.50".
    std::snprintf(text, sizeof text, "%.2f", i_dollars);
    return text;
}

} // namespace

SpinHistoryPanel* SpinHistoryPanel::Build(Engine::Scene& i_scene, Engine::GameObject* i_canvasRoot)
{
    Runtime& runtime = Runtime::Get();
    runtime.BeginConstruction();
    RectTransform* rect = nullptr;
    GameObject* root = RectObject(i_scene, objectName, i_canvasRoot, &rect);
    rect->Stretch();
    auto* panel = root->AddComponent<SpinHistoryPanel>();
    // The overlay dims the game and takes every press, so nothing under the panel can be touched; it
    // reaches past the safe area, over the banner's band too, as the popups' overlays do.
    RectObject(i_scene, "SpinHistoryOverlay", root, &rect);
    rect->Stretch();
    rect->coversCanvas = true;
    rect->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.72f);

    GameObject* frame = RectObject(i_scene, "SpinHistoryFrame", root, &rect);
    rect->Place({0.5f, 0.5f}, {0, 30}, {980, 1560});
    Layout::AddSliced(frame, "art/ui/panel", 48)->borderScale = 1.0f;

    // The object is created inside the call, so rect already points at the title when it is placed
    // below. Moving that Place past the next RectObject call would move the count label instead.
    Label* title =
        Text(RectObject(i_scene, "SpinHistoryTitle", frame, &rect), 76, kGold, HorizontalAlign::Center, true);
    title->text = "SPIN HISTORY";
    Localize(title, "history.title");
    rect->Place({0.5f, 0.0f}, {0, 100}, {600, 110});
    panel->countLabel = Text(RectObject(i_scene, "SpinHistoryCount", frame, &rect), 40, kLavender,
                             HorizontalAlign::Center, false);
    rect->Place({0.5f, 0.0f}, {0, 185}, {800, 60});

    GameObject* close = RectObject(i_scene, closeButtonName, frame, &rect);
    rect->Place({1.0f, 0.0f}, {-78, 84}, {112, 126});
    close->AddComponent<Image>()->sprite = Sprite::Named("art/ui/close");
    // The lambda keeps the raw panel pointer. The button is a descendant of the panel's own
    // object.
    close->AddComponent<Button>()->onClick.AddListener([panel] { panel->Close(); });

    GameObject* viewport = RectObject(i_scene, "SpinHistoryList", frame, &rect);
    rect->Stretch(60, 240, 60, 60);
    viewport->AddComponent<Image>()->color = Color::Clear(); // presses on empty space still scroll
    panel->list = viewport->AddComponent<ScrollList>();
    GameObject* content = RectObject(i_scene, "SpinHistoryRows", viewport, &rect);
    // The height starts at 0 and is set by Refresh, which knows the number of rows.
    panel->content = TopLeft(content, {0, 0}, {kRowWidth, 0});
    panel->list->content = panel->content;

    panel->emptyLabel = Text(RectObject(i_scene, "SpinHistoryEmpty", frame, &rect), 48, kMuted,
                             HorizontalAlign::Center, false);
    rect->Place({0.5f, 0.5f}, {0, 0}, {800, 100});
    panel->emptyLabel->text = "No spins yet";
    Localize(panel->emptyLabel, "history.empty");

    // Deactivated last, when the whole tree stands and the panel's fields are set; Open activates
    // it.
    root->SetActive(false);
    runtime.EndConstruction();
    return panel;
}

void SpinHistoryPanel::Open()
{
    // A listener of 0 means not subscribed. The test keeps a second Open from subscribing twice,
    // which would rebuild the rows twice for each spin and leave one subscription that Close could
    // not remove.
    if (!listener)
        listener = SpinHistoryStore::Shared().SpinAdded.AddListener([this](const SpinRecord&) { Refresh(); });
    gameObject()->SetActive(true);
    Refresh();
    // Scrolled after Refresh, because the content's height is only right once the rows are
    // counted. A refresh caused by a new spin does not come through here, so it does not reset the
    // position.
    if (list) list->SetVerticalNormalizedPosition(1);
}

void SpinHistoryPanel::Close()
{
    // A closed panel must not go on rebuilding its rows with every spin. Open reads the whole
    // history again, so spins added in between are not missed.
    if (listener) SpinHistoryStore::Shared().SpinAdded.RemoveListener(listener);
    listener = 0;
    gameObject()->SetActive(false);
}

bool SpinHistoryPanel::isOpen() const
{
    return gameObject()->activeSelf();
}

void SpinHistoryPanel::OnDestroy()
{
    // The panel can be destroyed while open. The store is a static that outlives it, and its event
    // would otherwise call a lambda holding a dangling this.
    if (listener) SpinHistoryStore::Shared().SpinAdded.RemoveListener(listener);
    listener = 0;
}

std::string SpinHistoryPanel::MachineText(const SpinRecord& i_record)
{
    // A record can name a machine that has no definition; its raw key is shown then.
    const MachineDefinition* machine = MachineDefinition::ByKey(i_record.machine);
    return machine ? machine->title : "machine " + i_record.machine;
}

std::string SpinHistoryPanel::BetText(const SpinRecord& i_record)
{
    const std::string lines = i_record.lines.size() == 1
                                  ? MoneyText::Say("history.line_one", "1 line")
                                  : MoneyText::Say("history.lines", "%1 lines", std::to_string(i_record.lines.size()));
    // A free spin shows its label in place of the bet amount, while the number of lines is given
    // either way.
    if (i_record.freeSpin) return MoneyText::Say("history.free_spin", "FREE SPIN") + " \u00b7 " + lines;
    return MoneyText::Say("machine.bet", "BET") + " " + SlotLabels::Grouped(i_record.bet) + " \u00b7 " + lines;
}

std::string SpinHistoryPanel::StopsText(const SpinRecord& i_record)
{
    std::string text = MoneyText::Say("history.stops", "stops");
    for (int stop : i_record.stops)
        text += " " + std::to_string(stop);
    return text;
}

std::vector<std::vector<int>> SpinHistoryPanel::WindowSymbols(const SpinRecord& i_record)
{
    const MachineDefinition* machine = MachineDefinition::ByKey(i_record.machine);
    // Without a definition the window is taken to be three rows high, so the strips can still be
    // read.
    const int rowsPerReel = machine ? machine->rowsPerReel : 3;
    std::vector<std::vector<int>> window;
    for (std::size_t reel = 0; reel < i_record.strips.size(); ++reel) {
        const std::vector<int>& strip = i_record.strips[reel];
        // Each column starts as all -1 and is added even when the reel cannot be read, so that a
        // column's index stays the reel's index.
        std::vector<int>& column = window.emplace_back(static_cast<std::size_t>(rowsPerReel), -1);
        // There may be fewer stops than strips; a missing one becomes -1 and fails the check
        // below.
        const int stop = reel < i_record.stops.size() ? i_record.stops[reel] : -1;
        if (strip.empty() || stop < 0 || static_cast<std::size_t>(stop) >= strip.size()) continue;
        // The strip is a ring and the stop is its top visible row. With 20 symbols, stop 19 and
        // three rows, the cells read positions 19, 0 and 1.
        for (int row = 0; row < rowsPerReel; ++row)
            column[static_cast<std::size_t>(row)] = strip[(static_cast<std::size_t>(stop) + row) % strip.size()];
    }
    // The boost's wilds stood in their cells: the window shows what was paid.
    for (const PlacedSymbol& cell : i_record.wilds)
        if (cell.reel >= 0 && static_cast<std::size_t>(cell.reel) < window.size() && cell.row >= 0 &&
            cell.row < rowsPerReel &&
            window[static_cast<std::size_t>(cell.reel)][static_cast<std::size_t>(cell.row)] >= 0)
            window[static_cast<std::size_t>(cell.reel)][static_cast<std::size_t>(cell.row)] = cell.symbol;
    return window;
}

std::string SpinHistoryPanel::SymbolSprite(const SpinRecord& i_record, int i_symbol)
{
    const MachineDefinition* machine = MachineDefinition::ByKey(i_record.machine);
    // Catches the -1 of an unreadable cell as well as ids past the machine's symbols, before the
    // id is used as an index.
    if (!machine || i_symbol < 0 || i_symbol >= machine->SymbolCount()) return {};
    // Main machines each have a folder named by their key, while all the others share one.
    const std::string folder = machine->isMainController ? "art/symbols/machine" + machine->key : "art/symbols/bonus";
    return folder + "/" + machine->iconNames[static_cast<std::size_t>(i_symbol)];
}

std::string SpinHistoryPanel::PaidText(const SpinRecord& i_record)
{
    std::string text;
    // Puts " + " between parts but not before the first. In English, 1500 coins and 2 free spins
    // give "WIN 1 500 + 2 FREE SPINS".
    const auto add = [&text](const std::string& i_part) { text += (text.empty() ? "" : " + ") + i_part; };
    if (i_record.paid.coins > 0) add(MoneyText::Say("machine.win", "WIN") + " " + SlotLabels::Grouped(i_record.paid.coins));
    if (i_record.paid.dollars > 0) add("$" + DollarText(i_record.paid.dollars));
    if (i_record.paid.freeSpins > 0)
        add(std::to_string(i_record.paid.freeSpins) + " " +
            (i_record.paid.freeSpins == 1 ? MoneyText::Say("history.free_spin", "FREE SPIN")
                                          : MoneyText::Say("machine.free_spins", "FREE SPINS")));
    if (i_record.paid.jackPot != JackPotType::None)
        add(std::string(JackPotTypeName(i_record.paid.jackPot)) + " JACKPOT");
    return text.empty() ? MoneyText::Say("history.no_win", "no win") : text;
}

void SpinHistoryPanel::Refresh()
{
    if (!content) return;
    // Counting down keeps the remaining indices valid whether or not Destroy detaches a child at
    // once.
    for (size_t child = content->gameObject()->childCount(); child-- > 0;)
        Engine::Destroy(content->gameObject()->GetChild(child));
    const auto& spins = SpinHistoryStore::Shared().history().spins();
    rows = 0;
    Runtime::Get().BeginConstruction();
    // Newest first; the number counts the kept spins from the oldest.
    for (size_t i = spins.size(); i-- > 0;)
        AddRow(rows++, static_cast<int>(i + 1), spins[i]);
    Runtime::Get().EndConstruction();
    // Must match the step AddRow uses to place rows, or the list would scroll too short or too
    // far. Three rows of 284 make 852.
    content->sizeDelta = {kRowWidth, static_cast<float>(rows) * rowHeight};
    if (emptyLabel) emptyLabel->gameObject()->SetActive(rows == 0);
    if (countLabel)
        countLabel->text = rows == 0   ? ""
                           : rows == 1 ? MoneyText::Say("history.count_one", "the last spin")
                                       : MoneyText::Say("history.count", "the last %1 spins, newest first",
                                                        std::to_string(rows));
}

void SpinHistoryPanel::AddRow(int i_index, int i_number, const SpinRecord& i_record)
{
    GameObject* row =
        Layout::Element("SpinHistoryRow" + std::to_string(i_number), content->gameObject())->gameObject();
    // The plate is 14 shorter than the step between rows, which leaves the gap between them.
    TopLeft(row, {0, static_cast<float>(i_index) * rowHeight}, {kRowWidth, rowHeight - 14});
    Image* plate = Layout::AddSliced(row, "art/ui/panel_dark", 48);
    plate->borderScale = 0.5f;
    plate->raycastTarget = false; // presses fall through to the list, which scrolls

    // Coordinates are relative to the row's top-left corner. The label is returned so that the
    // caller can set its text in the same statement.
    const auto text = [row](const char* i_name, Vec2 i_at, Vec2 i_size, float i_font, Color i_color,
                            HorizontalAlign i_align, bool i_bold) {
        GameObject* object = Layout::Element(i_name, row)->gameObject();
        TopLeft(object, i_at, i_size);
        return Text(object, i_font, i_color, i_align, i_bold);
    };
    const bool won = PaidText(i_record) != "no win";
    text("Machine", {34, 16}, {420, 66}, 44, Color::White(), HorizontalAlign::Left, true)->text =
        "#" + std::to_string(i_number) + "  " + MachineText(i_record);
    text("Bet", {440, 16}, {386, 66}, 40, kLavender, HorizontalAlign::Right, false)->text = BetText(i_record);
    // The window as the reels showed it, each symbol small on a dark cell.
    const auto window = WindowSymbols(i_record);
    // A cell takes a step of 58. Three rows end at 92 + 2 * 58 + 54 = 262, inside the plate's 270,
    // and five reels end at 34 + 4 * 58 + 54 = 320, short of the paid text at 360.
    constexpr float kCell = 54, kGap = 4, kTop = 92;
    for (std::size_t reel = 0; reel < window.size(); ++reel)
        for (std::size_t cellRow = 0; cellRow < window[reel].size(); ++cellRow) {
            GameObject* cell =
                Layout::Element("Symbol" + std::to_string(reel) + "_" + std::to_string(cellRow), row)->gameObject();
            TopLeft(cell, {34 + static_cast<float>(reel) * (kCell + kGap), kTop + static_cast<float>(cellRow) * (kCell + kGap)},
                    {kCell, kCell});
            Image* back = cell->AddComponent<Image>();
            back->color = Color(0, 0, 0, 0.35f);
            back->raycastTarget = false;
            const std::string sprite = SymbolSprite(i_record, window[reel][cellRow]);
            // A symbol that cannot be shown leaves its dark cell empty, so the grid keeps its
            // shape.
            if (sprite.empty()) continue;
            GameObject* icon = Layout::Element("Icon", cell)->gameObject();
            icon->GetComponent<RectTransform>()->Stretch(2, 2, 2, 2);
            Image* picture = icon->AddComponent<Image>();
            picture->sprite = Sprite::Named(sprite.c_str());
            picture->preserveAspect = true;
            picture->raycastTarget = false;
        }
    // Its right edge, 360 + 466 = 826, lines up with the bet's 440 + 386 and leaves the same
    // margin of 34 as on the left.
    text("Paid", {360, 88}, {466, 170}, 40, won ? kGold : kMuted, HorizontalAlign::Right, won)->text =
        PaidText(i_record);
}

} // namespace Vantor
