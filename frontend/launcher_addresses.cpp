// The Online page's list of this machine's addresses, each with what kind of
// network it belongs to, so a host can tell the other players where to
// connect.
#include <cstdio>

#include "frontend/launcher_state.h"

bool launcher_is_virtual_adapter(std::string_view name) {
    static const char* const kVirtual[] = {"vEthernet", "Hyper-V", "VirtualBox", "VMware", "docker",
                                           "virbr",     "veth",    "br-",        "Loopback"};
    for (const char* v : kVirtual)
        if (name.find(v) != std::string_view::npos) return true;
    return false;
}

void launcher_add_address(std::vector<LocalAddress>& list, uint32_t a, const std::string& name) {
    const uint32_t first = a >> 24, second = (a >> 16) & 0xFF;
    if (first == 127 || (first == 169 && second == 254)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", first, second, unsigned(a >> 8) & 0xFF, unsigned(a & 0xFF));
    std::string description;
    if ((a & 0xFFC00000u) == 0x64400000u) {
        // 100.64.0.0/10, the carrier-grade NAT space that mesh VPNs use.
        description = "a VPN such as Tailscale (" + name + ")";
    } else if (first == 10 || (a & 0xFFF00000u) == 0xAC100000u || (a & 0xFFFF0000u) == 0xC0A80000u) {
        description = "this network (" + name + ")";
    } else {
        description = "the internet (" + name + "; needs the port forwarded)";
    }
    list.push_back({text, description});
}

std::vector<LocalAddress> launcher_addresses_from(const std::vector<OsInterfaceAddress>& interfaces) {
    std::vector<LocalAddress> list;
    for (const OsInterfaceAddress& i : interfaces)
        if (i.up && !launcher_is_virtual_adapter(i.name)) launcher_add_address(list, i.ipv4, i.name);
    return list;
}

std::vector<LocalAddress> launcher_local_addresses() { return launcher_addresses_from(os_ipv4_interfaces()); }
