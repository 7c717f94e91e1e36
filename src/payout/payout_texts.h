#pragma once

#include <string>

// The payout screens' own words in the player's language; the English text until translations load.
std::string PayoutText(const std::string& i_textId, const std::string& i_english);

// What the player reads once a payout is asked for and accepted.
std::string PayoutAcceptedText();
