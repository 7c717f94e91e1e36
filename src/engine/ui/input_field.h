#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace Engine {

class Graphic;
class Label;

// One line of text typed by the player: a click focuses it, typed text goes in at the end, Backspace
// removes the last character, Enter (or a press elsewhere) ends the edit. The placeholder shows while
// the text is empty.
class InputField : public Selectable, public TextEntryHandler
{
public:
    Label* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    // In characters (not bytes); 0 is no limit.
    size_t characterLimit = 0;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return value; }
    void SetText(std::string i_text);
    bool isFocused() const { return focused; }

    void OnPointerClick(const PointerEventData& i_data) override;
    void OnFocus() override;
    void OnBlur() override;
    void OnTextInput(const std::string& i_utf8) override;
    void OnKey(UiKey i_key) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Show();

    std::string value;
    bool focused = false;
};

} // namespace Engine
