/*
 * Writes the base fields alone; EventRecord overrides this for derived records.
 */
#include "analytics/event_object.h"

namespace Ledra {

std::string EventObject::ToJson() const
{
    return Online::ToJsonText(*this);
}

} // namespace Ledra
