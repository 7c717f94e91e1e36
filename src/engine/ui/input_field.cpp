/*
 * Keeps the typed text as UTF-8 and mirrors it into a label and a placeholder. Typing and
 * Backspace both go through SetText, which filters, limits, stores and announces the value. Focus
 * is requested from the event system, which answers through OnFocus and OnBlur, where the focused
 * flag changes.
 */
#include "engine/ui/input_field.h"

#include "engine/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"

#include <cmath>

namespace Engine {

namespace {

size_t CodePoints(const std::string& i_text)
{
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter counts
    // as one.
    for (unsigned char c : i_text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Control characters (and broken UTF-8 lead bytes) are dropped: typed text is data, not commands.
std::string Printable(const std::string& i_utf8)
{
    std::string kept;
    for (size_t i = 0; i < i_utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(i_utf8[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > i_utf8.size()) {
            ++i;
            continue;
        }
        bool whole = true;
        for (size_t k = 1; k < length; ++k)
            whole = whole && (static_cast<unsigned char>(i_utf8[i + k]) & 0xC0) == 0x80;
        if (whole && !(length == 1 && (c < 0x20 || c == 0x7F))) kept.append(i_utf8, i, length);
        // After a broken sequence just one byte is skipped, so a valid character right behind it
        // is kept.
        i += whole ? length : 1;
    }
    return kept;
}

} // namespace

void InputField::Awake()
{
    Selectable::Awake();
    Show();
}

void InputField::Update()
{
    Show();
}

void InputField::SetText(std::string i_text)
{
    std::string next = Printable(i_text);
    while (characterLimit > 0 && CodePoints(next) > characterLimit) {
        // Steps back to the lead byte of the last character, since cutting between its bytes would
        // leave broken UTF-8.
        size_t cut = next.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(next[cut]) & 0xC0) == 0x80)
            --cut;
        next.erase(cut);
    }
    // Typing past the limit ends here, with no change event.
    if (next == value) return;
    value = std::move(next);
    Show();
    onValueChanged.Invoke(value);
}

void InputField::OnPointerClick(const PointerEventData&)
{
    if (!IsInteractable()) return;
    if (EventSystem* events = EventSystem::Current()) events->SetFocus(this);
}

void InputField::OnFocus()
{
    focused = true;
    Show();
}

void InputField::OnBlur()
{
    // Ensures that onEndEdit fires once per edit, even if a blur comes twice.
    if (!focused) return;
    focused = false;
    Show();
    onEndEdit.Invoke(value);
}

void InputField::OnTextInput(const std::string& i_utf8)
{
    if (focused && IsInteractable()) SetText(value + i_utf8);
}

void InputField::OnKey(UiKey i_key)
{
    if (!focused) return;
    if (i_key == UiKey::Backspace && !value.empty()) {
        size_t cut = value.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
        SetText(value.substr(0, cut));
    } else if (i_key == UiKey::Enter || i_key == UiKey::Escape) {
        // Clearing the focus calls OnBlur in turn; it is called directly when the event system
        // does not hold this field.
        if (EventSystem* events = EventSystem::Current(); events && events->focused() == this)
            events->SetFocus(nullptr);
        else
            OnBlur();
    }
}

void InputField::Show()
{
    if (placeholder && placeholder->IsAlive()) placeholder->SetEnabled(value.empty() && !focused);
    if (!textComponent || !textComponent->IsAlive()) return;
    // A caret at the end while focused, blinking twice a second on unscaled time.
    const bool caret = focused && std::fmod(Time::unscaledTimeAsDouble(), 1.0) < 0.5;
    // The caret goes into the label alone, so text() and the events do not contain it.
    textComponent->text = caret ? value + "|" : value;
}

} // namespace Engine
