#include "guests/ListenAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <memory>

namespace tesselux {

std::vector<ListenAddress> ListenAddresses() {
    std::vector<ListenAddress> reachable;
    std::vector<ListenAddress> loopback;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        // Frees the list on every exit from this block.
        const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
                (entry->ifa_flags & IFF_UP) == 0) {
                continue;
            }
            char text[INET_ADDRSTRLEN] = {};
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : reachable)
                .push_back({text, entry->ifa_name});
        }
    }
    if (loopback.empty()) {
        loopback.push_back({"127.0.0.1", "lo"});
    }
    reachable.insert(reachable.end(), loopback.begin(), loopback.end());
    reachable.push_back({"0.0.0.0", {}});
    return reachable;
}

}  // namespace tesselux
