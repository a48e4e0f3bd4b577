// The sealed match configuration and the start of the transport.  The host
// (seat 0) seals its shared options, session seed and start scene into one
// line, "zarn2-native-netplay-6;OPTIONS;seed=N;scene=S", and sends it to the
// guests over the session's reliable blob transfer; a guest checks the whole
// text before it takes anything, then runs the host's options, seed and
// scene.  The same line is the mod-set text the rollback driver compares
// between the seats for the rest of the match.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "netplay/rnet_ice_signal.h"
#include "netplay/rnet_services.h"
#include "runner/options/options_shared.h"
#include "runner/startup/quit_signals.h"

#ifndef ZARN2_STUN_SERVER
#define ZARN2_STUN_SERVER ""
#endif

double (*g_SealedClockUs)() = netplay_now_us;

std::string sealed_config_build() {
    char tail[64];
    std::snprintf(tail, sizeof tail, ";seed=%llu;scene=%d",
                  static_cast<unsigned long long>(machine_session_seed()), options_get_scene());
    std::string sealed = kNetplayProtocol;
    sealed += ';';
    sealed += options_shared_string();
    sealed += tail;
    return sealed;
}

namespace {

// The decimal number at `text` (an optional minus sign for a signed one),
// read up to the first non-digit.
uint64_t read_unsigned(const char* text) {
    uint64_t n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + uint64_t(*text - '0');
    return n;
}

int64_t read_signed(const char* text) {
    const bool negative = *text == '-';
    const uint64_t n = read_unsigned(negative ? text + 1 : text);
    if (n > uint64_t(INT32_MAX) + 1) return negative ? INT64_MIN : INT64_MAX;
    return negative ? -int64_t(n) : int64_t(n);
}

// A seat that gives up while the seats meet says goodbye first: the others
// forget it rather than start the match with it.
[[noreturn]] void give_up(const char* message) {
    rnet_send_bye(g_NetplayRun.session);
    netplay_fail(message);
}

}  // namespace

bool sealed_config_adopt(const std::string& text) {
    const size_t first = text.find(';');
    const size_t seed = text.find(";seed=");
    const size_t scene = text.find(";scene=");
    if (first == std::string::npos || seed == std::string::npos || scene == std::string::npos) return false;
    if (text.compare(0, first, kNetplayProtocol) != 0 || first != std::strlen(kNetplayProtocol)) return false;
    if (seed < first) return false;
    // The whole text is checked before anything changes: a scene the
    // runner would refuse refuses the match instead of being half-taken.
    const int64_t scene_number = read_signed(text.c_str() + scene + 7);
    if (scene_number != -1 && (scene_number < 0 || scene_number >= kSceneCount)) return false;
    if (!options_apply_shared(std::string_view(text).substr(first + 1, seed - first - 1))) return false;
    machine_start_session(read_unsigned(text.c_str() + seed + 6));
    options_set_scene(static_cast<int32_t>(scene_number));
    return true;
}

int sealed_config_check(const char* text, char* reason, int size) {
    if (text && g_NetplayOptions.sealed == text) return 0;
    if (reason && size > 0) std::snprintf(reason, static_cast<size_t>(size), "%s",
                                          "the session's configuration differs from the host's");
    return 1;
}

void sealed_config_exchange() {
    RnetSession* session = g_NetplayRun.session;
    const bool host = g_NetplayOptions.seat == 0;
    const double start = g_SealedClockUs();
    bool sent = false;
    for (;;) {
        if (quit_signal_noted()) netplay_leave_match();
        ice_signal_read(&g_IceSignalFiles, session);
        rnet_pump(session);
        if (rnet_session_running(session)) {
            if (host && !sent) {
                const std::string& text = g_NetplayOptions.sealed;
                if (rnet_blob_send(session, 2, 0, reinterpret_cast<const uint8_t*>(text.c_str()),
                                   static_cast<uint32_t>(text.size() + 1)) != 0)
                    give_up("cannot send the session's configuration");
                sent = true;
            }
            uint8_t kind = 0, tag = 0;
            const uint8_t* bytes = nullptr;
            uint32_t size = 0;
            if (rnet_blob_poll(session, &kind, &tag, &bytes, &size)) {
                if (kind == 2 && !host) {
                    const std::string text(reinterpret_cast<const char*>(bytes), size ? size - 1 : 0);
                    if (!sealed_config_adopt(text)) {
                        std::fprintf(stderr, "[netplay] the host's configuration can't be taken: %s\n",
                                     text.c_str());
                        give_up("refusing the match");
                    }
                    g_NetplayOptions.sealed = sealed_config_build();
                }
                rnet_blob_release(session);
                if (kind == 2) return;
            }
        }
        if (g_SealedClockUs() - start > 60000000.0) give_up("no session after 60 s (the other seats never came)");
        rnet_wait(session, 2);
    }
}

std::string netplay_stun_server() {
    const char* env = std::getenv("ZARN2_STUN_SERVER");
    return env ? env : ZARN2_STUN_SERVER;
}

RNetIceConfig netplay_ice_config() {
    RNetIceConfig config{};
    const std::string stun = netplay_stun_server();
    const size_t colon = stun.rfind(':');
    const std::string host = colon == std::string::npos ? stun : stun.substr(0, colon);
    const long port = colon == std::string::npos ? 19302 : std::strtol(stun.c_str() + colon + 1, nullptr, 10);
    if (host.size() >= sizeof config.stun_host || port <= 0 || port > 65535)
        netplay_fail("ZARN2_STUN_SERVER must be HOST or HOST:PORT");
    std::snprintf(config.stun_host, sizeof config.stun_host, "%s", host.c_str());
    config.stun_port = host.empty() ? 0 : static_cast<uint16_t>(port);
    config.gather_at_once = g_NetplayOptions.seat == 0 ? 1 : 0;
    return config;
}

void netplay_start_transport() {
    const NetplayOptions& o = g_NetplayOptions;
    RnetSession* session = g_NetplayRun.session;
    const char* bind = o.bind.c_str();
    const char* peer = o.peer.empty() ? nullptr : o.peer.c_str();
    int result = -1;
    if (o.transport == "hub") {
        result = o.seat == 0 ? rnet_start_hub_host(session, bind) : rnet_start_hub_guest(session, bind, peer);
    } else if (o.transport == "lan") {
        result = rnet_start_udp(session, bind, peer);
    } else {
        if (o.seats != 2 || o.ice_signal_dir.empty()) netplay_fail("ice: two seats and --ice-signal-dir DIR");
        const RNetIceConfig config = netplay_ice_config();
        result = rnet_start_ice(session, &config);
    }
    if (result != 0) netplay_fail("the transport didn't start");
}
