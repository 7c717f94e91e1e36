/*
 * Builds the pay table's object tree in one call, with the window hidden, and connects its parts.
 * The root carries PayTable_System, which holds the list of pages, and PayTablePages, which fills
 * them; the window below holds the overlay, the panel, the pages and the buttons. Here the pages
 * get only their titles and hints. Symbol rows, line grids and amounts follow in
 * PayTablePages::Refresh, called through the onShow hook set at the end. Pages enter the list in a
 * fixed order: pays, lines, features, the bonus reel if there is one, return.
 */
#include "slot/paytable/pay_table_layout.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/paytable/pay_table_pages.h"
#include "slot/paytable/pay_table_system.h"
#include "slot/slot_controller.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"

#include <string>

namespace Vantor {

namespace {

using namespace Engine;
using Layout::Element;

const Color kWindowGold = Color::FromBytes(255, 214, 80);
const Color kWindowText = Color::FromBytes(245, 238, 255);
constexpr Vec2 kWindowPanelSize{960, 1560};

Label* PageTitle(GameObject* i_page, const char* i_id, const char* i_english)
{
    Label* title = Layout::Text("Title", i_page, {0.5f, 0.0f}, {0, 110}, {720, 110},
                                {.fontSize = 72, .color = kWindowGold}, i_english);
    Localize(title, i_id);
    return title;
}

// The label starts without text. A caller either passes it to Say, when the hint has arguments
// that are filled in later, or sets a fixed text and localizes it.
Label* PageHint(GameObject* i_page)
{
    return Layout::Text("Hint", i_page, {0.5f, 0.0f}, {0, 200}, {840, 84}, {.fontSize = 32, .color = kWindowText});
}

GameObject* EmptyPage(const std::string& i_name, GameObject* i_panel)
{
    RectTransform* page = Element(i_name, i_panel);
    page->Stretch();
    // Pages start inactive. PayTablePages::Update starts the slow return count as soon as the
    // return page is active in the hierarchy, so a page left active here would bring that count
    // forward to the first showing.
    page->gameObject()->SetActive(false);
    return page->gameObject();
}

Button* PagingButton(const char* i_name, GameObject* i_panel, float i_x, const char* i_id, const char* i_caption)
{
    // Anchored to the middle of the panel's bottom edge, so i_x is the distance from the centre;
    // opposite values place the two paging buttons evenly around the page number.
    Button* button = Layout::ButtonAt(i_name, i_panel, {0.5f, 1.0f}, {i_x, -100}, {200, 96},
                                      {"art/ui/button_small", nullptr, nullptr});
    Localize(Layout::Text("Caption", button->gameObject(), {0.5f, 0.5f}, {0, -4}, {160, 70},
                          {.fontSize = 44, .color = Color::White()}, i_caption),
             i_id);
    button->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::NeutralClick;
    return button;
}

} // namespace

PayTable_System* BuildPayTable(GameObject* i_popups, const SlotController* i_controller, const char* i_artFolder,
                               const SlotController* i_bonus, const char* i_bonusArtFolder)
{
    RectTransform* root = Element("PayTable", i_popups);
    root->Stretch();
    GameObject* system = root->gameObject();

    // The first child: what ShowPayTable shows.
    RectTransform* windowRect = Element("PayTableWindow", system);
    windowRect->Stretch();
    GameObject* window = windowRect->gameObject();
    window->SetActive(false);
    RectTransform* overlay = Element("Overlay", window, {0.5f, 0.5f}, {}, {});
    overlay->Stretch();
    overlay->coversCanvas = true;
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.6f);
    auto* overlayButton = overlay->gameObject()->AddComponent<Button>();
    overlayButton->pressedColor = Color::White();

    RectTransform* panel = Layout::Panel("Panel", window, {0.5f, 0.5f}, {0, 0}, kWindowPanelSize, "art/ui/panel", 64);
    GameObject* body = panel->gameObject();

    auto* pages = system->AddComponent<PayTable_System>();
    auto* content = system->AddComponent<PayTablePages>();
    content->controller = i_controller;
    content->artFolder = i_artFolder;

    content->symbolsPage = EmptyPage("PaysPage", body);
    PageTitle(content->symbolsPage, "settings.pay_table", "PAY TABLE");
    // "{bet}" is a placeholder that WriteAmounts replaces with the current total bet, so the hint
    // follows the bet.
    content->Say(PageHint(content->symbolsPage), "paytable.pays_hint", "Coins per line at BET %1, counted from the left",
                 {"{bet}"});
    pages->pages.push_back(content->symbolsPage);

    // The controller and its machine must be set before this call, because the number of line
    // pages is fixed here. Refresh, in contrast, can wait for the machine's maths.
    const MachineDefinition& machine = *i_controller->machine;
    // Must choose the lines in the same way as PayTablePages::BuildLines, which puts its grids on
    // the pages made here. AllPossibleLines takes one row count per reel: 5 reels of 3 rows give
    // {3, 3, 3, 3, 3}.
    const size_t lineCount =
        machine.createAllPossibleLines ? AllPossibleLines(std::vector<int>(static_cast<size_t>(machine.nrReels),
                                                                           machine.rowsPerReel)).size()
                                       : machine.lines.size();
    // Makes a page for each started group of linesPerPage lines: one line more than a full page
    // adds a second page, and no lines make no page. The names count from 1.
    for (size_t first = 0; first < lineCount; first += PayTablePages::linesPerPage) {
        GameObject* page = EmptyPage("LinesPage" + std::to_string(first / PayTablePages::linesPerPage + 1), body);
        PageTitle(page, "paytable.lines_title", "PAY LINES");
        content->Say(PageHint(page), "paytable.lines_hint", "%1 lines, each pays its best win from the left",
                     {std::to_string(lineCount)});
        // BuildLines finds a page by its index in linesPages, while the paging list also holds the
        // other pages, so each lines page goes into both.
        content->linesPages.push_back(page);
        pages->pages.push_back(page);
    }

    content->featuresPage = EmptyPage("FeaturesPage", body);
    PageTitle(content->featuresPage, "machine.free_spins", "FREE SPINS");
    Label* featuresHint = PageHint(content->featuresPage);
    featuresHint->text = "Scatters pay anywhere on the reels";
    Localize(featuresHint, "paytable.features_hint");
    pages->pages.push_back(content->featuresPage);

    // Without a bonus machine, bonusPage is not set here and the list goes straight from the
    // features to the return.
    if (i_bonus) {
        content->bonus = i_bonus;
        // The folder is null by default, and a std::string must not be made from a null pointer.
        content->bonusArtFolder = i_bonusArtFolder ? i_bonusArtFolder : "";
        content->bonusPage = EmptyPage("BonusPage", body);
        PageTitle(content->bonusPage, "machine.bonus_reel", "BONUS REEL");
        Label* bonusHint = PageHint(content->bonusPage);
        bonusHint->text = "Every free-spin series that runs out earns a spin; it costs nothing";
        Localize(bonusHint, "paytable.bonus_hint");
        pages->pages.push_back(content->bonusPage);
    }

    content->returnPage = EmptyPage("ReturnPage", body);
    PageTitle(content->returnPage, "paytable.return_title", "RETURN TO PLAYER");
    pages->pages.push_back(content->returnPage);

    RectTransform* close = Element("CloseButton", body, {1.0f, 0.0f}, {-30, 30}, {96, 108});
    close->gameObject()->AddComponent<Image>()->sprite = Sprite::Named("art/ui/close");
    auto* closeButton = close->gameObject()->AddComponent<Button>();
    close->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::CloseClick;

    Button* previous = PagingButton("PrevPageButton", body, -300, "paytable.prev_page", "\u25C0");
    Button* next = PagingButton("NextPageButton", body, 300, "paytable.next_page", "\u25B6");
    pages->pageNumber = Layout::Text("PageNumber", body, {0.5f, 1.0f}, {0, -100}, {240, 70},
                                     {.fontSize = 40, .color = kWindowText});
    // The callbacks keep a plain pointer to the component. That holds because the buttons hang
    // below the same root object that carries it.
    previous->onClick.AddListener([pages] { pages->PrevPage(); });
    next->onClick.AddListener([pages] { pages->NextPage(); });

    auto* popup = window->AddComponent<PayTableWindow>();
    popup->mainPanel = panel;
    popup->overlay = overlayButton;
    popup->overlayDismissesPopUp = true;
    popup->closeButton = closeButton;
    popup->hideOnClose = true;

    pages->canvas = i_popups->GetComponent<Canvas>();
    // The first run that finds the machine's maths ready builds the contents; each later run
    // rewrites the amounts for the bet and language of that moment.
    pages->onShow = [content] { content->Refresh(); };
    return pages;
}

} // namespace Vantor
