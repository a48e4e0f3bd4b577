#include "oslayer/net_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::vector<OsInterfaceAddress> os_ipv4_interfaces() {
    std::vector<OsInterfaceAddress> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return list;
    for (const ifaddrs* a = all; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        const bool up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        list.push_back({a->ifa_name, ntohl(in->sin_addr.s_addr), up});
    }
    freeifaddrs(all);
    return list;
}
