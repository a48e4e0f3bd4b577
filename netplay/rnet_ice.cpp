// The ICE agent wrapper on libnice.  libnice has no polling mode: each agent
// gets a GLib main context of its own and one thread that iterates it; that
// thread runs the agent's timers, sockets and checks and calls the four
// handlers below.  The handlers take the wrapper's lock, touch only the
// queues, the flags and the state, and let go; the main thread drains the
// queues.  The thread is ended and joined whenever the agent is destroyed.
//
// A STUN server named by its host name is looked up here, on a thread of
// its own, and the agent is given its IPv4 address: a resolver that is slow
// or never answers holds no seat.  The main thread only looks at the answer
// on its pumps, and gathers without the server once the lookup failed or
// took too long.

#include "netplay/rnet_ice.h"

#include <arpa/inet.h>
#include <nice/agent.h>
#include <nice/interfaces.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "netplay/rnet_util.h"
#include "oslayer/rnet_udp.h"
#include "oslayer/signal_stack.h"

RnetIceLookupFn g_RnetIceLookup = rnet_ice_lookup_stun;
uint64_t (*g_RnetIceClockMs)() = rnet_clock_ms;

namespace {

constexpr guint kComponent = 1;

struct QueuedDatagram {
    uint16_t length;
    uint8_t bytes[RNET_ICE_DATAGRAM_MAX];
};

// One lookup of the STUN server, shared by the agent and the thread that
// asks the resolver: the thread keeps it alive when the agent is gone
// before the answer came.
struct StunLookup {
    std::mutex lock;
    bool done = false;  // under the lock, with the address
    char address[INET_ADDRSTRLEN] = {};
};

}  // namespace

struct RNetIce {
    // The agent and what runs it (main thread; the loop thread reads them).
    NiceAgent* agent = nullptr;
    guint stream = 0;
    GMainContext* context = nullptr;
    std::thread loop;
    std::atomic<bool> stopping{false};

    RnetIceSignalFn on_signal = nullptr;
    void* signal_context = nullptr;

    // Under the lock.
    mutable std::mutex lock;
    std::atomic<int> state{RNET_ICE_DISCONNECTED};  // written under the lock, read plainly
    bool gathering_done = false;
    bool pair_logged = false;
    QueuedDatagram datagrams[RNET_ICE_DATAGRAM_QUEUE];
    int datagram_head = 0;
    int datagram_count = 0;
    char candidates[RNET_ICE_CANDIDATE_QUEUE][RNET_ICE_CANDIDATE_MAX + 1];
    int candidate_head = 0;
    int candidate_count = 0;
    uint32_t dropped = 0;

    // Main thread only.
    bool settled = false;
    bool remote_taken = false;
    bool gathering_started = false;
    bool gathering_pending = false;
    bool gathering_waits = false;  // asked for, waiting for the STUN server's lookup

    // The configuration copied in; the STUN server as an IPv4 address once
    // known.  `lookup` is held while the name is looked up: until the
    // address came, or the agent goes on without one.
    char stun_host[128] = {};
    uint16_t stun_port = 0;
    char stun_address[INET_ADDRSTRLEN] = {};
    std::shared_ptr<StunLookup> lookup;
    uint64_t lookup_started_ms = 0;
    char bind_address[64] = {};
    uint16_t local_port = 0;
    bool gather_at_once = false;
};

namespace {

// Copies a text, cut to the room it has.
const char* candidate_kind(const char* line) {
    if (!line || !*line) return "unknown";
    if (std::strstr(line, " typ relay")) return "relay";
    if (std::strstr(line, " typ srflx")) return "srflx";
    if (std::strstr(line, " typ prflx")) return "prflx";
    if (std::strstr(line, " typ host")) return "host";
    return "unknown";
}

void address_text(const NiceCandidate* candidate, char* out, size_t room) {
    char ip[NICE_ADDRESS_STRING_LEN] = {};
    nice_address_to_string(&candidate->addr, ip);
    std::snprintf(out, room, "%s:%u", ip, nice_address_get_port(&candidate->addr));
}

// The selected pair as candidate lines and addresses; false when there is
// none.  A library call: never made under the lock.
bool read_selected(const RNetIce* ice, char* local_line, char* remote_line, size_t line_room, char* local_address,
                   char* remote_address, size_t address_room) {
    if (!ice->agent) return false;
    NiceCandidate* local = nullptr;
    NiceCandidate* remote = nullptr;
    if (!nice_agent_get_selected_pair(ice->agent, ice->stream, kComponent, &local, &remote) || !local || !remote)
        return false;
    gchar* l = nice_agent_generate_local_candidate_sdp(ice->agent, local);
    gchar* r = nice_agent_generate_local_candidate_sdp(ice->agent, remote);
    rnet_copy_text(local_line, line_room, l);
    rnet_copy_text(remote_line, line_room, r);
    g_free(l);
    g_free(r);
    address_text(local, local_address, address_room);
    address_text(remote, remote_address, address_room);
    return true;
}

void log_selected_pair(RNetIce* ice) {
    {
        std::lock_guard<std::mutex> guard(ice->lock);
        if (ice->pair_logged) return;
        ice->pair_logged = true;  // claimed; given back when the pair cannot be read
    }
    char local_line[512], remote_line[512], local_address[256], remote_address[256];
    if (!read_selected(ice, local_line, remote_line, sizeof local_line, local_address, remote_address,
                       sizeof local_address)) {
        std::lock_guard<std::mutex> guard(ice->lock);
        ice->pair_logged = false;
        return;
    }
    std::fprintf(stderr, "rnet_ice: selected candidates\n  local:  %s\n  remote: %s\n",
                 *local_line ? local_line : "(none)", *remote_line ? remote_line : "(none)");
    std::fprintf(stderr, "rnet_ice: selected addresses local=%s remote=%s\n",
                 *local_address ? local_address : "(none)", *remote_address ? remote_address : "(none)");
    std::fflush(stderr);
}

// ---- Library handlers (the loop thread, or the main thread inside a call) ----

void on_state_changed(NiceAgent*, guint, guint, guint library_state, gpointer data) {
    rnet_ice_on_state(static_cast<RNetIce*>(data), library_state);
}

void on_new_candidate(NiceAgent* agent, NiceCandidate* candidate, gpointer data) {
    gchar* line = nice_agent_generate_local_candidate_sdp(agent, candidate);
    rnet_ice_on_candidate(static_cast<RNetIce*>(data), line);
    g_free(line);
}

void on_gathering_done(NiceAgent*, guint, gpointer data) { rnet_ice_on_gathering_done(static_cast<RNetIce*>(data)); }

void on_receive(NiceAgent*, guint, guint, guint length, gchar* bytes, gpointer data) {
    rnet_ice_on_datagram(static_cast<RNetIce*>(data), reinterpret_cast<const uint8_t*>(bytes), length);
}

// ---- The agent and its thread -----------------------------------------------

void run_loop(RNetIce* ice) {
    // A fault in the library's loop is reported like one on the main thread.
    os_thread_signal_stack(kSignalStackBytes);
    while (!ice->stopping.load()) g_main_context_iteration(ice->context, TRUE);
}

void stop_loop(RNetIce* ice) {
    if (!ice->loop.joinable()) return;
    ice->stopping = true;
    g_main_context_wakeup(ice->context);
    ice->loop.join();
}

void destroy_agent(RNetIce* ice) {
    stop_loop(ice);
    if (ice->agent) {
        g_signal_handlers_disconnect_by_data(ice->agent, ice);
        if (ice->stream) nice_agent_attach_recv(ice->agent, ice->stream, kComponent, ice->context, nullptr, nullptr);
        g_object_unref(ice->agent);
        ice->agent = nullptr;
        ice->stream = 0;
    }
    if (ice->context) {
        // What the agent left behind runs once more here, with no thread on it.
        while (g_main_context_pending(ice->context)) g_main_context_iteration(ice->context, FALSE);
        g_main_context_unref(ice->context);
        ice->context = nullptr;
    }
}

// The STUN server's address, once known, to the agent (before it gathers).
void give_stun_server(RNetIce* ice) {
    if (ice->agent && ice->stun_address[0])
        g_object_set(ice->agent, "stun-server", ice->stun_address, "stun-server-port",
                     static_cast<guint>(ice->stun_port), nullptr);
}

bool has_property(NiceAgent* agent, const char* name) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(agent), name) != nullptr;
}

// The local addresses: the configured one; else the library's list, and the
// loopback address when that list is empty (a machine whose only interface
// is loopback, where two seats on the machine must still meet).
bool add_local_addresses(RNetIce* ice) {
    NiceAddress address;
    if (ice->bind_address[0]) {
        nice_address_init(&address);
        if (!nice_address_set_from_string(&address, ice->bind_address)) return false;
        return nice_agent_add_local_address(ice->agent, &address);
    }
    GList* found = nice_interfaces_get_local_ips(FALSE);
    const bool none = found == nullptr;
    g_list_free_full(found, g_free);
    if (!none) return true;
    nice_address_init(&address);
    nice_address_set_from_string(&address, "127.0.0.1");
    return nice_agent_add_local_address(ice->agent, &address);
}

bool make_agent(RNetIce* ice) {
    ice->context = g_main_context_new();
    ice->agent = nice_agent_new_full(ice->context, NICE_COMPATIBILITY_RFC5245, NICE_AGENT_OPTION_ICE_TRICKLE);
    if (!ice->agent) {
        destroy_agent(ice);
        return false;
    }
    g_object_set(ice->agent, "controlling-mode", ice->gather_at_once ? TRUE : FALSE, "ice-tcp", FALSE, nullptr);
    if (has_property(ice->agent, "upnp")) g_object_set(ice->agent, "upnp", FALSE, nullptr);
    give_stun_server(ice);
    if (!add_local_addresses(ice)) {
        destroy_agent(ice);
        return false;
    }
    ice->stream = nice_agent_add_stream(ice->agent, 1);
    if (ice->stream == 0) {
        destroy_agent(ice);
        return false;
    }
    nice_agent_set_stream_name(ice->agent, ice->stream, "application");
    if (ice->local_port) nice_agent_set_port_range(ice->agent, ice->stream, kComponent, ice->local_port, ice->local_port);
    g_signal_connect(ice->agent, "component-state-changed", G_CALLBACK(on_state_changed), ice);
    g_signal_connect(ice->agent, "new-candidate-full", G_CALLBACK(on_new_candidate), ice);
    g_signal_connect(ice->agent, "candidate-gathering-done", G_CALLBACK(on_gathering_done), ice);
    nice_agent_attach_recv(ice->agent, ice->stream, kComponent, ice->context, on_receive, ice);
    ice->stopping = false;
    ice->loop = std::thread(run_loop, ice);
    return true;
}

// Starts looking up the STUN server: an IPv4 address is taken as it is, a
// host name is given to the lookup function on a thread of its own.
void start_stun_lookup(RNetIce* ice) {
    if (!ice->stun_host[0]) return;
    in_addr numeric;
    if (inet_pton(AF_INET, ice->stun_host, &numeric) == 1) {
        rnet_copy_text(ice->stun_address, sizeof ice->stun_address, ice->stun_host);
        return;
    }
    auto lookup = std::make_shared<StunLookup>();
    const RnetIceLookupFn find = g_RnetIceLookup;
    // Never joined: a lookup may outlast the agent, and nobody waits for it.
    std::thread([lookup, find, host = std::string(ice->stun_host)] {
        os_thread_signal_stack(kSignalStackBytes);
        char address[INET_ADDRSTRLEN] = {};
        const bool found = find && find(host.c_str(), address, sizeof address);
        std::lock_guard<std::mutex> guard(lookup->lock);
        if (found) rnet_copy_text(lookup->address, sizeof lookup->address, address);
        lookup->done = true;
    }).detach();
    ice->lookup = std::move(lookup);
    ice->lookup_started_ms = g_RnetIceClockMs();
}

// Takes the lookup's answer when it came (the address goes to the agent),
// and gives up on it once it is RNET_ICE_STUN_LOOKUP_MS old.  True when the
// agent may gather: the STUN server is known, or known to be none.
bool stun_ready(RNetIce* ice) {
    if (!ice->lookup) return true;
    bool done;
    {
        std::lock_guard<std::mutex> guard(ice->lookup->lock);
        done = ice->lookup->done;
        if (done) rnet_copy_text(ice->stun_address, sizeof ice->stun_address, ice->lookup->address);
    }
    if (done) {
        if (ice->stun_address[0]) {
            give_stun_server(ice);
        } else {
            std::fprintf(stderr, "rnet_ice: cannot resolve the STUN server %s; gathering host candidates only\n",
                         ice->stun_host);
            std::fflush(stderr);
        }
    } else if (g_RnetIceClockMs() - ice->lookup_started_ms >= RNET_ICE_STUN_LOOKUP_MS) {
        // A late answer finds nobody waiting for it.
        std::fprintf(stderr,
                     "rnet_ice: no answer for the STUN server %s within %llu ms; gathering host candidates only\n",
                     ice->stun_host, static_cast<unsigned long long>(RNET_ICE_STUN_LOOKUP_MS));
        std::fflush(stderr);
    } else {
        return false;
    }
    ice->lookup.reset();
    return true;
}

void reset(RNetIce* ice) {
    destroy_agent(ice);
    {
        std::lock_guard<std::mutex> guard(ice->lock);
        ice->datagram_head = ice->datagram_count = 0;
        ice->candidate_head = ice->candidate_count = 0;
        ice->gathering_done = false;
        ice->state = RNET_ICE_DISCONNECTED;
        ice->pair_logged = false;
    }
    ice->remote_taken = false;
    ice->gathering_started = false;
    ice->gathering_pending = false;
    ice->gathering_waits = false;
}

int start_gathering(RNetIce* ice) {
    if (!ice->agent) return -1;
    if (ice->gathering_started) return 0;
    // Gathering starts with the STUN server or without: until the lookup
    // has answered or given up, the pumps start it (rnet_ice_drain).
    ice->gathering_waits = !stun_ready(ice);
    if (ice->gathering_waits) return 0;
    if (!nice_agent_gather_candidates(ice->agent, ice->stream)) return -1;
    ice->gathering_started = true;
    ice->gathering_pending = false;
    gchar* description = nice_agent_generate_local_sdp(ice->agent);
    // The description is read into 4,096 bytes: a longer one is not emitted.
    if (description && std::strlen(description) < 4096) rnet_ice_emit(ice, RNET_ICE_LOCAL_DESCRIPTION, description);
    g_free(description);
    return 0;
}

}  // namespace

RNetIce* rnet_ice_create(const RNetIceConfig* config, RnetIceSignalFn on_signal, void* context) {
    RNetIce* ice = new (std::nothrow) RNetIce;
    if (!ice) return nullptr;
    ice->on_signal = on_signal;
    ice->signal_context = context;
    if (config) {
        rnet_copy_text(ice->stun_host, sizeof ice->stun_host, config->stun_host);
        ice->stun_port = config->stun_port ? config->stun_port : RNET_ICE_STUN_PORT;
        rnet_copy_text(ice->bind_address, sizeof ice->bind_address, config->bind_address);
        ice->local_port = config->local_port;
        ice->gather_at_once = config->gather_at_once != 0;
    }
    start_stun_lookup(ice);
    if (!make_agent(ice)) {
        delete ice;
        return nullptr;
    }
    return ice;
}

void rnet_ice_destroy(RNetIce* ice) {
    if (!ice) return;
    destroy_agent(ice);
    delete ice;
}

int rnet_ice_start(RNetIce* ice) {
    if (!ice || !ice->agent) return -1;
    if (ice->gather_at_once || ice->remote_taken) return start_gathering(ice);
    ice->gathering_pending = true;
    return 0;
}

void rnet_ice_take_signal(RNetIce* ice, const RNetIceSignal* signal) {
    if (!ice || !signal) return;
    switch (signal->kind) {
    case RNET_ICE_REMOTE_DESCRIPTION:
        if (ice->settled || !signal->text[0]) return;
        if (ice->remote_taken) {
            // The other seat started over: so does this agent.
            reset(ice);
            if (!make_agent(ice)) return;
        }
        if (!ice->agent || nice_agent_parse_remote_sdp(ice->agent, signal->text) < 0) return;
        ice->remote_taken = true;
        if (ice->gathering_pending || !ice->gather_at_once) start_gathering(ice);
        return;
    case RNET_ICE_REMOTE_CANDIDATE: {
        if (ice->settled || !ice->agent || !signal->text[0]) return;
        NiceCandidate* candidate = nice_agent_parse_remote_candidate_sdp(ice->agent, ice->stream, signal->text);
        if (!candidate) return;
        GSList one = {candidate, nullptr};
        nice_agent_set_remote_candidates(ice->agent, ice->stream, kComponent, &one);
        nice_candidate_free(candidate);
        return;
    }
    case RNET_ICE_GATHERING_DONE:
        if (ice->agent) nice_agent_peer_candidate_gathering_done(ice->agent, ice->stream);
        return;
    case RNET_ICE_SET_GATHER_AT_ONCE:
        ice->gather_at_once = signal->flag != 0;
        if (ice->gather_at_once && ice->gathering_pending && ice->agent) start_gathering(ice);
        return;
    default:
        return;
    }
}

void rnet_ice_drain(RNetIce* ice) {
    if (!ice) return;
    if (ice->gathering_waits) {
        if (start_gathering(ice) != 0) {
            std::fputs("rnet_ice: cannot gather candidates\n", stderr);
            std::fflush(stderr);
        }
    } else if (ice->lookup) {
        stun_ready(ice);
    }
    char taken[RNET_ICE_CANDIDATE_QUEUE][RNET_ICE_CANDIDATE_MAX + 1];
    int count = 0;
    bool done;
    {
        std::lock_guard<std::mutex> guard(ice->lock);
        for (; count < ice->candidate_count; ++count)
            std::memcpy(taken[count], ice->candidates[(ice->candidate_head + count) % RNET_ICE_CANDIDATE_QUEUE],
                        sizeof taken[count]);
        ice->candidate_head = ice->candidate_count = 0;
        done = ice->gathering_done;
        ice->gathering_done = false;
    }
    for (int i = 0; i < count; ++i) rnet_ice_emit(ice, RNET_ICE_LOCAL_CANDIDATE, taken[i]);
    if (done) rnet_ice_emit(ice, RNET_ICE_GATHERING_DONE, "");
}

void rnet_ice_settle(RNetIce* ice) {
    if (ice) ice->settled = true;
}

int rnet_ice_send(RNetIce* ice, const uint8_t* data, int length) {
    if (!ice || !ice->agent || !data || length <= 0) return -1;
    const int state = ice->state.load();
    if (state != RNET_ICE_CONNECTED && state != RNET_ICE_COMPLETED) return -1;
    const gint sent = nice_agent_send(ice->agent, ice->stream, kComponent, static_cast<guint>(length),
                                      reinterpret_cast<const gchar*>(data));
    return sent == length ? length : -1;
}

int rnet_ice_recv(RNetIce* ice, uint8_t* buffer, int capacity, int* length) {
    if (!ice || !buffer || capacity < 0) return -1;
    std::lock_guard<std::mutex> guard(ice->lock);
    while (ice->datagram_count > 0) {
        const QueuedDatagram& d = ice->datagrams[ice->datagram_head];
        ice->datagram_head = (ice->datagram_head + 1) % RNET_ICE_DATAGRAM_QUEUE;
        --ice->datagram_count;
        if (d.length > capacity) {
            ++ice->dropped;  // never handed out cut
            continue;
        }
        std::memcpy(buffer, d.bytes, d.length);
        if (length) *length = d.length;
        return 0;
    }
    return -1;
}

int rnet_ice_state(const RNetIce* ice) { return ice ? ice->state.load() : RNET_ICE_DISCONNECTED; }

uint32_t rnet_ice_dropped(const RNetIce* ice) {
    if (!ice) return 0;
    std::lock_guard<std::mutex> guard(ice->lock);
    return ice->dropped;
}

void rnet_ice_selected(const RNetIce* ice, char* kind, size_t kind_size, char* local, size_t local_size,
                       char* remote, size_t remote_size) {
    rnet_copy_text(kind, kind_size, "unknown");
    rnet_copy_text(local, local_size, "");
    rnet_copy_text(remote, remote_size, "");
    if (!ice) return;
    char local_line[512], remote_line[512], local_address[256], remote_address[256];
    if (!read_selected(ice, local_line, remote_line, sizeof local_line, local_address, remote_address,
                       sizeof local_address))
        return;
    const char* local_kind = candidate_kind(local_line);
    const char* remote_kind = candidate_kind(remote_line);
    const char* pair = remote_kind;
    if (!std::strcmp(local_kind, "relay") || !std::strcmp(remote_kind, "relay")) {
        pair = "relay";
    } else if (!std::strcmp(remote_kind, "unknown")) {
        pair = local_kind;
    }
    rnet_copy_text(kind, kind_size, pair);
    rnet_copy_text(local, local_size, local_address);
    rnet_copy_text(remote, remote_size, remote_address);
}

void rnet_ice_on_state(RNetIce* ice, unsigned library_state) {
    if (!ice) return;
    // libnice's states are ours in the same order, its "ready" being completed.
    const int state = library_state <= NICE_COMPONENT_STATE_FAILED ? static_cast<int>(library_state) : 0;
    {
        std::lock_guard<std::mutex> guard(ice->lock);
        ice->state = state;
    }
    if (state == RNET_ICE_FAILED) {
        std::fputs("rnet_ice: state=FAILED (check STUN/TURN / NAT path)\n", stderr);
        std::fflush(stderr);
    }
    if (state == RNET_ICE_CONNECTED || state == RNET_ICE_COMPLETED) log_selected_pair(ice);
}

void rnet_ice_on_datagram(RNetIce* ice, const uint8_t* data, size_t length) {
    if (!ice || !data || length == 0 || length > RNET_ICE_DATAGRAM_MAX) return;
    std::lock_guard<std::mutex> guard(ice->lock);
    if (ice->datagram_count == RNET_ICE_DATAGRAM_QUEUE) {
        ice->datagram_head = (ice->datagram_head + 1) % RNET_ICE_DATAGRAM_QUEUE;
        --ice->datagram_count;
        ++ice->dropped;
    }
    QueuedDatagram& d = ice->datagrams[(ice->datagram_head + ice->datagram_count) % RNET_ICE_DATAGRAM_QUEUE];
    d.length = static_cast<uint16_t>(length);
    std::memcpy(d.bytes, data, length);
    ++ice->datagram_count;
}

void rnet_ice_on_candidate(RNetIce* ice, const char* line) {
    if (!ice || !line || !*line) return;
    std::lock_guard<std::mutex> guard(ice->lock);
    if (ice->candidate_count == RNET_ICE_CANDIDATE_QUEUE) {
        ice->candidate_head = (ice->candidate_head + 1) % RNET_ICE_CANDIDATE_QUEUE;
        --ice->candidate_count;
    }
    char* entry = ice->candidates[(ice->candidate_head + ice->candidate_count) % RNET_ICE_CANDIDATE_QUEUE];
    rnet_copy_text(entry, RNET_ICE_CANDIDATE_MAX + 1, line);
    ++ice->candidate_count;
}

void rnet_ice_on_gathering_done(RNetIce* ice) {
    if (!ice) return;
    std::lock_guard<std::mutex> guard(ice->lock);
    ice->gathering_done = true;
}

void rnet_ice_emit(RNetIce* ice, int32_t kind, const char* text) {
    if (!ice || !ice->on_signal) return;
    RNetIceSignal signal{};
    signal.kind = kind;
    signal.flag = 0;
    signal.marker = 255;
    rnet_copy_text(signal.text, sizeof signal.text, text);
    ice->on_signal(&signal, ice->signal_context);
}

bool rnet_ice_stun_server(const RNetIce* ice, char* address, size_t room, unsigned* port) {
    rnet_copy_text(address, room, "");
    if (port) *port = 0;
    if (!ice || !ice->agent) return false;
    gchar* server = nullptr;
    guint server_port = 0;
    g_object_get(ice->agent, "stun-server", &server, "stun-server-port", &server_port, nullptr);
    const bool given = server && *server;
    if (given) {
        rnet_copy_text(address, room, server);
        if (port) *port = server_port;
    }
    g_free(server);
    return given;
}

bool rnet_ice_lookup_stun(const char* host, char* address, size_t room) {
    sockaddr_in found{};
    char text[INET_ADDRSTRLEN];
    if (rnet_resolve_ipv4(host, 0, &found) != 0 || !inet_ntop(AF_INET, &found.sin_addr, text, sizeof text))
        return false;
    rnet_copy_text(address, room, text);
    return true;
}

int rnet_ice_remote_candidates(const RNetIce* ice) {
    if (!ice || !ice->agent) return 0;
    GSList* list = nice_agent_get_remote_candidates(ice->agent, ice->stream, kComponent);
    const int count = static_cast<int>(g_slist_length(list));
    g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
    return count;
}
