#include "ui/popup_layout_registry.h"

#include <map>

namespace {
// Filled by registrars that may run before main(): a local static is ready whenever the first one does.
std::map<EPopupKind, PopupLayoutBuilder>& Builders()
{
    static std::map<EPopupKind, PopupLayoutBuilder> builders;
    return builders;
}
} // namespace

void PopupLayoutRegistry::Register(EPopupKind i_kind, PopupLayoutBuilder i_builder)
{
    Builders()[i_kind] = std::move(i_builder);
}

bool PopupLayoutRegistry::Build(EPopupKind i_kind, PopupFactory& io_factory)
{
    const auto found = Builders().find(i_kind);
    if (found == Builders().end() || !found->second) return false;
    found->second(io_factory);
    return true;
}
