#pragma once

#include "config/csv_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers in sheet cells. Every cell is text; a reader whose number feeds a payment, a bet or a count takes
// it through these, so that a value the game cannot hold is refused where it is read, with its place.
namespace SheetNumbers {

// A whole number, with spaces or tabs around it and an optional sign; none for anything else and for a
// number beyond the 64-bit range.
std::optional<int64_t> ParseWhole(std::string_view i_text);
// A finite decimal number in the invariant form ("0.25"), spaced and signed like ParseWhole.
std::optional<double> ParseDecimal(std::string_view i_text);

// Reads column i_column of i_row into o_value. False, with "<i_where>, column "<name>": <why>" in o_error,
// when the column is missing, the cell is not a number of o_value's kind or it lies outside
// [i_min, i_max]; o_value is then unchanged.
bool ReadInt(const CSVData& i_row, std::string_view i_where, const std::string& i_column, int64_t i_min,
             int64_t i_max, int& o_value, std::string* o_error);
bool ReadDecimal(const CSVData& i_row, std::string_view i_where, const std::string& i_column, double i_min,
                 double i_max, float& o_value, std::string* o_error);

// Why i_value lies outside [i_min, i_max] ("is negative", "is above 1000"...), or empty when inside.
std::string RangeProblem(double i_value, double i_min, double i_max);

} // namespace SheetNumbers
