/*
 * Counts open connections in total and per address under one mutex. Each admission hands out a
 * Slot whose destructor gives the place back, so the limits must outlive their slots.
 */
#include "http/connection_limits.h"

namespace ReelvaultServer {

ConnectionLimits::ConnectionLimits(int i_total, int i_perAddress) : total(i_total), perAddress(i_perAddress)
{
}

// Clearing the source's pointer keeps one admission from being released twice.
ConnectionLimits::Slot::Slot(Slot&& i_other) noexcept
    : limits(std::exchange(i_other.limits, nullptr)), address(std::move(i_other.address))
{
}

ConnectionLimits::Slot::~Slot()
{
    if (limits) limits->Release(address);
}

std::optional<ConnectionLimits::Slot> ConnectionLimits::TryAdmit(const std::string& i_address)
{
    std::lock_guard lock(mutex);
    if (open >= total) return std::nullopt;
    if (perAddress > 0) {
        // A new entry starts at 0, below any positive cap, so a refusal here never leaves an empty
        // entry.
        int& fromAddress = byAddress[i_address];
        if (fromAddress >= perAddress) return std::nullopt;
        ++fromAddress;
    }
    ++open;
    return Slot(*this, i_address);
}

void ConnectionLimits::Release(const std::string& i_address)
{
    std::lock_guard lock(mutex);
    --open;
    if (perAddress == 0) return;
    auto found = byAddress.find(i_address);
    if (found != byAddress.end() && --found->second <= 0) byAddress.erase(found);
}

} // namespace ReelvaultServer
