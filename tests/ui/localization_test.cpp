// The localization manager and its labels on a headless engine, reading a translation sheet from a private folder.
#include "config/csv_loader.h"
#include "config/csv_loading_manager.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_loop.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/language_select_submenu.h"
#include "ui/localization_manager.h"
#include "ui/localized_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Runs the localization manager, its labels and the language buttons on a headless engine and
// checks the texts they show and the lines they log. A test writes a translation sheet into a
// private folder, may store a locale, and calls Boot, which builds a small scene around the sheet
// loader and the manager. Both the sheet and the stored locale have to be in place before Boot,
// because the booted scene works from them. Loaded then runs frames until the manager is ready for
// lookups. The empty ES cell in the last row here is what drives the fallback to English.
constexpr const char* kSheet = "Language,EN-US,ES\n"
                               "greeting,Hello,Hola\n"
                               "spin,spin now,gira ya\n"
                               "only_english,Only here,\n";

// Owns one temporary folder per test with both the sheet and the preference file in it. A test can
// therefore throw the engine away and boot again on the same files, while nothing carries over to
// the next test.
class Localization : public ::testing::Test
{
protected:
    Localization()
    {
        // Tests search the captured log with HasLine and CountLines, so it has to start empty or a
        // line from an earlier test would count.
        Engine::Debug::SetConsoleOutput(false);
        Engine::Debug::ClearCaptured();
        // The process id keeps parallel test runs apart, and the test name keeps tests of one
        // process apart.
        folder = std::filesystem::temp_directory_path() /
                 ("rv-locale-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left the same folder behind; removing a folder that does
        // not exist does no harm.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Data");
        // The preference file lies inside the folder, so the folder has to be created first.
        OpenPreferences();
    }
    ~Localization() override
    {
        // Teardown runs in dependency order: the engine objects go while the preferences are still
        // open, and the preference file is closed before its folder is deleted.
        loop.reset();
        CSVLoader::ResetCacheForTests();
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder);
    }

    // A separate void function because gtest's ASSERT macros return from the function they stand
    // in and cannot be used in a constructor. A failure here is recorded but does not stop the
    // caller.
    void OpenPreferences() { ASSERT_TRUE(Engine::PlayerPrefs::OpenFile(folder / "prefs.db")); }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // a Boot right after it reads the whole text. An existing sheet is replaced.
    void WriteSheet(const std::string& i_text) { std::ofstream(folder / "Data" / "Localization.csv") << i_text; }

    // A boot-like scene: the sheet loader with nothing of its own to load, the manager, and two labels.
    void Boot()
    {
        // The old loop is dropped by hand because the assignment below would build the new engine
        // before destroying the old one, leaving two alive at once.
        loop.reset();
        // The loader's cache is not part of the loop; without the reset a second Boot in the same
        // test could get the sheet of the first.
        CSVLoader::ResetCacheForTests();
        Engine::RuntimeOptions options;
        // The sheet is looked up as Data/Localization under this root, which is where WriteSheet
        // puts it.
        options.resourceRoots = {folder};
        options.randomSeed = 1;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        loop->runtime().RegisterScene(0, "Boot", [](Engine::Scene& i_scene) {
            i_scene.CreateObject("CsvLoadingManager")->AddComponent<CsvLoadingManager>()->sheetsToParse.clear();
            i_scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
        });
        // One frame brings the manager up but is not meant to finish loading, so a test can still
        // add labels that see the time before the sheet arrives.
        loop->Start(0);
        loop->RunFrames(1);
    }

    // The id and the case flag are set after AddComponent, so Refresh is called by hand to apply
    // them. The authored text goes in first, since it is what stays visible while no translation
    // is available. The returned label belongs to its game object.
    Engine::Label* AddLabel(const char* i_authored, const char* i_textId, bool i_uppercase = false)
    {
        Engine::GameObject* object = Engine::GameObject::Create(i_textId);
        auto* label = object->AddComponent<Engine::Label>();
        label->text = i_authored;
        auto* localized = object->AddComponent<LocalizedText>();
        localized->textId = i_textId;
        localized->isUppercase = i_uppercase;
        localized->Refresh();
        return label;
    }

    // Gives up after 2 seconds and returns false, so callers wrap it in ASSERT_TRUE instead of
    // going on with an unloaded manager.
    bool Loaded() { return loop->RunUntil([] { return LocalizationManager::instance()->localizationManagerLoaded; }, 2.0); }
    // Valid only after Boot. Each Boot makes a new manager, so a reference must not be kept across
    // one.
    LocalizationManager& manager() { return *LocalizationManager::instance(); }

    std::filesystem::path folder;
    std::unique_ptr<Engine::HeadlessLoop> loop;
};

// Two boots within one test play the part of two starts of the application on the same preference
// file.
TEST_F(Localization, FirstStartStoresTheDeviceLanguageAndTheChoiceSurvivesARestart)
{
    EXPECT_EQ(LocalizationManager::LanguageCodeFor("Spanish"), "ES");
    for (const char* other : {"English", "German", "Unknown", ""})
        EXPECT_EQ(LocalizationManager::LanguageCodeFor(other), "EN-US") << other;

    WriteSheet(kSheet);
    Boot();
    // The folder is new, so no locale was stored; the value found here was written during Boot,
    // before the sheet has to be loaded.
    EXPECT_EQ(Engine::PlayerPrefs::GetString("preferredLocale"), LocalizationManager::GetDeviceLanguage());
    ASSERT_TRUE(Loaded());
    manager().ChangeLocale("ES");

    // Closing and reopening the preference file makes the second boot read the choice from disk
    // and not from anything still held in memory.
    loop.reset();
    Engine::PlayerPrefs::Close();
    OpenPreferences();
    Boot();
    EXPECT_EQ(manager().GetCurrentLanguage(), "ES") << "the stored choice wins over the device";
    Engine::Label* label = AddLabel("authored", "greeting");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(label->text, "Hola");
}

TEST_F(Localization, LookupsFallBackToEnglishThenToTheBracketedIdAndSayWhatIsMissing)
{
    WriteSheet(kSheet);
    Engine::PlayerPrefs::SetString("preferredLocale", "ES");
    Boot();
    ASSERT_TRUE(Loaded());
    struct Case
    {
        const char* language;
        const char* id;
        const char* shown;
        const char* logged; // empty: nothing is missing
    };
    // The cases go down the fallback steps. In ES, only_english has a row but an empty cell, so
    // the EN-US cell is shown; nowhere has no row, so there is nothing to fall back to and the id
    // comes back in brackets. FR has no column at all, so greeting gives the English Hello.
    const Case cases[] = {
        {"ES", "greeting", "Hola", ""},
        {"ES", "only_english", "Only here", "text id 'only_english' has no ES text"},
        {"ES", "nowhere", "[nowhere]", "text id 'nowhere' is not in the sheet"},
        {"FR", "greeting", "Hello", "language 'FR' is not in the sheet"},
        {"EN-US", "absent", "[absent]", "text id 'absent' is not in the sheet"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a line logged by the case before can neither satisfy nor spoil this
        // one.
        Engine::Debug::ClearCaptured();
        manager().SetPrefferedLanguage(c.language);
        EXPECT_EQ(manager().GetString(c.id), c.shown) << c.language << " " << c.id;
        // An empty expectation is checked as no line with the manager's tag at all, which also
        // catches a wrong complaint.
        if (*c.logged) EXPECT_TRUE(Engine::Debug::HasLine(c.logged)) << c.logged;
        else EXPECT_EQ(Engine::Debug::CountLines("[Localization]"), 0u) << c.id;
    }
}

TEST_F(Localization, EveryEnabledLabelFollowsLoadingAndEveryChange)
{
    WriteSheet(kSheet);
    Engine::PlayerPrefs::SetString("preferredLocale", "EN-US");
    Boot();
    Engine::Label* early = AddLabel("authored", "greeting");
    Engine::Label* loud = AddLabel("authored", "spin", true);
    // Shares its id with the first label, so the two differ later only because this one is
    // switched off during the change.
    Engine::Label* hidden = AddLabel("authored", "greeting");
    EXPECT_EQ(early->text, "authored") << "before loading a label keeps its authored text";
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(early->text, "Hello");
    EXPECT_EQ(loud->text, "SPIN NOW");

    hidden->gameObject()->SetActive(false);
    int changes = 0;
    // Counts notifications through a reference to a local, which is why the callback is
    // unregistered at the end of the test.
    const auto count = CallbackGenerics::Callback<>::Anonymous([&changes] { ++changes; });
    LocalizationManager::OnLanguageChanged.Register(count);
    manager().ChangeLocale("ES");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(early->text, "Hola");
    EXPECT_EQ(loud->text, "GIRA YA");
    EXPECT_EQ(hidden->text, "Hello") << "a disabled label is not listening";
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text, "Hola") << "and catches up when enabled again";

    // Setting the language directly sends no notification, and switching from FR does nothing, so
    // the count stays at 1 after both calls.
    manager().SetPrefferedLanguage("FR");
    manager().SwitchLanguages();
    EXPECT_EQ(changes, 1) << "only EN-US and ES switch";
    // ES raises the count from 1 to 2, and the switch from ES to EN-US raises it to 3.
    manager().ChangeLocale("ES");
    manager().SwitchLanguages();
    EXPECT_EQ(manager().GetCurrentLanguage(), "EN-US");
    EXPECT_EQ(changes, 3);
    // The callback list is static and outlives the fixture; a callback left in it would write to a
    // counter that is gone.
    LocalizationManager::OnLanguageChanged.UnregisterAll();
}

TEST_F(Localization, LanguageButtonAndCurrentLanguageName)
{
    WriteSheet(kSheet);
    Engine::PlayerPrefs::SetString("preferredLocale", "EN-US");
    Boot();
    ASSERT_TRUE(Loaded());
    Engine::GameObject* current = Engine::GameObject::Create("CurrentLanguage");
    auto* name = current->AddComponent<Engine::Label>();
    current->AddComponent<CurrentLanguageText>();
    Engine::GameObject* button = Engine::GameObject::Create("Spanish");
    auto* clicks = button->AddComponent<Engine::Button>();
    Engine::GameObject* caption = Engine::GameObject::Create("Caption", button);
    auto* buttonLabel = caption->AddComponent<Engine::Label>();
    // Added after the button and its caption, so both exist when the component looks for them. Its
    // name and code are set afterwards, and the two frames below let it show them.
    auto* locale = button->AddComponent<Locale>();
    locale->languageName = "Español";
    locale->languageCode = "ES";
    loop->RunFrames(2);
    EXPECT_EQ(name->text, "English");
    EXPECT_EQ(buttonLabel->text, "Español");
    // Invoking the click directly needs no canvas, event system or pointer position.
    clicks->onClick.Invoke();
    EXPECT_EQ(manager().GetCurrentLanguage(), "ES");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("preferredLocale"), "ES");
    EXPECT_EQ(name->text, "Español");
    // Names do not depend on the sheet: French, German, Italian and Portuguese have one although
    // the sheet has no such columns. An empty or unlisted code reads English.
    for (const auto& [code, shown] : std::map<std::string, std::string>{
             {"FR", "Français"}, {"DE", "Deutsch"}, {"IT", "Italiano"}, {"PT", "Português"}, {"", "English"}, {"RU", "English"}})
        EXPECT_EQ(CurrentLanguageText::DisplayNameOf(code), shown) << code;
}

TEST_F(Localization, AMissingOrMalformedSheetLeavesTheAuthoredTextsAndSaysWhy)
{
    struct Case
    {
        const char* name;
        std::string sheet; // empty: no sheet at all
        const char* logged;
    };
    // A missing file and a file with only a header share one message, because neither yields a
    // row. The other two have rows but lack the Language heading or a language column.
    const Case cases[] = {
        {"absent", "", "sheet 'Data/Localization' is missing or has no rows"},
        {"header only", "Language,EN-US,ES\n", "sheet 'Data/Localization' is missing or has no rows"},
        {"no id column", "Id,EN-US\ngreeting,Hello\n", "the first column is not headed \"Language\""},
        {"no languages", "Language\ngreeting\n", "the sheet has no language columns"},
    };
    for (const Case& c : cases) {
        // Takes away the sheet of the previous case, so that the case without a sheet really has
        // none.
        std::filesystem::remove(folder / "Data" / "Localization.csv");
        if (!c.sheet.empty()) WriteSheet(c.sheet);
        // Has to come before Boot, or complaints logged while booting would be wiped.
        Engine::Debug::ClearCaptured();
        Boot();
        Engine::Label* label = AddLabel("authored", "greeting");
        bool notified = false;
        const auto loaded = CallbackGenerics::Callback<>::Anonymous([&notified] { notified = true; });
        LocalizationManager::OnLocalizationLoaded.Register(loaded);
        // No event marks a failed load, so a fixed second is run and the state is checked after
        // it.
        loop->RunFor(1.0);
        LocalizationManager::OnLocalizationLoaded.UnregisterAll();
        EXPECT_FALSE(manager().localizationManagerLoaded) << c.name;
        EXPECT_FALSE(notified) << c.name;
        EXPECT_EQ(label->text, "authored") << c.name;
        EXPECT_TRUE(Engine::Debug::HasLine(c.logged)) << c.name;
        // A direct lookup still answers with the bracketed id, while the label with the same id
        // keeps its authored text.
        EXPECT_EQ(manager().GetString("greeting"), "[greeting]") << c.name;
    }
}

TEST_F(Localization, ARepeatedTextIdKeepsItsFirstRowAndIsReported)
{
    // The base sheet ends with a line break, so the extra text becomes a row of its own with an id
    // already used.
    WriteSheet(std::string(kSheet) + "greeting,Hi again,Hola otra vez\n");
    Engine::PlayerPrefs::SetString("preferredLocale", "EN-US");
    Boot();
    ASSERT_TRUE(Loaded()) << "the rest of the sheet is still usable";
    EXPECT_EQ(manager().GetString("greeting"), "Hello");
    EXPECT_TRUE(Engine::Debug::HasLine("text id 'greeting' repeats in EN-US"));
}

TEST_F(Localization, TheLanguageListClosesOnceALanguageIsPicked)
{
    WriteSheet(kSheet);
    Engine::PlayerPrefs::SetString("preferredLocale", "EN-US");
    Boot();
    ASSERT_TRUE(Loaded());
    Engine::GameObject* root = Engine::GameObject::Create("LanguageSelectSubmenu");
    root->AddComponent<Engine::RectTransform>();
    Engine::GameObject* panel = Engine::GameObject::Create("Panel", root);
    auto* panelRect = panel->AddComponent<Engine::RectTransform>();
    // Switched off while the component is added, so mainPanel is set before the menu becomes
    // active and starts to open.
    root->SetActive(false);
    auto* menu = root->AddComponent<LanguageSelectSubmenu>();
    menu->mainPanel = panelRect;
    root->SetActive(true);
    loop->RunFor(0.5);
    // A handle can tell that its object was destroyed; the raw pointer could not be used for that
    // check.
    const Engine::Handle<LanguageSelectSubmenu> open(menu);
    // Half a second of running did not close the list, so the closing below comes from the
    // language change.
    ASSERT_TRUE(open.exists());
    manager().ChangeLocale("ES");
    loop->RunFor(0.5);
    EXPECT_FALSE(open.exists()) << "the list closed and was destroyed";
}

} // namespace

namespace {

// Texts keyed by their English words (popup descriptions): translated where the sheet lists them, kept
// where it does not, and words written by code afterwards are never overwritten by a language change.
TEST_F(Localization, TextsKeyedByTheirWordsFollowTheSheetOnlyWhereItListsThem)
{
    // The id of such a row is the prefix popup.text. followed by the English words themselves.
    WriteSheet(std::string(kSheet) + "popup.text.Please wait,Please wait,Espera\n");
    Engine::PlayerPrefs::SetString("preferredLocale", "ES");
    Boot();
    ASSERT_TRUE(Loaded());
    // The text has to be set before LocalizeByText, which forms the key from the words the label
    // holds.
    const auto label = [](const char* i_text) {
        auto* made = Engine::GameObject::Create(i_text)->AddComponent<Engine::Label>();
        made->text = i_text;
        LocalizeByText(made, "popup.text.");
        return made;
    };
    Engine::Label* listed = label("Please wait");
    Engine::Label* unlisted = label("Not in the sheet");
    EXPECT_EQ(listed->text, "Espera");
    EXPECT_EQ(unlisted->text, "Not in the sheet");
    EXPECT_FALSE(Engine::Debug::HasLine("[Localization]")) << "an unlisted text is not a missing one";

    manager().ChangeLocale("EN-US");
    EXPECT_EQ(listed->text, "Please wait");
    listed->text = "You have 5 coins"; // a popup refilled by its feature
    manager().ChangeLocale("ES");
    EXPECT_EQ(listed->text, "You have 5 coins");
}

// The language list shows which language is in use, and follows a change made anywhere.
TEST_F(Localization, TheLanguageButtonOfTheLanguageInUseLooksChosen)
{
    WriteSheet(kSheet);
    Engine::PlayerPrefs::SetString("preferredLocale", "EN-US");
    Boot();
    ASSERT_TRUE(Loaded());
    std::vector<Locale*> buttons;
    for (const char* code : {"EN-US", "ES"}) {
        Engine::GameObject* object = Engine::GameObject::Create(code);
        object->AddComponent<Engine::Button>();
        Engine::GameObject::Create("Caption", object)->AddComponent<Engine::Label>();
        auto* locale = object->AddComponent<Locale>();
        locale->languageCode = code;
        buttons.push_back(locale);
    }
    loop->RunFrames(1);
    // Starts with ES because EN-US is already in use, so both turns are real changes.
    for (const char* language : {"ES", "EN-US"}) {
        manager().ChangeLocale(language);
        for (Locale* locale : buttons) {
            const bool chosen = locale->languageCode == language;
            EXPECT_EQ(locale->isChosen(), chosen) << language << " " << locale->languageCode;
            // The marking uses two colours at once: the chosen button has a coloured caption on an
            // untinted button, the others a white caption on a tinted one.
            EXPECT_EQ(locale->gameObject()->GetComponentInChildren<Engine::Label>()->color,
                      chosen ? locale->chosenColor : Engine::Color::White());
            EXPECT_EQ(locale->GetComponent<Engine::Button>()->normalColor,
                      chosen ? Engine::Color::White() : locale->otherTint);
        }
    }
    // The loop ended on EN-US, so pressing the ES button has something to change.
    buttons.back()->GetComponent<Engine::Button>()->onClick.Invoke();
    EXPECT_EQ(manager().GetCurrentLanguage(), "ES") << "pressed, a language button chooses its language";
    EXPECT_TRUE(buttons.back()->isChosen());
}

} // namespace
