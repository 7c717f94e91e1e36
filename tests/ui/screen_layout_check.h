#pragma once

// The rules every screen of the game keeps at 540 x 960 in every shipped language, judged on what the
// engine's layout probe reads from the UI trees. Knows the game's sheet and banner, not its screens.
#include "engine/math.h"
#include "engine/ui/layout_probe.h"

#include <map>
#include <string>
#include <vector>

namespace LayoutCheck {

struct Finding
{
    std::string screen, language, rule, path, text, detail;
};

// Rule names, as findings spell them.
inline constexpr const char* kDoesNotFit = "does not fit";
inline constexpr const char* kUnreadable = "shrunk below readable";
inline constexpr const char* kUntranslated = "not translated";
inline constexpr const char* kOverlap = "tappables overlap";
inline constexpr const char* kUnderBanner = "under the banner";
inline constexpr const char* kOffCanvas = "off the canvas";

struct Context
{
    std::string screen;
    std::string language;
    // Language code -> text id -> text, as the sheet holds them.
    const std::map<std::string, std::map<std::string, std::string>>* sheet = nullptr;
    std::optional<Engine::RectF> banner; // its canvas rect while it shows
    Engine::RectF canvas{0, 0, 1080, 1920};
    float minimumPixels = 12;    // at the output's scale
    float minimumFraction = 0.6f; // of the authored size
};

std::vector<Finding> Judge(const Engine::UiLayoutProbe& i_probe, const Context& i_context);

// The letters a text shows that the sheet does not give in the language: what is left after every text
// of the language, numbers, amounts and the brand names are taken out. Empty: translated.
std::string UntranslatedPart(const std::string& i_text, const std::map<std::string, std::string>& i_language);

std::string Describe(const Finding& i_finding);

} // namespace LayoutCheck
