/*
 * Finds a private IPv4 address of this machine by reducing the getifaddrs list to plain entries
 * and taking the first that qualifies. The choice itself sees only those entries, so it also runs
 * on a list built by hand.
 */
#include "room/lan_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <memory>
#include <vector>

namespace zorv {

bool isPrivateIPv4Address(std::string_view numericHost) {
    in_addr address{};
    // inet_pton needs a NUL-terminated string, which a string_view does not promise.
    const std::string text(numericHost);
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
    const std::uint32_t host = ntohl(address.s_addr);
    const auto inBlock = [host](std::uint32_t base, int prefix) {
        const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
        return (host & mask) == base;
    };
    return inBlock(0x0A000000u, 8) || inBlock(0xAC100000u, 12) || inBlock(0xC0A80000u, 16);
}

std::optional<std::string> firstLANIPv4Address(std::span<const InterfaceAddressEntry> entries) {
    for (const auto& entry : entries) {
        if (!entry.up || entry.loopback || !entry.ipv4 || !entry.numericHost) continue;
        if (isPrivateIPv4Address(*entry.numericHost)) return entry.numericHost;
    }
    return std::nullopt;
}

std::optional<std::string> firstLANIPv4Address() {
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return std::nullopt;
    // Frees the list on every way out, including an exception while entries grow.
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, &::freeifaddrs);

    std::vector<InterfaceAddressEntry> entries;
    for (const ifaddrs* it = list.get(); it != nullptr; it = it->ifa_next) {
        InterfaceAddressEntry entry;
        entry.up = (it->ifa_flags & IFF_UP) != 0;
        entry.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        // An interface may have no address, so the null test must precede the family.
        entry.ipv4 = it->ifa_addr != nullptr && it->ifa_addr->sa_family == AF_INET;
        if (entry.ipv4) {
            char host[NI_MAXHOST] = {};
            if (::getnameinfo(it->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0,
                              NI_NUMERICHOST) == 0) {
                entry.numericHost = host;
            }
        }
        entries.push_back(std::move(entry));
    }
    return firstLANIPv4Address(entries);
}

}  // namespace zorv
