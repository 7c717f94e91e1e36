#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ReelvaultServer {

// The game's profile record as the game's reader checks it (SaveObject::FromJson): a known key of the
// wrong type or out of range makes the whole record unreadable, and a player whose record cannot be read
// never gets past the boot. Unknown keys are ignored by the reader, so they are kept.
enum class ProfileValue
{
    Boolean, // true or false; null is refused
    Text,    // a string, or null for an unset one
    Int32,   // an integer token in 32-bit range; 12.0 and 1e3 are floats and refused
    Int64,   // an integer token in 64-bit range
    Record   // an object of its own fields, or null (read as the empty record)
};

struct ProfileField
{
    const char* key;
    ProfileValue type;
    std::span<const ProfileField> fields; // a Record's
};

// The record's fields in the game's key order.
std::span<const ProfileField> ProfileFields();

// Why the game's reader refuses i_profile ("pgs.pib must be an integer from -2147483648 to 2147483647"),
// the first in the record's order; none when it reads it.
std::optional<std::string> ProfileRefusal(const nlohmann::ordered_json& i_profile);

// Removes every field the reader would refuse, so it takes their defaults instead; the refusals removed.
std::vector<std::string> RemoveUnreadableFields(nlohmann::ordered_json& io_profile);

} // namespace ReelvaultServer
