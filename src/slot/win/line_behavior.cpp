/*
 * Turns the machine's line paths into one object per line and plays each line's win over the reel
 * window. BuildLines resolves the paths to symbol pointers, so the window cells have to exist
 * first; after that the selection event drives Select and DeSelect. LineWinPlay runs a timer per
 * winning symbol and ends in LineWinCancel, the cleanup shared by finished and interrupted plays.
 * Both change playRun, which is how a completion left over from an earlier play is recognised as
 * stale. Drawing, burning and flashing are forwarded to the line's renderer when it has one.
 */
#include "slot/win/line_behavior.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/slot_labels.h"
#include "slot/reels/slot_symbol.h"
#include "slot/slot_controller.h"
#include "slot/tween/tween_sequence.h"
#include "slot/tween/tween_simple.h"
#include "slot/win/pay_line_view.h"
#include "slot/win/win_controller.h"

#include <algorithm>

namespace Vantor {

namespace {

Engine::WorldView CurrentWorldView()
{
    const Engine::Screen* screen = Engine::Screen::Current();
    return screen ? screen->world : Engine::WorldView{};
}

// A null cell, or one without a transform, yields the canvas point of the world origin rather than
// failing.
Engine::Vec2 CellCanvasPoint(const SlotSymbol* i_cell)
{
    const auto* transform = i_cell ? i_cell->GetComponent<Engine::Transform>() : nullptr;
    const Engine::Vec3 p = transform ? transform->position() : Engine::Vec3{};
    return CurrentWorldView().WorldToCanvas({p.x, p.y});
}

} // namespace

// LineBehavior ------------------------------------------------------------------------------------------

void LineBehavior::InitRenderer(const SlotLineRendererTemplate* i_template)
{
    if (!i_template) return;
    sLR = SlotLineRenderer::Instantiate(*i_template, gameObject());
    sLR->Create(linesController, this);
}

void LineBehavior::LineWinPlay(const std::string& i_tag, float i_playTime,
                               std::function<void(const WinData*)> i_completeCallBack)
{
    IsWinTweenComplete = false;
    if (!win || win->symbols.empty()) {
        if (i_completeCallBack) i_completeCallBack(nullptr);
        return;
    }
    // The completion below keeps this number. A cancel or a newer play changes playRun, so the old
    // completion returns without touching the effects or calling its callback.
    const int run = ++playRun;
    // The amount shows while this line's symbols play: the show plays one line at a time, so no two
    // amounts are ever up together.
    ShowWinText(linesController && linesController->winTextTemplate && linesController->showWinText &&
                WonCoins() >= 1);
    Engine::GameObject* self = gameObject();
    ParallelTween group;
    for (SlotSymbol* symbol : win->symbols)
        group.Add([symbol, self, i_tag, i_playTime](std::function<void()> i_next) {
            // A null symbol shows nothing but still gets its timer, so its member of the group
            // finishes like the others.
            if (symbol) symbol->ShowWinObject(i_tag);
            SimpleTween::Value(self, 0, 1, i_playTime)->AddCompleteCallBack(std::move(i_next));
        });
    group.Start([this, run, callback = std::move(i_completeCallBack)] {
        if (run != playRun) return; // cancelled while it played
        IsWinTweenComplete = true;
        // The cleanup removes the symbols' effects but leaves win in place, so the callback can
        // still be given it. That pointer refers to this line's own win and holds only until win
        // is reset or replaced.
        LineWinCancel();
        if (callback) callback(win ? &*win : nullptr);
    });
}

void LineBehavior::LineWinCancel()
{
    ++playRun;
    ShowWinText(false);
    // The play timers were all started on this line's game object, so cancelling by that object
    // reaches them without keeping a list.
    SimpleTween::Cancel(gameObject(), false);
    if (!win) return;
    for (SlotSymbol* symbol : win->symbols)
        if (symbol) symbol->DestroyWinObject();
}

void LineBehavior::LineFlashing(bool i_flashing)
{
    if (sLR) sLR->LineFlashing(i_flashing);
    // Stopping the flashing also takes the amount down; starting it does not bring the amount up,
    // which only LineWinPlay does.
    if (!i_flashing) ShowWinText(false);
}

Engine::Vec2 LineBehavior::WinTextCanvasPoint() const
{
    const auto won = [this](const SlotSymbol* i_cell) {
        return win && std::find(win->symbols.begin(), win->symbols.end(), i_cell) != win->symbols.end();
    };
    // From the middle outward, the right-hand neighbour first.
    const int count = static_cast<int>(rayCasters.size());
    const int middle = count / 2;
    for (int step = 0; step < count; ++step) {
        // Odd steps go below the middle index and even steps above it, one further each time. With
        // five cells the indexes visited are 2, 1, 3, 0, 4.
        const int at = middle + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
        if (at < 0 || at >= count) continue;
        // Entries can be null where the path has no cell on a reel; those are passed over.
        const SlotSymbol* cell = rayCasters[static_cast<size_t>(at)];
        if (cell && !won(cell)) return CellCanvasPoint(cell);
    }
    // Every cell won: under the window, below the middle cell's reel.
    WinController* cells = linesController ? linesController->winController : nullptr;
    const SlotSymbol* middleCell = count > 0 ? rayCasters[static_cast<size_t>(middle)] : nullptr;
    if (!cells || !middleCell) return CellCanvasPoint(middleCell);
    const SlotSymbol* top = cells->Symbol(middleCell->reel, 0);
    const SlotSymbol* second = cells->Symbol(middleCell->reel, 1);
    const SlotSymbol* bottom = cells->Symbol(middleCell->reel, cells->RowCount() - 1);
    if (!top || !second || !bottom) return CellCanvasPoint(middleCell);
    // The distance between two neighbouring rows' centres stands for the cell height, so half of
    // it below the last centre is the window's lower edge.
    const float pitch = CellCanvasPoint(second).y - CellCanvasPoint(top).y;
    const Engine::Vec2 last = CellCanvasPoint(bottom);
    const float plateHalf =
        linesController->winTextTemplate ? linesController->winTextTemplate->size.y / 2 : 0;
    // The plate overlaps that edge by 12 units. With a pitch of 100, a last centre at 500 and a
    // plate 64 high, the edge is at 550 and the plate's centre at 500 + 50 + 32 - 12 = 570, so its
    // top is at 538.
    return {CellCanvasPoint(middleCell).x, last.y + pitch / 2 + plateHalf - 12};
}

// Showing needs linesController and its winTextTemplate to be set, as both are dereferenced here;
// LineWinPlay tests them before it passes true. Hiding needs neither and does nothing if no label
// was ever made.
void LineBehavior::ShowWinText(bool i_show)
{
    if (!i_show) {
        if (Engine::Label* label = winText.get()) label->gameObject()->parent()->SetActive(false);
        return;
    }
    Engine::GameObject* parent = linesController->winTextParent;
    if (!parent || rayCasters.empty()) return;
    const WinTextTemplate& look = *linesController->winTextTemplate;
    // The plate and its label are built on the first win and reused afterwards. The handle refers
    // to the label, so the plate is reached as its parent.
    if (!winText.exists()) {
        Engine::GameObject* plate = Engine::GameObject::Create("WinText" + std::to_string(number), parent);
        plate->AddComponent<Engine::RectTransform>()->Place({0, 0}, {0, 0}, look.size);
        auto* image = plate->AddComponent<Engine::Image>();
        image->sprite = look.plate;
        image->type = Engine::Image::Type::Sliced;
        image->border = {64, 64, 64, 64};
        image->borderScale = 0.25f;
        image->raycastTarget = false;
        Engine::GameObject* textObject = Engine::GameObject::Create("Text", plate);
        textObject->AddComponent<Engine::RectTransform>()->Stretch(8, 4, 8, 4);
        auto* label = textObject->AddComponent<Engine::Label>();
        label->font = Engine::Assets::kDefaultBoldFont;
        label->fontSize = look.fontSize;
        label->color = look.color;
        label->overflow = Engine::Label::Overflow::Shrink;
        winText = label;
    }
    // Placed anew for every win: which cells won changes from spin to spin.
    const Engine::Vec2 at = WinTextCanvasPoint();
    const auto* parentRect = parent->GetComponent<Engine::RectTransform>();
    const Engine::RectF area = parentRect ? parentRect->CanvasRect() : Engine::RectF{};
    Engine::GameObject* plate = winText->gameObject()->parent();
    // Converts the canvas centre into an offset of the plate's corner from the parent's corner.
    // For a point at (640, 570), a parent at (100, 50) and a 180 by 64 plate this gives (450,
    // 488).
    if (auto* rect = plate->GetComponent<Engine::RectTransform>())
        rect->anchoredPosition = {at.x - area.x - look.size.x / 2, at.y - area.y - look.size.y / 2};
    plate->SetActive(true);
    winText->text = SlotLabels::Grouped(WonCoins());
}

void LineBehavior::LineBurn(bool i_burn, float i_burnDelay, std::function<void()> i_callback)
{
    // Without a renderer i_callback is not called, so a caller cannot rely on it for lines built
    // without a template.
    if (sLR) sLR->LineBurn(i_burn, i_burnDelay, std::move(i_callback));
}

void LineBehavior::SetLineVisible(bool i_visible)
{
    if (sLR) sLR->SetLineVisible(i_visible);
}

void LineBehavior::ShowWinSymbolsParticles(bool i_activity)
{
    if (!win) return;
    const SlotController* slot = linesController ? linesController->slot : nullptr;
    const ParticlesTemplate* stars = slot && slot->particlesStars ? &*slot->particlesStars : nullptr;
    for (SlotSymbol* symbol : win->symbols)
        if (symbol) symbol->ShowParticles(i_activity, stars);
}

void LineBehavior::Select(bool i_burn, float i_burnDelay)
{
    // The flag is set before the event goes out, so listeners that read IsSelected see the new
    // state. The event is also sent when the line was already selected.
    IsSelected = true;
    LineBurn(i_burn, i_burnDelay, nullptr);
    ChangeSelectionEvent.Invoke(true);
}

void LineBehavior::DeSelect()
{
    IsSelected = false;
    LineBurn(false, 0, nullptr);
    ChangeSelectionEvent.Invoke(false);
}

// LinesController ---------------------------------------------------------------------------------------

void LinesController::Start()
{
    // The lines must exist before SelectLines walks them. The current count is applied by hand
    // because the listener added afterwards only hears later changes.
    BuildLines();
    if (!slot) return;
    SelectLines(slot->controls.SelectedLinesCount(), burnLinesAtStart);
    selectionListener = slot->controls.ChangeSelectedLinesEvent.AddListener(
        [this](int i_count, bool i_burn) { SelectLines(i_count, i_burn); });
}

void LinesController::OnDestroy()
{
    if (slot && selectionListener) slot->controls.ChangeSelectedLinesEvent.RemoveListener(selectionListener);
}

void LinesController::BuildLines()
{
    // Lines that are already built make a repeated call harmless. If a reference is still absent,
    // Lines stays empty and a later call can build them.
    if (!Lines.empty() || !slot || !slot->machine || !winController) return;
    const MachineDefinition& machine = *slot->machine;
    for (size_t k = 0; k < machine.lines.size(); ++k) {
        Engine::GameObject* object = Engine::GameObject::Create("Line" + std::to_string(k + 1), gameObject());
        auto* line = object->AddComponent<LineBehavior>();
        line->number = static_cast<int>(k) + 1;
        line->line = static_cast<int>(k);
        line->linesController = this;
        line->lineInfoColor = PayLineView::LineColor(static_cast<int>(k));
        const LinePath& path = machine.lines[k];
        for (int reel = 0; reel < machine.nrReels && reel < static_cast<int>(path.size()); ++reel) {
            const int row = path[static_cast<size_t>(reel)];
            // A negative row means the line has no cell on that reel. The null keeps each index
            // equal to its reel: a path of 0, -1, 2 becomes cell, null, cell.
            line->rayCasters.push_back(row >= 0 ? winController->Symbol(reel, row) : nullptr);
        }
        line->InitRenderer(slotLineRendererTemplate ? &*slotLineRendererTemplate : nullptr);
        Lines.push_back(line);
    }
}

void LinesController::SelectLines(int i_count, bool i_burn)
{
    for (LineBehavior* line : Lines) {
        // With a count of 3 and five lines, indexes 0 to 2 are selected, again if they already
        // were, so the burn request reaches them each time. Indexes 3 and 4 are deselected only if
        // they were selected, which spares listeners needless events.
        if (line->line < i_count)
            line->Select(i_burn, burnDelay);
        else if (line->IsSelected)
            line->DeSelect();
    }
}

} // namespace Vantor
