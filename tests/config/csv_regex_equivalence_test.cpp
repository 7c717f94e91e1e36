// Our linear-time splitters against the loader's two regular expressions, run by std::regex on generated
// sheets. std::regex takes the row expression without its "(?s)" prefix: ECMAScript has no such flag and
// needs none, since "[^\"]" already matches line feeds and "$" matches only at the end of the text.
// std::regex is slow on the row expression (its look-ahead runs at every position up to the end, so time
// grows with the square of the text), hence mostly small sheets and two near 100 rows.
#include "config/csv_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

namespace {

// Regex.Split: every piece between matches, empty ones included (std::sregex_token_iterator would drop
// a trailing empty piece).
std::vector<std::string> RegexSplit(const std::string& i_text, const std::regex& i_expression)
{
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    for (auto it = std::sregex_iterator(i_text.begin(), i_text.end(), i_expression);
         it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position());
        pieces.push_back(i_text.substr(pieceStart, at - pieceStart));
        pieceStart = at + static_cast<std::size_t>(it->length());
    }
    pieces.push_back(i_text.substr(pieceStart));
    return pieces;
}

const std::regex& RowExpression()
{
    static const std::regex expression(std::string(CSVLoader::LineSplitRegex.substr(4)));
    return expression;
}

const std::regex& FieldExpression()
{
    static const std::regex expression{std::string(CSVLoader::FieldSplitRegex)};
    return expression;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& i_views)
{
    return {i_views.begin(), i_views.end()};
}

// The text-form reader written over the regular expressions; i_lines are the rows the row
// expression gave for the text without its carriage returns.
CSVLoader::Rows ReferenceReader(const std::vector<std::string>& i_lines)
{
    const auto& lines = i_lines;
    if (lines.size() < 2) return {};
    const auto names = RegexSplit(lines[0], FieldExpression());
    CSVLoader::Rows rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto cells = RegexSplit(lines[i], FieldExpression());
        if (cells.empty() || cells[0].empty()) continue;
        CSVData row;
        for (std::size_t j = 0; j < names.size() && j < cells.size(); ++j)
            row.Set(names[j], std::string(CSVLoader::Trim(cells[j])));
        rows.push_back(row);
    }
    return rows;
}

class SheetGenerator
{
public:
    explicit SheetGenerator(std::uint32_t i_seed) : random(i_seed) {}

    std::string Sheet(int i_rows, int i_maxColumns)
    {
        const int columns = Between(1, i_maxColumns);
        // A quarter of the sheets hold carriage returns (CRLF line ends and inside cells).
        withReturns = Chance(25);
        std::string text;
        for (int r = 0; r < i_rows; ++r) {
            if (r > 0) text += withReturns && Chance(50) ? "\r\n" : "\n";
            // Ragged rows: most are full, some short or long.
            const int cells = Chance(15) ? Between(1, columns + 2) : columns;
            for (int c = 0; c < cells; ++c) {
                if (c > 0) text += ',';
                text += Cell();
            }
        }
        if (Chance(50)) text += '\n';
        return text;
    }

private:
    int Between(int i_low, int i_high) { return std::uniform_int_distribution<int>(i_low, i_high)(random); }
    bool Chance(int i_percent) { return Between(1, 100) <= i_percent; }

    std::string Word()
    {
        static constexpr std::string_view kAlphabet = "abcXYZ019 _-.[]\\\xE2\x89\x88";
        std::string word;
        for (int n = Between(0, 6); n > 0; --n)
            word += kAlphabet[static_cast<std::size_t>(Between(0, 18))];
        return word;
    }

    std::string Cell()
    {
        switch (Between(0, 9)) {
        case 0:
            return "";
        case 1:
            return "\"" + Word() + "," + Word() + "\""; // quoted comma
        case 2:
            return "\"" + Word() + "\"\"" + Word() + "\"\"\""; // doubled quotes inside
        case 3:
            return "\"" + Word() + "\n" + Word() + "," + Word() + "\""; // quoted line feed
        case 4:
            return "[\"" + Word() + "\"]"; // trim characters at the ends
        case 5:
            return Chance(30) ? Word() + "\"" + Word() : Word(); // a stray quote: unbalanced text
        case 6:
            return withReturns ? Word() + "\r" + Word() : Word();
        default:
            return Word();
        }
    }

    std::mt19937 random;
    bool withReturns = false;
};

// The splits of the text as it stands (carriage returns included: they are plain characters to both
// expressions), then the whole reader, which first removes them.
// How many line feeds and commas, over all texts checked, were quoted (did not split): the generated
// sheets must exercise both.
std::size_t quotedLineFeeds = 0;
std::size_t quotedCommas = 0;

void ExpectSameAsExpressions(const std::string& i_text)
{
    const auto expectedRows = RegexSplit(i_text, RowExpression());
    ASSERT_EQ(Strings(CSVLoader::SplitRows(i_text)), expectedRows) << "text:\n" << i_text;
    quotedLineFeeds +=
        static_cast<std::size_t>(std::count(i_text.begin(), i_text.end(), '\n')) + 1 - expectedRows.size();
    for (const auto& row : expectedRows) {
        const auto expectedCells = RegexSplit(row, FieldExpression());
        ASSERT_EQ(Strings(CSVLoader::SplitFields(row)), expectedCells) << "row: " << row;
        quotedCommas +=
            static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1 - expectedCells.size();
    }

    std::string withoutReturns = i_text;
    std::erase(withoutReturns, '\r');
    const auto lines = withoutReturns == i_text ? expectedRows : RegexSplit(withoutReturns, RowExpression());
    ASSERT_EQ(CSVLoader::ParseTextForm(i_text), ReferenceReader(lines)) << "text:\n" << i_text;
}

} // namespace

TEST(CSVTextFormRegexEquivalence, HandWrittenCases)
{
    for (const std::string text : {"", "\n", ",", "a,b\n1,2", "a,b\n1,2\n", "\"\n\"", "\"\"\n\"\"",
                                   "a,\"b\nc\",d\ne", "x\n\"y", "\"x\ny,z\"\"\n,\"", "a,,\n,,\n\n"})
        ExpectSameAsExpressions(text);
}

TEST(CSVTextFormRegexEquivalence, GeneratedSmallSheets)
{
    SheetGenerator generator(20240611u);
    quotedLineFeeds = quotedCommas = 0;
    for (int sheet = 0; sheet < 250; ++sheet)
        ExpectSameAsExpressions(generator.Sheet(1 + sheet % 10, 5));
    EXPECT_GT(quotedLineFeeds, 100u);
    EXPECT_GT(quotedCommas, 100u);
}

TEST(CSVTextFormRegexEquivalence, GeneratedSheetsNearOneHundredRows)
{
    SheetGenerator generator(7u);
    ExpectSameAsExpressions(generator.Sheet(60, 4));
    ExpectSameAsExpressions(generator.Sheet(100, 3));
}
