#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv {

// One entry of the interface address list, reduced to what the choice needs.
struct InterfaceAddressEntry {
    bool up = false;
    bool loopback = false;
    bool ipv4 = false;
    std::optional<std::string> numericHost;  // none when it could not be converted
};

// True for a dotted-quad IPv4 text inside 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
bool isPrivateIPv4Address(std::string_view numericHost);

// The first entry, in list order, that is up, not loopback, IPv4 and private.
std::optional<std::string> firstLANIPv4Address(std::span<const InterfaceAddressEntry> entries);

// The same choice over the machine's own interface list (getifaddrs); none when
// no address qualifies or the list cannot be read.
std::optional<std::string> firstLANIPv4Address();

}  // namespace zorv
