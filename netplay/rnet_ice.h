// The ICE agent: one per seat on the "ice" transport, it finds a path to the
// other seat (host candidates, and server-reflexive ones with a STUN
// server), checks it and carries datagrams over it.  The wrapper sits on
// libnice: one stream with one component, not reliable, full ICE with
// trickled candidates; the seat that gathers at once (seat 0) controls.
//
// The two seats exchange signals (descriptions, candidates, the end of
// gathering) through the session's signal callback; the library's own
// thread never calls the session: it only fills the wrapper's queues under
// the wrapper's one lock, and the main thread drains them on each pump.  No
// library call is ever made while that lock is held.
#pragma once

#include <cstddef>
#include <cstdint>

struct RNetIce;
struct RnetSession;

// Agent states as the library reports them.
enum RnetIceState : int {
    RNET_ICE_DISCONNECTED = 0,
    RNET_ICE_GATHERING = 1,
    RNET_ICE_CONNECTING = 2,
    RNET_ICE_CONNECTED = 3,
    RNET_ICE_COMPLETED = 4,
    RNET_ICE_FAILED = 5,
};

// Signal kinds: what this side emits (1, 3, 5) and what it takes from the
// other side (2, 4, 5, 6).
enum RnetIceSignalKind : int32_t {
    RNET_ICE_LOCAL_DESCRIPTION = 1,
    RNET_ICE_REMOTE_DESCRIPTION = 2,
    RNET_ICE_LOCAL_CANDIDATE = 3,
    RNET_ICE_REMOTE_CANDIDATE = 4,
    RNET_ICE_GATHERING_DONE = 5,
    RNET_ICE_SET_GATHER_AT_ONCE = 6,
};

inline constexpr int RNET_ICE_TEXT_MAX = 2047;
inline constexpr int RNET_ICE_DATAGRAM_MAX = 2048;
inline constexpr int RNET_ICE_DATAGRAM_QUEUE = 256;
inline constexpr int RNET_ICE_CANDIDATE_QUEUE = 32;
inline constexpr int RNET_ICE_CANDIDATE_MAX = 279;
inline constexpr uint16_t RNET_ICE_STUN_PORT = 3478;
// How long after the agent was made a seat waits for its STUN server's
// name to be looked up before it gathers without the server.
inline constexpr uint64_t RNET_ICE_STUN_LOOKUP_MS = 2000;

struct RNetIceConfig {
    char stun_host[128];    // empty: no STUN server (host candidates only)
    uint16_t stun_port;     // 0 = 3478
    char bind_address[64];  // empty: the library's choice of local addresses
    uint16_t local_port;    // 0 = any
    uint8_t gather_at_once; // set on the seat that gathers and describes itself first
};

// The unit the two seats exchange.
struct RNetIceSignal {
    int32_t kind;
    uint8_t flag;    // 0 on emitted signals; kind 6 carries the gather-at-once flag
    uint8_t marker;  // always 255
    char text[RNET_ICE_TEXT_MAX + 1];
};

using RnetIceSignalFn = void (*)(const RNetIceSignal* signal, void* context);

// The agent, or null when it cannot be made (a bind address that is no
// IPv4 address, or the library refuses).  A STUN server named by its host
// name is looked up meanwhile: gathering that starts before the answer
// waits for it (the pumps go on), at most RNET_ICE_STUN_LOOKUP_MS from
// here; without an answer the agent offers its host candidates only.
RNetIce* rnet_ice_create(const RNetIceConfig* config, RnetIceSignalFn on_signal, void* context);
// Ends the library's thread, then frees the agent and the record.
void rnet_ice_destroy(RNetIce* ice);
// Called once after creation: gathers now on the seat that gathers at once
// (or once a remote description was taken), else waits for the other
// seat's description.  0, or -1 without an agent or when gathering fails.
int rnet_ice_start(RNetIce* ice);
// Gives one signal of the other seat to the agent.
void rnet_ice_take_signal(RNetIce* ice, const RNetIceSignal* signal);
// Emits the candidates and the end of gathering that the library queued.
void rnet_ice_drain(RNetIce* ice);
// From now on remote descriptions and candidates are ignored.
void rnet_ice_settle(RNetIce* ice);
// Sends one datagram while connected or completed: its length, else -1.
int rnet_ice_send(RNetIce* ice, const uint8_t* data, int length);
// Takes the oldest queued datagram: 0 with its length, -1 when none waits.
// A datagram larger than `capacity` is dropped whole (and counted).
int rnet_ice_recv(RNetIce* ice, uint8_t* buffer, int capacity, int* length);
int rnet_ice_state(const RNetIce* ice);
// Datagrams dropped: pushed out of the full queue, or too large for the reader.
uint32_t rnet_ice_dropped(const RNetIce* ice);
// The selected pair's kind ("host", "srflx", "prflx", "relay" or "unknown")
// and its two addresses ("IP:PORT"); every output may be null.
void rnet_ice_selected(const RNetIce* ice, char* kind, size_t kind_size, char* local, size_t local_size,
                       char* remote, size_t remote_size);

// What the library's thread does on each event, exposed for the tests.
void rnet_ice_on_state(RNetIce* ice, unsigned library_state);
void rnet_ice_on_datagram(RNetIce* ice, const uint8_t* data, size_t length);
void rnet_ice_on_candidate(RNetIce* ice, const char* line);
void rnet_ice_on_gathering_done(RNetIce* ice);
// Emits one local signal (the text cut to 2,047 bytes).
void rnet_ice_emit(RNetIce* ice, int32_t kind, const char* text);
// Remote candidates the agent holds.
int rnet_ice_remote_candidates(const RNetIce* ice);
// The STUN server the agent was given: its address and port; false when it
// has none (yet).
bool rnet_ice_stun_server(const RNetIce* ice, char* address, size_t room, unsigned* port);

// The STUN server's name looked up: its IPv4 address as text into
// `address`, or false.  It runs on a thread of its own, which may take as
// long as the system's resolver does; the seat goes on without it after
// RNET_ICE_STUN_LOOKUP_MS.  rnet_ice_lookup_stun (getaddrinfo) unless a test
// gives another; read when an agent is made.
using RnetIceLookupFn = bool (*)(const char* host, char* address, size_t room);
extern RnetIceLookupFn g_RnetIceLookup;
bool rnet_ice_lookup_stun(const char* host, char* address, size_t room);
// The clock of that wait (rnet_clock_ms; tests replace it).
extern uint64_t (*g_RnetIceClockMs)();

// ---- The session's side --------------------------------------------------------

// Starts the ICE transport: a new agent (the old one destroyed), the link
// on the agent's hooks, gathering; the session waits in state 0 until the
// agent completes.  0, or -1.
int rnet_start_ice(RnetSession* session, const RNetIceConfig* config);
// Gives one remote signal to the session's agent (nothing without one).
void rnet_ice_add_signal(RnetSession* session, const RNetIceSignal* signal);
// The agent's signal callback: forwards a local signal to the session's.
void rnet_ice_on_signal(const RNetIceSignal* signal, void* session);
// The link's hooks over the agent.
int rnet_ice_link_send(void* ice, const uint8_t* data, int length);
int rnet_ice_link_recv(void* ice, uint8_t* buffer, int capacity);
