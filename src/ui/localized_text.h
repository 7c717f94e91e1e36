#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <string>

namespace Engine { class Label; }

// A label whose text comes from the localization sheet by id; it follows the language while enabled.
class LocalizedText : public Engine::Component
{
public:
    std::string textId = "[Localized Text]";
    bool isUppercase = false;
    // An id the sheet may not hold: without its row the label keeps what it shows, and nothing is logged.
    bool optional = false;

    void Refresh();
    Engine::Label* label() const { return target; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend LocalizedText* LocalizeByText(Engine::Label*, const std::string&);
    Engine::Label* target = nullptr;
    // For an optional id: the English words it stands for and the text last written. Code that puts
    // other words on the label afterwards keeps them.
    std::string english;
    std::string written;
};

// Puts a LocalizedText with i_textId on the label's object; the label shrinks to fit longer translations.
LocalizedText* Localize(Engine::Label* i_label, std::string i_textId);

// For texts keyed by their English words (i_prefix + the label's text): translated where the sheet holds
// that row, left as they are elsewhere. Reuses the label's LocalizedText when it has one.
LocalizedText* LocalizeByText(Engine::Label* i_label, const std::string& i_prefix);

// Shows the name of the current language.
class CurrentLanguageText : public Engine::Component
{
public:
    static std::string DisplayNameOf(const std::string& i_languageCode);
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    Engine::Label* target = nullptr;
};

// A language button: shows its language's name and switches to it when pressed. The list shows which one
// is chosen: its name in chosenColor on the full button, the others' buttons muted by otherTint.
class Locale : public Engine::Component
{
public:
    std::string languageName;
    std::string languageCode;
    Engine::Color chosenColor = Engine::Color::FromBytes(255, 214, 80);
    Engine::Color otherTint = Engine::Color(0.62f, 0.62f, 0.75f, 1);

    void SelectLanguage();
    bool isChosen() const;
    void ShowChoice();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    Engine::Label* target = nullptr;
};
