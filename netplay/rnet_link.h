// The link: the one object through which the session sends and receives
// datagrams, whatever the transport.  Kind 1 is a UDP socket, either with
// one peer ("lan", and every guest of a "hub") or as the host of a "hub",
// which relays every datagram between its guests; kind 2 is an ICE agent
// reached through a send and a receive hook.  Every received datagram may
// pass through the link simulator first.  Main thread only.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "netplay/rnet_sim.h"
#include "oslayer/rnet_udp.h"

enum RnetLinkKind : int32_t {
    RNET_LINK_CLOSED = 0,
    RNET_LINK_UDP = 1,
    RNET_LINK_HOOKS = 2,
};

// Send hook: the datagram's length when taken, -1 otherwise.  Receive hook:
// the length of the oldest queued datagram copied to the buffer, 0 when none.
using RnetLinkSendHook = int (*)(void* context, const uint8_t* data, int length);
using RnetLinkRecvHook = int (*)(void* context, uint8_t* buffer, int capacity);

// A guest of the hub host.  Its token is the secret the host gave it when
// it first spoke for the slot; from another address, only a datagram that
// carries the token speaks for the slot again.
struct RnetHubSlot {
    int32_t known;
    sockaddr_in address;
    uint64_t token;
    int32_t token_known;      // 0 when the system gave no random bytes: the address then never moves
    int32_t token_confirmed;  // the guest sent the token back: it holds it
    uint64_t token_sent_ms;   // the last SEAT_TOKEN sent to it (0 = none yet)
};

struct RnetLink {
    int32_t kind;
    RnetSocket socket;
    sockaddr_in peer;         // where a kind-1 link that is no hub host sends
    sockaddr_in last_sender;  // the most recent sender while the peer is being learned
    int32_t peer_known;
    int32_t last_sender_known;
    int32_t learn_peer;
    int32_t hub_host;
    RnetHubSlot hub_slots[8];  // the hub host's guests by slot
    RnetLinkSendHook send_hook;
    RnetLinkRecvHook recv_hook;
    void* hook_context;
    RnetSim* sim;
    int32_t sim_made;
    // The hub host relays and learns guests only from datagrams of this
    // session (its magic and game id) that come from a guest of the match.
    uint32_t hub_magic;
    uint32_t hub_game_id;
    uint32_t hub_guests;     // the slots a datagram may speak for (bit per slot; never the host's)
    uint8_t hub_slot_count;  // the match's seats, which a HELLO must name to teach an address
    uint32_t hub_refused;         // datagrams the hub host neither relayed nor took; seat tokens a guest refused (one that would replace its own, any to a lan guest)
    uint32_t hub_refused_claims;  // of them, datagrams for a held slot from elsewhere without its token
    // A guest's own seat token, from the host's SEAT_TOKEN: every datagram
    // it sends carries it.
    uint64_t seat_token;
    int32_t seat_token_known;
};

// Zeroes a link and marks its socket invalid.
void rnet_link_init(RnetLink* link);
// Closes the socket, clears the hooks, the peer, the flags and the hub's
// slots, and frees the simulator; the next receive makes a new one.
void rnet_link_close(RnetLink* link);
// Opens a UDP socket bound to "HOST:PORT": 0, or -1 (nothing stays open).
int rnet_link_open_udp(RnetLink* link, const char* bind);
// A UDP link with one peer: "HOST:PORT" in `peer`, or (null or empty) the
// first sender of a datagram of the session, learnt through
// rnet_link_learn_peer.  0, or -1.
int rnet_link_open_lan(RnetLink* link, const char* bind, const char* peer);
// A UDP link that relays between the guests of a hub, learning each guest's
// address from the datagrams of this session (magic and game id) it sends:
// the first datagram that speaks for a slot holds it and is answered with
// the slot's token; later, a datagram for that slot from another address
// moves it only when it carries the token.
// `guests` holds a bit for each slot of the match other than the host's;
// `slots` is the match's seat count.
int rnet_link_open_hub_host(RnetLink* link, const char* bind, uint32_t magic, uint32_t game_id, uint32_t guests,
                            uint8_t slots);
// Sends one datagram: a byte count, 0 when nothing was sent, -1 on failure.
int rnet_link_send(RnetLink* link, const uint8_t* data, int length);
// One received datagram: its length, 0 when none waits, -1 on failure.
int rnet_link_recv(RnetLink* link, uint8_t* buffer, int capacity);
// Adopts the recorded last sender as the peer of a link still learning it;
// the session calls it for every datagram that decoded with its game id.
void rnet_link_learn_peer(RnetLink* link);
// The hub host lets a guest's slot go: the next datagram that speaks for
// it holds it again, from whatever address, with a new token.  Nothing for
// slot 0 (the host's own) or a link that is no hub host.
void rnet_link_release_slot(RnetLink* link, int slot);
// Keeps the seat token the hub host gave this guest; from then on every
// datagram sent to the peer carries it.  Only a link with a known peer that
// is no hub host keeps one, and only the first: the host never changes a
// slot's token, so a different one later is refused (and counted).
void rnet_link_adopt_seat_token(RnetLink* link, uint64_t token);
