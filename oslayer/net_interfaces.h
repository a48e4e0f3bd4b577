// The machine's IPv4 interface addresses, as the kernel reports them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OsInterfaceAddress {
    std::string name;   // the interface's name ("eth0", "wlan0", "docker0" ...)
    uint32_t ipv4;      // the address, first octet in the top byte
    bool up;            // the interface is switched on and its link works (IFF_UP and IFF_RUNNING)
};

// Every IPv4 address of every interface, in the order getifaddrs gives them;
// empty when the list cannot be read.
std::vector<OsInterfaceAddress> os_ipv4_interfaces();
