// The netplay texts from outside: byte 0 chooses the parser, the rest is
// the text.
//   0  the sealed configuration a guest takes from its host: refused, it
//      changes nothing; taken, the configuration this seat then seals is
//      taken again unchanged (the mod-set texts of the seats agree)
//   1  "HOST:PORT" (--bind, --peer, the launcher's host): what it gives is
//      written back as HOST:PORT and read again to the same; a dotted quad
//      resolves to its address and port without a lookup
//   2  an ICE signal file of the other seat: every signal read is written
//      as this seat writes its own and read back the same (the carriage
//      returns the writer drops aside), and the read offset stays inside
//      the file
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "netplay/netplay_internal.h"
#include "netplay/rnet_ice_signal.h"
#include "oslayer/rnet_udp.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/options/options.h"
#include "runner/options/options_shared.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// --- Sealed configuration ------------------------------------------------------------

struct Choices {
    std::vector<std::string> values;
    int32_t scene;
    uint64_t seed;
    int live;
};

Choices now() {
    Choices c{{}, options_get_scene(), machine_session_seed(), machine_session_live()};
    for (const OptionRecord& r : options_table) c.values.push_back(r.value);
    return c;
}

bool same(const Choices& a, const Choices& b) {
    return a.values == b.values && a.scene == b.scene && a.seed == b.seed && a.live == b.live;
}

void put_back(const Choices& c) {
    for (size_t i = 0; i < c.values.size(); ++i) options_table[i].value = c.values[i];
    options_apply();
    options_set_scene(c.scene);
}

void sealed(std::string_view text) {
    static const Choices start = now();
    const std::string t(text);
    if (!sealed_config_adopt(t)) {
        fuzz::check(same(now(), start), "a refused configuration changed the options, scene or seed");
        return;
    }
    const std::string mine = sealed_config_build();
    fuzz::check(sealed_config_adopt(mine), "the configuration this seat seals is refused");
    fuzz::check(sealed_config_build() == mine, "the configuration this seat seals changes when taken");
    put_back(start);
    machine_start_session(start.seed);
    session_live = start.live;
}

// --- HOST:PORT --------------------------------------------------------------------------

void host_port(std::string_view text) {
    const std::string t(text);
    char host[128];
    uint16_t port = 0;
    if (rnet_parse_host_port(t.c_str(), host, sizeof host, &port) != 0) return;
    fuzz::check(std::memchr(host, 0, sizeof host) != nullptr, "a host without its end");
    const std::string again = std::string(host) + ":" + std::to_string(port);
    char host2[128];
    uint16_t port2 = 0;
    fuzz::check(rnet_parse_host_port(again.c_str(), host2, sizeof host2, &port2) == 0, "HOST:PORT written back is refused");
    fuzz::check(std::strcmp(host, host2) == 0 && port == port2, "HOST:PORT written back reads otherwise");
    in_addr quad;
    if (inet_pton(AF_INET, host, &quad) == 1) {
        sockaddr_in address{};
        fuzz::check(rnet_resolve_ipv4(host, port, &address) == 0, "a dotted quad does not resolve");
        fuzz::check(address.sin_port == htons(port) && address.sin_addr.s_addr == quad.s_addr,
                    "a dotted quad resolves to another address");
    }
}

// --- ICE signal files -------------------------------------------------------------------

std::vector<RNetIceSignal> read_signals(const std::string& path, uint32_t* offset) {
    RnetIceSignalFiles files{};
    std::snprintf(files.remote_path, sizeof files.remote_path, "%s", path.c_str());
    std::vector<RNetIceSignal> out;
    ice_signal_scan(&files, [](const RNetIceSignal* s, void* c) { static_cast<std::vector<RNetIceSignal>*>(c)->push_back(*s); },
                    &out);
    *offset = files.offset;
    return out;
}

void signal_file(std::string_view text) {
    const std::string dir = fuzz::scratch_folder();
    const std::string theirs = dir + "/sig1.txt", mine = dir + "/sig0.txt";
    fuzz::check(fuzz::write_file(theirs, text), "cannot write the signal file");
    uint32_t offset = 0;
    const std::vector<RNetIceSignal> got = read_signals(theirs, &offset);
    fuzz::check(offset <= text.size(), "the signal offset runs past the file");
    for (const RNetIceSignal& s : got)
        fuzz::check(std::memchr(s.text, 0, sizeof s.text) != nullptr, "a signal text without its end");

    // Written as this seat's agent writes its own (kinds 1 and 3 before the
    // reader turns them into 2 and 4), then read again.
    RnetIceSignalFiles files{};
    files.local = std::fopen(mine.c_str(), "wb");
    fuzz::check(files.local != nullptr, "cannot write this seat's signal file");
    for (RNetIceSignal s : got) {
        s.kind = s.kind == RNET_ICE_REMOTE_DESCRIPTION ? RNET_ICE_LOCAL_DESCRIPTION
                 : s.kind == RNET_ICE_REMOTE_CANDIDATE ? RNET_ICE_LOCAL_CANDIDATE
                                                       : s.kind;
        ice_signal_write(&s, &files);
    }
    ice_signal_close(&files);
    uint32_t offset2 = 0;
    const std::vector<RNetIceSignal> back = read_signals(mine, &offset2);
    fuzz::check(back.size() == got.size(), "signals written back read as another number");
    for (size_t i = 0; i < got.size(); ++i) {
        std::string want = got[i].text;
        want.erase(std::remove(want.begin(), want.end(), '\r'), want.end());
        fuzz::check(back[i].kind == got[i].kind && back[i].flag == got[i].flag && want == back[i].text,
                    "a signal written back reads otherwise");
    }
}

void write_seeds(const char* folder) {
    auto seed = [&](const char* name, uint8_t which, const std::string& text) {
        fuzz::write_choice_seed(folder, name, which, text);
    };
    seed("sealed", 0, std::string(kNetplayProtocol) + ";" + options_shared_string() + ";seed=12345;scene=-1");
    seed("sealed_scene", 0, std::string(kNetplayProtocol) + ";lives=5,players=3;seed=7;scene=12");
    seed("bind", 1, "0.0.0.0:7000");
    seed("peer", 1, "192.168.1.20:7001");
    seed("named", 1, "host.example:65535");
    seed("signals", 2, "1 0 v=0\\no=- 1 2 IN IP4 127.0.0.1\\na=ice-ufrag:abcd\\n\n"
                       "3 0 a=candidate:1 1 UDP 2130706431 127.0.0.1 40000 typ host\n5 0 \n6 1 \n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::run_choice(data, size, {sealed, host_port, signal_file});
}
