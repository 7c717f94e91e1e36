#include "slot/settings_sub_menu_pay_table.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/math/machine_math.h"
#include "slot/slot_controller.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"

#include <algorithm>
#include <map>

namespace {

using namespace Engine;

const Color kTitleColor = Color::FromBytes(255, 214, 80);
const Color kTextColor = Color::FromBytes(245, 238, 255);
constexpr Vec2 kPanelSize{960, 1560};
constexpr float kFirstRow = 300; // from the panel's top
constexpr float kRowStep = 104;

using Layout::Element;

Label* Text(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            float i_fontSize, Color i_color, const std::string& i_text)
{
    return Layout::Text(i_name, i_parent, i_anchor, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color}, i_text);
}

// The count of leading cells naming i_symbol when every later cell is free; 0 otherwise.
int OfAKind(const Vantor::PayLine& i_line, int i_symbol)
{
    int count = 0;
    while (count < Vantor::PayLine::maxLength && i_line.line[static_cast<size_t>(count)] == i_symbol)
        ++count;
    for (int cell = count; cell < Vantor::PayLine::maxLength; ++cell)
        if (i_line.line[static_cast<size_t>(cell)] != -1) return 0;
    return count;
}

} // namespace

std::vector<PayTablePage::Row> PayTablePage::RowsOf(const std::vector<Vantor::PayLine>& i_payTable,
                                                    int i_skipSymbol)
{
    std::map<int, Row> bySymbol;
    for (const Vantor::PayLine& line : i_payTable) {
        const int symbol = line.line[0];
        if (symbol < 0 || symbol == i_skipSymbol) continue;
        const int count = OfAKind(line, symbol);
        if (count < 3) continue;
        Row& row = bySymbol[symbol];
        row.symbol = symbol;
        int& pay = row.pays[count - 3];
        pay = std::max(pay, line.pay);
    }
    std::vector<Row> rows;
    for (const auto& [symbol, row] : bySymbol)
        rows.push_back(row);
    return rows;
}

void PayTablePage::Open(Canvas* i_canvas)
{
    if (gameObject()->activeSelf() && phase() != Phase::Closed) return;
    Fill();
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    Initialize(i_canvas, {}, true);
}

void PayTablePage::Fill()
{
    if (filled || !rows || !controller || !controller->machineMath()) return; // the reels are not built yet
    filled = true;
    const Vantor::MachineDefinition& machine = *controller->machine;
    float y = 0;
    for (const Row& row : RowsOf(controller->machineMath()->payTableFull(), machine.scatter_id)) {
        GameObject* line =
            Element("Row" + std::to_string(row.symbol), rows, {0.5f, 0.0f}, {0, y}, {820, 96})->gameObject();
        if (row.symbol < machine.SymbolCount()) {
            RectTransform* icon = Element("Icon", line, {0.0f, 0.5f}, {0, 0}, {92, 92});
            auto* image = icon->gameObject()->AddComponent<Image>();
            image->sprite =
                Sprite::Named(artFolder + "/" + machine.iconNames[static_cast<size_t>(row.symbol)]);
            image->preserveAspect = true;
        }
        for (int kind = 2; kind >= 0; --kind) {
            const int pay = row.pays[kind];
            const float x = 125 + static_cast<float>(2 - kind) * 235;
            Text("Pays" + std::to_string(kind + 3), line, {0.0f, 0.5f}, {x, 0}, {210, 72}, 40,
                 pay > 0 ? kTextColor : Color(1, 1, 1, 0.35f),
                 std::to_string(kind + 3) + "x  " + (pay > 0 ? std::to_string(pay) : std::string("-")))
                ->alignment = HorizontalAlign::Left;
        }
        y += kRowStep;
    }
}

PayTablePage* BuildPayTablePage(GameObject* i_parent, const Vantor::SlotController* i_controller,
                                const char* i_artFolder)
{
    auto* root = Layout::Element("PayTablePage", i_parent);
    root->Stretch();
    GameObject* pageObject = root->gameObject();
    pageObject->SetActive(false);

    RectTransform* overlay = Element("Overlay", pageObject, {0.5f, 0.5f}, {}, {});
    overlay->Stretch();
    overlay->coversCanvas = true;
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.6f);
    auto* overlayButton = overlay->gameObject()->AddComponent<Button>();
    overlayButton->pressedColor = Color::White();

    RectTransform* panel = Element("Panel", pageObject, {0.5f, 0.5f}, {0, 0}, kPanelSize);
    auto* panelImage = panel->gameObject()->AddComponent<Image>();
    panelImage->sprite = Sprite::Named("art/ui/panel");
    panelImage->type = Image::Type::Sliced;
    panelImage->border = {64, 64, 64, 64};
    GameObject* body = panel->gameObject();
    Localize(Text("Title", body, {0.5f, 0.0f}, {0, 110}, {700, 110}, 76, kTitleColor, "PAY TABLE"),
             "settings.pay_table");
    Localize(Text("Hint", body, {0.5f, 0.0f}, {0, 205}, {820, 60}, 34, kTextColor,
                  "Line wins from the left, times the line bet"),
             "settings.pay_table_hint");
    RectTransform* close = Element("CloseButton", body, {1.0f, 0.0f}, {-30, 30}, {96, 108});
    close->gameObject()->AddComponent<Image>()->sprite = Sprite::Named("art/ui/close");
    auto* closeButton = close->gameObject()->AddComponent<Button>();
    close->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::CloseClick;
    RectTransform* rows =
        Element("Rows", body, {0.5f, 0.0f}, {0, kFirstRow}, {820, kPanelSize.y - kFirstRow - 80});
    rows->pivot = {0.5f, 0.0f};

    auto* page = pageObject->AddComponent<PayTablePage>();
    page->mainPanel = panel;
    page->overlay = overlayButton;
    page->overlayDismissesPopUp = true;
    page->closeButton = closeButton;
    page->controller = i_controller;
    page->artFolder = i_artFolder;
    page->rows = rows->gameObject();
    return page;
}
