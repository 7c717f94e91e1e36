#include "screen_layout_check.h"

#include "engine/game_object.h"
#include "ui/localized_text.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace LayoutCheck {

namespace detail {

bool IsLetterByte(unsigned char i_byte) { return std::isalpha(i_byte) || i_byte >= 0x80; }
bool IsWordByte(unsigned char i_byte) { return IsLetterByte(i_byte) || std::isdigit(i_byte) || i_byte == '\''; }

// Without the spaces and the punctuation at either end ("jugadas, la más" of "%1 jugadas, la más").
std::string Trimmed(const std::string& i_text)
{
    const auto kept = [](char c) { return !std::isspace(static_cast<unsigned char>(c)) && !std::ispunct(static_cast<unsigned char>(c)); };
    size_t begin = 0, end = i_text.size();
    while (begin < end && !kept(i_text[begin])) ++begin;
    while (end > begin && !kept(i_text[end - 1])) --end;
    return i_text.substr(begin, end - begin);
}

// ASCII and the two-byte Latin letters the shipped languages use, as upper-cased labels show them.
std::string Upper(const std::string& i_text)
{
    std::string out = i_text;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x80) {
            out[i] = static_cast<char>(std::toupper(byte));
        } else if (byte == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

// Blanks every whole-word occurrence of i_piece.
void Blank(std::string& io_text, const std::string& i_piece)
{
    if (i_piece.empty()) return;
    for (size_t at = io_text.find(i_piece); at != std::string::npos; at = io_text.find(i_piece, at + 1)) {
        const size_t end = at + i_piece.size();
        const bool startsWord = at == 0 || !IsWordByte(static_cast<unsigned char>(io_text[at - 1])) ||
                                !IsWordByte(static_cast<unsigned char>(i_piece.front()));
        const bool endsWord = end == io_text.size() || !IsWordByte(static_cast<unsigned char>(io_text[end])) ||
                              !IsWordByte(static_cast<unsigned char>(i_piece.back()));
        if (startsWord && endsWord) std::fill(io_text.begin() + at, io_text.begin() + end, ' ');
    }
}

std::string Px(float i_value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f px", i_value);
    return buffer;
}

std::string Size(Engine::Vec2 i_size)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.0fx%.0f", i_size.x, i_size.y);
    return buffer;
}

} // namespace detail

// Names shown the same in every language: the brands, and each language's own name in the language list.
// Nothing else passes untranslated.
constexpr const char* kSameInEveryLanguage[] = {"Reelvault", "REELVAULT", "ReelVault", "PayPal", "PAYPAL",
                                                "Paypal",    "English",   "Español",   "Deutsch",
                                                "Classic Fruit", "Jewel Treasure", "i",
                                                "\u00b7"}; // the separator between a row's parts

// The stand-ins of the outside SDKs' own screens (the ad network's ads, the offerwall's pages): their
// words come from the vendor, in the vendor's language, so only their layout is judged.
// The developers' panels (shown only behind the hidden tap sequence or --developer) stay in English.
constexpr const char* kVendorScreens[] = {"AdBanner/", "AdOverlay/", "DesktopOfferwall/", "DesktopFaceCheck/"};
constexpr const char* kDeveloperPanels[] = {"/DebugArea/", "/CheatMenu/"};

std::string UntranslatedPart(const std::string& i_text, const std::map<std::string, std::string>& i_language)
{
    std::string rest = i_text;
    // The space inside coin amounts ("1 234 567") parts words as a space does.
    for (size_t at = rest.find("\u00a0"); at != std::string::npos; at = rest.find("\u00a0", at)) rest.replace(at, 2, " ");
    std::vector<std::string> pieces;
    // A text with places for amounts ("%1 lines", "{0} FREE SPINS") counts by its parts between them.
    static const std::regex place(R"(%[0-9]|\{[0-9]\})");
    for (const auto& [id, text] : i_language)
        for (auto part = std::sregex_token_iterator(text.begin(), text.end(), place, -1);
             part != std::sregex_token_iterator(); ++part) {
            const std::string piece = detail::Trimmed(*part);
            if (piece.empty()) continue;
            pieces.push_back(piece);
            pieces.push_back(detail::Upper(piece));
        }
    for (const char* brand : kSameInEveryLanguage) pieces.emplace_back(brand);
    // The longest first, so a sentence goes whole before the words it holds.
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& piece : pieces) detail::Blank(rest, piece);

    // Numbers and amounts: a word with a digit and at most two letters (x2, 5K, 30s, 1.5M).
    std::string left;
    for (size_t i = 0; i < rest.size();) {
        if (!detail::IsWordByte(static_cast<unsigned char>(rest[i]))) {
            ++i;
            continue;
        }
        size_t end = i;
        int letters = 0, digits = 0;
        while (end < rest.size() && detail::IsWordByte(static_cast<unsigned char>(rest[end]))) {
            const auto byte = static_cast<unsigned char>(rest[end]);
            if (std::isdigit(byte)) ++digits;
            else if (detail::IsLetterByte(byte) && (byte < 0x80 || byte >= 0xC0)) ++letters;
            ++end;
        }
        const bool amount = digits > 0 && letters <= 2;
        if (letters > 0 && !amount) left += (left.empty() ? "" : " ") + rest.substr(i, end - i);
        i = end;
    }
    return left;
}

std::vector<Finding> Judge(const Engine::UiLayoutProbe& i_probe, const Context& i_context)
{
    std::vector<Finding> found;
    // What lies under a screen-covering press catcher (a popup's overlay) belongs to the screen below it.
    const int from = i_probe.coveredUpTo;

    const auto add = [&](const char* i_rule, const std::string& i_path, const std::string& i_text,
                         std::string i_detail) {
        found.push_back({i_context.screen, i_context.language, i_rule, i_path, i_text, std::move(i_detail)});
    };
    const auto* language = [&]() -> const std::map<std::string, std::string>* {
        if (!i_context.sheet) return nullptr;
        const auto at = i_context.sheet->find(i_context.language);
        return at == i_context.sheet->end() ? nullptr : &at->second;
    }();
    static const std::regex shownId(R"(\[[A-Za-z0-9_]+\.[^\]]*\])");

    for (const auto& text : i_probe.texts) {
        if (text.order <= from) continue;
        if (!text.fitsAuthored && !text.mayShrink)
            add(kDoesNotFit, text.path, text.text, "needs " + detail::Size(text.extent) + " in " + detail::Size(text.box));
        else if (!text.fitsDrawn)
            add(kDoesNotFit, text.path, text.text, "does not fit even shrunk to " + detail::Px(text.drawnSize * text.pixelScale));
        else if (text.drawnSize * text.pixelScale < i_context.minimumPixels - 0.05f ||
                 (text.mayShrink && text.drawnSize < text.authoredSize * i_context.minimumFraction - 0.05f))
            add(kUnreadable, text.path, text.text,
                detail::Px(text.drawnSize * text.pixelScale) + " of " + detail::Px(text.authoredSize * text.pixelScale));

        if (std::any_of(std::begin(kVendorScreens), std::end(kVendorScreens),
                        [&](const char* i_root) { return text.path.starts_with(i_root); }) ||
            std::any_of(std::begin(kDeveloperPanels), std::end(kDeveloperPanels),
                        [&](const char* i_part) { return text.path.find(i_part) != std::string::npos; }))
            continue;
        if (std::regex_search(text.text, shownId)) {
            add(kUntranslated, text.path, text.text, "shows a text id");
            continue;
        }
        const auto* localized = text.object->GetComponent<LocalizedText>();
        const bool listed = localized && i_context.sheet && i_context.sheet->contains("EN-US") &&
                            i_context.sheet->at("EN-US").contains(localized->textId);
        if (localized && localized->enabled() && language && !language->contains(localized->textId) &&
            (listed || !localized->optional)) {
            add(kUntranslated, text.path, text.text, "no " + i_context.language + " text for id " + localized->textId);
            continue;
        }
        if (i_context.language == "EN-US" || !language) continue;
        if (const std::string left = UntranslatedPart(text.text, *language); !left.empty())
            add(kUntranslated, text.path, text.text, "the sheet has no " + i_context.language + " text for: " + left);
    }

    std::vector<const Engine::UiLayoutProbe::Tap*> taps;
    for (const auto& tap : i_probe.taps)
        if (tap.order > from) taps.push_back(&tap);
    for (size_t i = 0; i < taps.size(); ++i) {
        const auto& tap = *taps[i];
        const bool ofBanner = tap.path.starts_with("AdBanner");
        if (!Engine::UiLayoutProbe::Within(tap.bounds, i_context.canvas, 1))
            add(kOffCanvas, tap.path, "", "at " + detail::Size({tap.bounds.x, tap.bounds.y}) + " size " +
                                             detail::Size({tap.bounds.w, tap.bounds.h}));
        if (i_context.banner && !ofBanner && Engine::UiLayoutProbe::Overlap(tap.bounds, *i_context.banner, 1))
            add(kUnderBanner, tap.path, "", "bottom at " + std::to_string(int(tap.bounds.y + tap.bounds.h)));
        // The banner's own overlaps are the banner rule's. A cover or backdrop (four times the area or more)
        // drawn wholly over an earlier tappable covers it on purpose; a button over a button hides it.
        for (size_t j = 0; j < i && !ofBanner; ++j) {
            const auto& other = *taps[j];
            if (Engine::UiLayoutProbe::IsAncestor(other.object, tap.object) ||
                Engine::UiLayoutProbe::IsAncestor(tap.object, other.object) ||
                (tap.bounds.w * tap.bounds.h >= 4 * other.bounds.w * other.bounds.h &&
                 Engine::UiLayoutProbe::Within(other.bounds, tap.bounds, 0.5f)))
                continue;
            if (Engine::UiLayoutProbe::Overlap(tap.bounds, other.bounds, 1))
                add(kOverlap, tap.path, "", "with " + other.path);
        }
    }
    return found;
}

std::string Describe(const Finding& i_finding)
{
    std::string line = i_finding.screen + " [" + i_finding.language + "] " + i_finding.rule + ": " + i_finding.path;
    if (!i_finding.text.empty()) line += " \"" + i_finding.text + "\"";
    return line + " (" + i_finding.detail + ")";
}

} // namespace LayoutCheck
