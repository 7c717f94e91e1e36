#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace ReelvaultServer {

// Caps on open connections, in total and per source address, so a crowd of slow or idle connections
// cannot take every descriptor. A connection holds its Slot for as long as it is open.
class ConnectionLimits
{
public:
    // i_perAddress 0: no cap per address.
    ConnectionLimits(int i_total, int i_perAddress);

    class Slot
    {
    public:
        Slot(Slot&& i_other) noexcept;
        Slot& operator=(Slot&&) = delete;
        ~Slot();

    private:
        friend class ConnectionLimits;
        Slot(ConnectionLimits& i_limits, std::string i_address)
            : limits(&i_limits), address(std::move(i_address))
        {
        }
        ConnectionLimits* limits;
        std::string address;
    };

    // A slot for a new connection from i_address; none when a cap is reached.
    std::optional<Slot> TryAdmit(const std::string& i_address);

private:
    void Release(const std::string& i_address);

    const int total;
    const int perAddress;
    std::mutex mutex;
    int open = 0;
    std::unordered_map<std::string, int> byAddress;
};

} // namespace ReelvaultServer
