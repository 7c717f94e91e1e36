/*
 * Keeps labels in step with the player's language. The components register with
 * LocalizationManager's static delegates when enabled and leave them when disabled, and each
 * notification makes them read the manager again and rewrite their label. A press on a Locale
 * button closes the circle: it changes the locale, and the resulting notification updates the
 * texts and the buttons alike. Localize and LocalizeByText attach the translating component from
 * code.
 */
#include "ui/localized_text.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/localization_manager.h"

#include <algorithm>
#include <cctype>

namespace {
// Upper case for ASCII and the two-byte Latin-1, Greek and Cyrillic letters the font draws.
std::string ToUpper(const std::string& i_text)
{
    // Edits a copy in place: each mapping turns two bytes into two bytes, so the length and the
    // later positions never shift.
    std::string out = i_text;
    for (size_t i = 0; i < out.size(); ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x80) {
            out[i] = static_cast<char>(std::toupper(byte));
            continue;
        }
        // A lead byte with nothing after it is kept as it is.
        if (i + 1 >= out.size()) break;
        auto next = static_cast<unsigned char>(out[i + 1]);
        // The capitals lie 0x20 lower under the same lead byte: é is C3 A9 and becomes C3 89, É.
        if (byte == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) // à..þ except ÷
            out[i + 1] = static_cast<char>(next - 0x20);
        else if (byte == 0xD0 && next >= 0xB0 && next <= 0xBF) // а..п
            out[i + 1] = static_cast<char>(next - 0x20);
        else if (byte == 0xD1 && next >= 0x80 && next <= 0x8F) { // р..я
            // These capitals sit under the previous lead byte, so both bytes change: р is D1 80
            // and becomes D0 A0, Р.
            out[i] = static_cast<char>(0xD0);
            out[i + 1] = static_cast<char>(next + 0x20);
        } else if (byte == 0xCE && next >= 0xB1 && next <= 0xBF) // α..ο
            out[i + 1] = static_cast<char>(next - 0x20);
        else if (byte == 0xCF && next >= 0x80 && next <= 0x89 && next != 0x82) { // π..ω except final ς
            // The same change of lead byte for Greek: π is CF 80 and becomes CE A0, Π.
            out[i] = static_cast<char>(0xCE);
            out[i + 1] = static_cast<char>(next + 0x20);
        }
        // Moves past the second byte, then past further continuation bytes, so longer characters
        // go through unchanged and the next round starts on a new character.
        ++i;
        while (i + 1 < out.size() && (static_cast<unsigned char>(out[i + 1]) & 0xC0) == 0x80) ++i;
    }
    return out;
}
} // namespace

void LocalizedText::Awake() { target = GetComponent<Engine::Label>(); }

void LocalizedText::OnEnable()
{
    LocalizationManager::OnLocalizationLoaded.Register({this, &LocalizedText::Refresh});
    LocalizationManager::OnLanguageChanged.Register({this, &LocalizedText::Refresh});
    // Catches up with a load or a language change that was notified while this was disabled.
    Refresh();
}

void LocalizedText::OnDisable()
{
    // The delegates are static and outlive the component, so each registration from OnEnable needs
    // its match here.
    LocalizationManager::OnLocalizationLoaded.Unregister({this, &LocalizedText::Refresh});
    LocalizationManager::OnLanguageChanged.Unregister({this, &LocalizedText::Refresh});
}

LocalizedText* Localize(Engine::Label* i_label, std::string i_textId)
{
    if (!i_label) return nullptr;
    i_label->overflow = Engine::Label::Overflow::Shrink;
    auto* localized = i_label->gameObject()->AddComponent<LocalizedText>();
    localized->textId = std::move(i_textId);
    // The id is assigned only after the component is added; a Refresh run before that sees the
    // placeholder id and does nothing, so this call is what writes the label.
    localized->Refresh();
    return localized;
}

LocalizedText* LocalizeByText(Engine::Label* i_label, const std::string& i_prefix)
{
    if (!i_label) return nullptr;
    auto* localized = i_label->GetComponent<LocalizedText>();
    if (!localized) localized = i_label->gameObject()->AddComponent<LocalizedText>();
    // The label must still show its English words here, because they become part of the key:
    // prefix "menu." on a label reading "PLAY" looks up "menu.PLAY".
    localized->textId = i_prefix + i_label->text;
    localized->optional = true;
    localized->english = i_label->text;
    // A reused component must forget what it wrote under its earlier id, or Refresh could take
    // that text for its own.
    localized->written.clear();
    localized->Refresh();
    return localized;
}

void LocalizedText::Refresh()
{
    // A label given no id yet keeps what it shows.
    if (!target || textId == "[Localized Text]" || !LocalizationManager::exists()) return;
    const LocalizationManager* manager = LocalizationManager::instance();
    if (!manager->localizationManagerLoaded) return;
    // Has comes first so that a missing row never reaches GetString and its warnings. The label is
    // then rewritten only if it shows the English or our last text: with "PLAY" and "JUGAR" known,
    // a label set to "3/5" by other code is left alone.
    if (optional && (!manager->Has(textId) || (target->text != english && target->text != written))) return;
    const std::string text = manager->GetString(textId);
    target->text = isUppercase ? ToUpper(text) : text;
    // Remembers the text as shown, after any upper-casing, since the next Refresh compares it with
    // the label.
    written = target->text;
}

std::string CurrentLanguageText::DisplayNameOf(const std::string& i_languageCode)
{
    if (i_languageCode == "FR") return "Français";
    if (i_languageCode == "ES") return "Español";
    if (i_languageCode == "DE") return "Deutsch";
    if (i_languageCode == "IT") return "Italiano";
    if (i_languageCode == "PT") return "Português";
    // Also the answer for EN-US, for unlisted codes and when there is no manager.
    return "English";
}

void CurrentLanguageText::Awake() { target = GetComponent<Engine::Label>(); }

void CurrentLanguageText::OnEnable()
{
    LocalizationManager::OnLanguageChanged.Register({this, &CurrentLanguageText::Refresh});
}

void CurrentLanguageText::Start() { Refresh(); }

void CurrentLanguageText::OnDisable()
{
    LocalizationManager::OnLanguageChanged.Unregister({this, &CurrentLanguageText::Refresh});
}

void CurrentLanguageText::Refresh()
{
    if (!target) return;
    target->text = DisplayNameOf(LocalizationManager::exists() ? LocalizationManager::instance()->GetCurrentLanguage()
                                                               : std::string());
}

void Locale::Awake()
{
    target = gameObject()->GetComponentInChildren<Engine::Label>();
    if (auto* button = GetComponent<Engine::Button>()) button->onClick.AddListener([this] { SelectLanguage(); });
}

void Locale::OnEnable()
{
    // Each enabled button listens, so the one that loses the choice is repainted as well as the
    // one that gains it.
    LocalizationManager::OnLanguageChanged.Register({this, &Locale::ShowChoice});
    ShowChoice();
}

void Locale::OnDisable() { LocalizationManager::OnLanguageChanged.Unregister({this, &Locale::ShowChoice}); }

void Locale::Start()
{
    // Written in Start, so a name and code assigned after Awake still count.
    if (target) target->text = languageName;
    ShowChoice();
}

bool Locale::isChosen() const
{
    return LocalizationManager::exists() && LocalizationManager::instance()->GetCurrentLanguage() == languageCode;
}

void Locale::ShowChoice()
{
    const bool chosen = isChosen();
    if (auto* button = GetComponent<Engine::Button>()) button->normalColor = chosen ? Engine::Color::White() : otherTint;
    if (target) target->color = chosen ? chosenColor : Engine::Color::White();
}

void Locale::SelectLanguage()
{
    // Nothing is repainted here; ChangeLocale notifies, and that runs ShowChoice on the enabled
    // buttons.
    if (LocalizationManager::exists()) LocalizationManager::instance()->ChangeLocale(languageCode);
}
