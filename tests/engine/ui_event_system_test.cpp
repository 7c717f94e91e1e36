// Presses reach the topmost interactable element; clicks need press and release on it; groups and
// drags take presses away; the controls react to what reaches them.
#include "engine/headless/headless_display.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine_test_fixture.h"

using namespace Engine;

namespace {

// Drives the UI controls through simulated input on a headless display and checks what they
// report. Pointer positions are canvas units on a 1080 x 1920 canvas, while the display has half
// as many pixels, so canvas (250, 150) is read back at pixel (125, 75). Input is queued in
// UiInput, which is shared static state, and takes effect when the loop runs a frame; a test that
// pushes input itself must therefore run a frame before checking the result. The fixture supplies
// the event system and a base canvas at sorting order 0, and each test builds its elements on
// that, with creation order deciding what lies on top.
class UiEvents : public EngineTest
{
protected:
    // The input queue is cleared here and again in the destructor, because it is static and events
    // left by one test would otherwise reach the next. The display must exist before the screen,
    // which is built on its render device.
    UiEvents()
    {
        UiInput::Clear();
        display = std::make_unique<HeadlessDisplay>(Vec2{540, 960});
        screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        screen->clearColor = Color::Black();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas(0);
    }
    ~UiEvents() override { UiInput::Clear(); }

    // The order serves as both the sorting order and part of the name, so a canvas made with 10 is
    // called "Canvas10" and lies over the base canvas at 0.
    GameObject* MakeCanvas(int i_order)
    {
        GameObject* root = GameObject::Create("Canvas" + std::to_string(i_order));
        root->AddComponent<RectTransform>()->Stretch();
        root->AddComponent<Canvas>()->sortingOrder = i_order;
        return root;
    }
    // An image with a button on it, counting its clicks; built as one batch so the button finds its image.
    Button* MakeButton(const char* i_name, GameObject* i_parent, RectF i_rect, int* o_clicks)
    {
        runtime().BeginConstruction();
        GameObject* object = GameObject::Create(i_name, i_parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->Place({0, 0}, {i_rect.x, i_rect.y}, {i_rect.w, i_rect.h});
        // With the pivot at the top left corner, the rect's x and y are that corner, so {100, 100,
        // 300, 200} covers 100 to 400 across and 100 to 300 down.
        rect->pivot = {0, 0};
        object->AddComponent<Image>();
        auto* button = object->AddComponent<Button>();
        runtime().EndConstruction();
        // The listener keeps the raw pointer, so the counter has to outlive any click on the
        // button. The tests use locals declared before the button is made.
        button->onClick.AddListener([o_clicks] { ++*o_clicks; });
        return button;
    }
    void Press(Vec2 i_at) { Step(PointerPhase::Down, i_at); }
    void MoveTo(Vec2 i_at) { Step(PointerPhase::Move, i_at); }
    void Release(Vec2 i_at) { Step(PointerPhase::Up, i_at); }
    void Tap(Vec2 i_at)
    {
        Press(i_at);
        Release(i_at);
    }
    // One frame runs for each pointer event, so a press and its release are handled in separate
    // frames and the state between them can be checked. It also means a tap advances the loop by
    // two frames.
    void Step(PointerPhase i_phase, Vec2 i_at)
    {
        UiInput::PushPointer(i_phase, i_at);
        loop->RunFrames(1);
    }

    // Members are destroyed in reverse order, so the screen goes before the display whose device
    // it uses. Keep them declared in this order.
    std::unique_ptr<HeadlessDisplay> display;
    std::unique_ptr<Screen> screen;
    GameObject* canvas = nullptr;
};

// Records the back keys that reach it; it can be present without taking them (a panel scaled away).
class BackProbe : public Component, public BackHandler
{
public:
    int backs = 0;
    // Returned by TakesBack, so a test can make a handler step aside while its object stays
    // active, which is a different case from deactivating the object.
    bool shown = true;
    bool TakesBack() const override { return shown; }
    void OnBack() override { ++backs; }
};

// The probe gets a rect but no image, so the back key tests rest on drawing order and not on
// anything a pointer could hit.
BackProbe* MakeProbe(const char* i_name, GameObject* i_parent)
{
    GameObject* object = GameObject::Create(i_name, i_parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object->AddComponent<BackProbe>();
}

} // namespace

TEST_F(UiEvents, PressAndReleaseOnAButtonClicksItAndLeavingCancels)
{
    int clicks = 0;
    Button* button = MakeButton("Spin", canvas, {100, 100, 300, 200}, &clicks);
    // The events go into one list so that their order is checked too, and a release event that
    // should not come after an exit would show up as an extra entry.
    std::vector<std::string> seen;
    button->onPress.AddListener([&] { seen.push_back("press"); });
    button->onRelease.AddListener([&] { seen.push_back("release"); });
    button->onExit.AddListener([&] { seen.push_back("exit"); });

    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release"}));

    seen.clear();
    Press({200, 200});
    EXPECT_EQ(button->state(), Selectable::State::Pressed);
    MoveTo({600, 200}); // off the button
    MoveTo({200, 200}); // and back: the press stays cancelled
    Release({200, 200});
    EXPECT_EQ(clicks, 1) << "a press that left the button does not click";
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "exit"}));
    EXPECT_EQ(button->state(), Selectable::State::Normal);

    Press({200, 200});
    // No move comes before this release, so the button has to judge by the position of the release
    // itself and cannot rely on having seen the pointer leave.
    Release({700, 900});
    EXPECT_EQ(clicks, 1) << "a release elsewhere does not click";

    Tap({50, 50});
    EXPECT_EQ(clicks, 1) << "a press beside the button is not on it";

    // Replacing the listeners: the old one is gone.
    int replaced = 0;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++replaced; });
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(replaced, 1);
}

TEST_F(UiEvents, ADisabledButtonIgnoresPressesAndShowsItsDisabledLook)
{
    int clicks = 0;
    Button* button = MakeButton("Spin", canvas, {100, 100, 300, 200}, &clicks);
    button->interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->state(), Selectable::State::Disabled);

    // Drawn in the disabled colour: white tinted to 0.78 at half alpha over black.
    const auto frame = display->renderDevice()->ReadFrame();
    // The frame read here is the one run by the tap's release, so the button was already disabled
    // when it was drawn.
    ASSERT_TRUE(frame);
    // White times 0.78 at half alpha over black gives 0.39. Pixel (125, 75) is canvas (250, 150),
    // well inside the button.
    EXPECT_NEAR(frame->At(125, 75).r, 0.78f * 0.5f, 0.03f);

    button->interactable = true;
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TheTopmostElementTakesThePress)
{
    int lower = 0, upper = 0, popup = 0;
    MakeButton("Lower", canvas, {100, 100, 400, 400}, &lower);
    Button* upperButton = MakeButton("Upper", canvas, {200, 200, 100, 100}, &upper);

    // Point (250, 250) lies in both buttons, while (150, 150) used below lies in the lower one
    // alone, so the two taps tell covering apart from a button that does not work.
    Tap({250, 250});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0) << "the later sibling is drawn on top and answers first";
    Tap({150, 150});
    EXPECT_EQ(lower, 1);

    // A non-interactable element on top still covers what lies below.
    upperButton->interactable = false;
    // Neither counter may move: the disabled button does not click, and the press does not fall
    // through to the one below.
    Tap({250, 250});
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1);

    // A canvas with a higher sorting order covers one made before it.
    GameObject* popups = MakeCanvas(10);
    MakeButton("Popup", popups, {0, 0, 1080, 1920}, &popup);
    Tap({150, 150});
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(lower, 1);

    // A plain image on top (an overlay) blocks presses without taking them.
    popups->SetActive(false);
    GameObject* overlay = GameObject::Create("Overlay", canvas);
    overlay->AddComponent<RectTransform>()->Stretch();
    // A fully transparent image still takes part in hit testing. What lets presses through is
    // raycastTarget, not the colour.
    overlay->AddComponent<Image>()->color = Color::Clear();
    Tap({150, 150});
    EXPECT_EQ(lower, 1);
    overlay->GetComponent<Image>()->raycastTarget = false;
    Tap({150, 150});
    EXPECT_EQ(lower, 2) << "an image that is not a raycast target lets presses through";
}

TEST_F(UiEvents, GroupAlphaAndInteractableCoverTheSubtree)
{
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch();
    auto* group = panel->AddComponent<CanvasGroup>();
    int clicks = 0, below = 0;
    MakeButton("Below", canvas, {0, 0, 1080, 1920}, &below);
    panel->SetParent(nullptr); // re-order: the panel goes on top of "Below"
    // Attaching the panel again puts it last among the canvas's children. Without this, "Below"
    // would be the later sibling and would cover the panel and its button.
    panel->SetParent(canvas);
    Button* button = MakeButton("Inner", panel, {100, 100, 300, 200}, &clicks);

    // Red at half alpha over the white button below it.
    button->GetComponent<Image>()->color = Color(1, 0, 0, 1);
    group->alpha = 0.5f;
    loop->RunFrames(1);
    auto frame = display->renderDevice()->ReadFrame();
    ASSERT_TRUE(frame);
    // Red at half alpha over white leaves red at 0.5 + 0.5 = 1 and green at 0 + 0.5 = 0.5. Green
    // is therefore the channel that shows the group's alpha was applied.
    EXPECT_NEAR(frame->At(100, 75).g, 0.5f, 0.03f);
    EXPECT_NEAR(frame->At(100, 75).r, 1.0f, 0.03f);

    group->interactable = false;
    Tap({200, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0) << "a non-interactable group still covers what lies below";
    // The button's own interactable flag was never touched, so the disabled state comes from the
    // group above it.
    EXPECT_EQ(button->state(), Selectable::State::Disabled);

    group->blocksRaycasts = false;
    Tap({200, 200});
    EXPECT_EQ(below, 1) << "a group that does not block lets presses through";

    group->interactable = true;
    group->blocksRaycasts = true;
    auto* nested = GameObject::Create("Nested", panel)->AddComponent<CanvasGroup>();
    button->gameObject()->SetParent(nested->gameObject());
    nested->alpha = 0.5f;
    // Alphas multiply up the tree: 0.5 from the nested group times 0.5 from the panel is 0.25.
    // Ignoring parent groups stops the walk at the nested one, which leaves 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(button->gameObject()), 0.25f);
    nested->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(button->gameObject()), 0.5f);
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ADragHandsThePressToTheScrollListWhichGlidesAndStopsAtItsEnds)
{
    runtime().BeginConstruction();
    GameObject* viewport = GameObject::Create("List", canvas);
    auto* viewRect = viewport->AddComponent<RectTransform>();
    viewRect->Place({0, 0}, {0, 0}, {600, 800});
    viewRect->pivot = {0, 0};
    // The clear image draws nothing but gives the viewport a surface to be hit, so the list can be
    // reached where no row lies under the pointer.
    viewport->AddComponent<Image>()->color = Color::Clear();
    auto* list = viewport->AddComponent<ScrollList>();
    GameObject* content = GameObject::Create("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    // Content 2000 high in a viewport 800 high leaves 1200 to scroll. The content's y therefore
    // runs from 0 at the top to -1200 at the end.
    contentRect->Place({0, 0}, {0, 0}, {600, 2000});
    contentRect->pivot = {0, 0};
    // The content is set before the batch ends, so the list already has it when construction
    // finishes.
    list->content = contentRect;
    runtime().EndConstruction();
    int clicks = 0;
    MakeButton("Row", content, {0, 100, 600, 150}, &clicks);

    // The press lands on the row, which spans 100 to 250, so the button receives it first and has
    // to lose it once the movement becomes a drag.
    Press({300, 150});
    for (float y = 140; y >= 40; y -= 20)
        MoveTo({300, y});
    EXPECT_EQ(clicks, 0);
    // The finger moves up by 110 in all, from 150 to 40. The bound of 80 leaves some slack, so the
    // test does not depend on how much movement is needed before a drag starts.
    EXPECT_LT(contentRect->anchoredPosition.y, -80) << "the content follows the finger";
    Release({300, 40});
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    const float released = contentRect->anchoredPosition.y;
    loop->RunFrames(10);
    EXPECT_LT(contentRect->anchoredPosition.y, released) << "inertia carries it on";
    loop->RunFor(5);
    // The velocity must be exactly zero after five seconds, so the glide has to come to a real
    // stop and not merely fade towards one.
    EXPECT_EQ(list->velocity(), Vec2{});
    EXPECT_GE(contentRect->anchoredPosition.y, -1200) << "never past the end";

    // A hard throw down stops at the top.
    Press({300, 100});
    for (float y = 120; y <= 700; y += 100)
        MoveTo({300, y});
    Release({300, 700});
    loop->RunFor(3);
    // An exact zero is expected even after a throw of 600 units, so the list must settle on its
    // limit without overshoot or a remainder.
    EXPECT_EQ(contentRect->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);

    // Rows scrolled out of the viewport cannot be pressed through the mask.
    list->SetVerticalNormalizedPosition(0);
    // Normalized position 1 is the top and 0 the end, so the content now sits at -1200 and the row
    // has moved far above the viewport. What answers at this point is the viewport's own clear
    // image.
    loop->RunFrames(1);
    EXPECT_EQ(EventSystem::RaycastAll({300, 10}), viewport);
}

TEST_F(UiEvents, SliderToggleAndInputFieldReactToWhatReachesThem)
{
    runtime().BeginConstruction();
    GameObject* sliderObject = GameObject::Create("Volume", canvas);
    auto* sliderRect = sliderObject->AddComponent<RectTransform>();
    sliderRect->Place({0, 0}, {100, 100}, {800, 60});
    sliderRect->pivot = {0, 0};
    sliderObject->AddComponent<Image>();
    auto* slider = sliderObject->AddComponent<Slider>();
    GameObject* fillObject = GameObject::Create("Fill", sliderObject);
    slider->fillRect = fillObject->AddComponent<RectTransform>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;

    GameObject* toggleObject = GameObject::Create("Sound", canvas);
    auto* toggleRect = toggleObject->AddComponent<RectTransform>();
    toggleRect->Place({0, 0}, {100, 300}, {100, 100});
    toggleRect->pivot = {0, 0};
    toggleObject->AddComponent<Image>();
    auto* toggle = toggleObject->AddComponent<Toggle>();
    GameObject* check = GameObject::Create("Check", toggleObject);
    check->AddComponent<RectTransform>();
    toggle->checkmark = check->AddComponent<Image>();

    GameObject* fieldObject = GameObject::Create("Name", canvas);
    auto* fieldRect = fieldObject->AddComponent<RectTransform>();
    fieldRect->Place({0, 0}, {100, 500}, {800, 100});
    fieldRect->pivot = {0, 0};
    fieldObject->AddComponent<Image>();
    auto* field = fieldObject->AddComponent<InputField>();
    field->textComponent = GameObject::Create("Text", fieldObject)->AddComponent<Label>();
    field->characterLimit = 5;
    runtime().EndConstruction();

    std::vector<float> values;
    std::vector<float> releases;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    slider->onRelease.AddListener([&](float v) { releases.push_back(v); });
    Press({500, 130}); // half way along
    // The slider spans 100 to 900, so x = 500 is (500 - 100) / 800 = 0.5 of the way, which is 5 on
    // a range up to 10. The press alone sets the value, with no movement needed.
    EXPECT_FLOAT_EQ(slider->value(), 5);
    MoveTo({900, 130});
    MoveTo({1000, 130}); // beyond the end
    Release({1000, 130});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The move to 1000 is held at 10, which the slider had already reached at 900, so it reports
    // no second change.
    EXPECT_EQ(values, (std::vector<float>{5, 10}));
    EXPECT_EQ(releases, (std::vector<float>{10})); // once, where the drag ended off the slider
    // The fill shows the value by its right anchor, as a share of the range: 10 of 10 is 1.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);

    std::vector<bool> flips;
    toggle->onValueChanged.AddListener([&](bool on) { flips.push_back(on); });
    Tap({150, 350});
    Tap({150, 350});
    // The first flip is to true, so a new toggle starts off, and after two taps the checkmark is
    // hidden again.
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->checkmark->enabled());

    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    // This text is pushed before the field has focus and is used up by the tap's frames. It must
    // not be kept and typed into the field once it is focused.
    UiInput::PushText("ignored");
    Tap({200, 550});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(UiInput::textEntryWanted());
    UiInput::PushText("Ab\x01\n");
    // The limit counts characters, not bytes. After "Ab" come é, x and y to make five, z is
    // refused, and Backspace removes y, leaving "Abéx". Counting the two bytes of é separately
    // would have stopped at x. In the literal, a hex escape takes in every hex digit after it, so
    // the letter following \xA9 must not be one from a to f.
    UiInput::PushText("\xC3\xA9xyz"); // é, then past the limit
    UiInput::PushKey(UiKey::Backspace);
    // Both texts and the key are handled in one frame and in the order they were pushed; Backspace
    // acting first would leave y in the field.
    loop->RunFrames(1);
    EXPECT_EQ(field->text(), "Ab\xC3\xA9x") << "control characters dropped, five characters kept, one erased";
    Tap({150, 350}); // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "Ab\xC3\xA9x");
    EXPECT_FALSE(UiInput::textEntryWanted());
}

TEST_F(UiEvents, TheBackKeyGoesToTheTopmostShownHandlerOnly)
{
    BackProbe* lower = MakeProbe("Lower", canvas);
    BackProbe* upper = MakeProbe("Upper", canvas);
    BackProbe* inner = MakeProbe("Inner", lower->gameObject()); // drawn over its parent, under Upper
    GameObject* popups = MakeCanvas(10);
    BackProbe* popup = MakeProbe("Popup", popups);
    popups->SetActive(false);
    const auto back = [this] {
        UiInput::PushKey(UiKey::Escape);
        loop->RunFrames(1);
    };
    // The counts are listed from the bottom to the top of the drawing order: lower, its child
    // inner, upper, then the popup canvas.
    const auto counts = [&] { return std::vector<int>{lower->backs, inner->backs, upper->backs, popup->backs}; };

    // The popup canvas is inactive at this point, so its probe is passed over in spite of the
    // higher sorting order.
    back();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 1, 0})) << "the later sibling is on top";
    upper->shown = false;
    back();
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1, 0})) << "a child is over its parent; a hidden one is passed by";
    inner->gameObject()->SetActive(false);
    // Upper is still present but not taking the key and inner is inactive, so the search falls
    // through to the bottom probe.
    back();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0}));
    popups->SetActive(true);
    back();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1})) << "a higher canvas covers the others";
    UiInput::PushKey(UiKey::Enter);
    loop->RunFrames(1);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1})) << "only the back key";

    // With an input field focused, the key puts the keyboard away and goes no further.
    runtime().BeginConstruction();
    GameObject* fieldObject = GameObject::Create("Name", popups);
    auto* fieldRect = fieldObject->AddComponent<RectTransform>();
    fieldRect->Place({0, 0}, {100, 500}, {800, 100});
    fieldRect->pivot = {0, 0};
    fieldObject->AddComponent<Image>();
    auto* field = fieldObject->AddComponent<InputField>();
    field->textComponent = GameObject::Create("Text", fieldObject)->AddComponent<Label>();
    runtime().EndConstruction();
    Tap({200, 550});
    ASSERT_TRUE(field->isFocused());
    // The first key press ends the edit and is used up, so the popup's count stays at 1. The
    // second finds no focused field and reaches the popup.
    back();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(popup->backs, 1);
    back();
    EXPECT_EQ(popup->backs, 2);
}

TEST_F(UiEvents, TheWheelScrollsTheListUnderThePointerANotchAtATime)
{
    runtime().BeginConstruction();
    GameObject* viewport = GameObject::Create("List", canvas);
    auto* viewRect = viewport->AddComponent<RectTransform>();
    viewRect->Place({0, 0}, {0, 0}, {600, 800});
    viewRect->pivot = {0, 0};
    viewport->AddComponent<Image>()->color = Color::Clear();
    auto* list = viewport->AddComponent<ScrollList>();
    GameObject* content = GameObject::Create("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->Place({0, 0}, {0, 0}, {600, 2000});
    contentRect->pivot = {0, 0};
    list->content = contentRect;
    // One notch moves the content by 150 units, which is the factor behind the expected positions
    // below.
    list->scrollSensitivity = 150;
    runtime().EndConstruction();
    int clicks = 0;
    MakeButton("Row", content, {0, 100, 600, 150}, &clicks); // the wheel over a row still scrolls its list

    struct Case
    {
        Vec2 at;
        Vec2 notches;
        // The position after this case, not the distance moved. The cases share one list and build
        // on each other, so their order matters.
        float contentY;
        const char* why;
    };
    // Traced at 150 a notch: -150, then -375 more gives -525. Ten notches down would reach -2025
    // and are held at -1200, three up give -750, and 40 up would pass the top and are held at 0.
    // The case at x = 900 is outside the list, which is 600 wide.
    const Case cases[] = {
        {{300, 150}, {0, -1}, -150, "one notch down shows what lies below"},
        {{300, 150}, {0, -2.5f}, -525, "precise wheels move by parts of a notch"},
        {{300, 700}, {0, -10}, -1200, "never past the end"},
        {{300, 700}, {0, 3}, -750, "up again"},
        {{900, 150}, {0, -1}, -750, "the wheel beside the list leaves it"},
        {{300, 150}, {0, 40}, 0, "never past the top"},
    };
    for (const Case& c : cases) {
        UiInput::PushScroll(c.at, c.notches);
        loop->RunFrames(1);
        // The full distance has to be covered in the single frame run above, so the wheel neither
        // glides nor eases.
        EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, c.contentY) << c.why;
    }
    EXPECT_EQ(clicks, 0);

    // A list that only scrolls sideways takes the up-and-down wheel as left-and-right.
    list->vertical = false;
    list->horizontal = true;
    // Now the content is 1500 wide in a viewport of 600, which leaves 900 to scroll. Two notches
    // of 150 move it by 300, well short of the limit, so the result is not a clamped value.
    contentRect->sizeDelta = {1500, 800};
    UiInput::PushScroll({300, 150}, {0, -2});
    loop->RunFrames(1);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.x, -300);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition.y, 0);
}
