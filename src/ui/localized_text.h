#pragma once

#include "engine/component.h"

#include <string>

namespace Engine { class Label; }

// A label whose text comes from the localization sheet by id; it follows the language while enabled.
class LocalizedText : public Engine::Component
{
public:
    std::string textId = "[Localized Text]";
    bool isUppercase = false;

    void Refresh();
    Engine::Label* label() const { return target; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Label* target = nullptr;
};

// Puts a LocalizedText with i_textId on the label's object; the label shrinks to fit longer translations.
LocalizedText* Localize(Engine::Label* i_label, std::string i_textId);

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

// A language button: shows its language's name and switches to it when pressed.
class Locale : public Engine::Component
{
public:
    std::string languageName;
    std::string languageCode;

    void SelectLanguage();

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Label* target = nullptr;
};
