#pragma once

#include <string>
#include <vector>

namespace tesselux {

// An address the upload service may listen on, with what the operator
// recognises it by.
struct ListenAddress {
    std::string address;    // "192.168.1.20", "::1", "0.0.0.0"
    std::string interface;  // "wlan0"; empty for "every interface"
};

// This machine's IPv4 addresses, those phones can reach first (not the
// loopback), then the loopback, and last "0.0.0.0" for every interface,
// which is never chosen unless the operator picks it.
std::vector<ListenAddress> ListenAddresses();

}  // namespace tesselux
