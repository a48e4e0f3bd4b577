// The link over a UDP socket (one peer, or the hub host's relay) or a pair
// of hooks, with the link simulator in its receive path.

#include "netplay/rnet_link.h"

#include <cstring>

#include "netplay/rnet_wire.h"

namespace {

// A guest that has not sent its token back is given it again at most this often.
constexpr uint64_t kTokenResendMs = 100;

// Compares two tokens in time that does not depend on where they differ.
bool same_token(uint64_t a, uint64_t b) {
    uint64_t difference = a ^ b;
    difference |= difference >> 32;
    difference |= difference >> 16;
    difference |= difference >> 8;
    return (static_cast<uint32_t>(difference) & 0xFFu) == 0;
}

bool refuse(RnetLink* link) {
    ++link->hub_refused;
    return false;
}

// The slot whose guest sends from `from`, or -1.
int slot_at(const RnetLink* link, const sockaddr_in& from) {
    for (int slot = 1; slot < 8; ++slot)
        if (link->hub_slots[slot].known && rnet_address_equal(link->hub_slots[slot].address, from)) return slot;
    return -1;
}

// A new holder of a slot: its address, and a fresh token from the system's
// random source (never from the match's state, which every seat knows).
void hold_slot(RnetHubSlot& seat, const sockaddr_in& from) {
    seat = RnetHubSlot{};
    seat.known = 1;
    seat.address = from;
    seat.token_known = rnet_random_bytes(&seat.token, sizeof seat.token) == 0 ? 1 : 0;
}

// Gives a guest its token (SEAT_TOKEN, to its address only) until it sends
// it back.
void offer_token(RnetLink* link, int slot) {
    RnetHubSlot& seat = link->hub_slots[slot];
    if (!seat.token_known || seat.token_confirmed) return;
    const uint64_t now = rnet_clock_ms();
    if (seat.token_sent_ms != 0 && now - seat.token_sent_ms < kTokenResendMs) return;
    uint8_t buffer[RNET_DATAGRAM_MAX];
    const int length = rnet_encode_seat_token(buffer, sizeof buffer, link->hub_magic, link->hub_game_id,
                                              static_cast<uint8_t>(slot), seat.token);
    if (length < 0) return;
    rnet_udp_sendto(link->socket, buffer, length, &seat.address);
    seat.token_sent_ms = now ? now : 1;
}

// The hub host's relay of one received datagram: true when it is passed on
// and taken, false when it is dropped (and counted).  Only a datagram of
// this session (it decodes with the session's magic and carries its game
// id) that speaks for a guest of the match counts.  No datagram can claim
// slot 0 (the host sends its own, it never receives them) or a slot outside
// the match, which would make the host send the whole match to whoever
// claimed it.  A HELLO counts only when it names the match's seat count, as
// the handshake takes it.  The first datagram for a slot holds it; from
// then on only its holder's address, or a datagram carrying the slot's
// token (which moves the slot there), speaks for it, so a stranger who can
// reach the port but never saw the token cannot take a seat over.  The
// token is taken off before the datagram goes anywhere: one guest never
// learns another's.  START and
// DELAY carry no sender; only the host sends them, so they are passed on
// only from a guest's address.
bool hub_relay(RnetLink* link, uint8_t* data, int* length, const sockaddr_in& from) {
    if (*length < RNET_HEADER_BYTES) return refuse(link);
    uint64_t token = 0;
    bool carried = false;
    const int plain = rnet_take_seat_token(data, *length, &token, &carried);
    if (plain < 0) return refuse(link);
    *length = plain;
    RnetMessage message;
    if (rnet_decode(data, plain, link->hub_magic, &message) != 0 || message.game_id != link->hub_game_id)
        return refuse(link);
    const uint16_t kind = message.kind;
    if (kind == RNET_START || kind == RNET_DELAY) {
        if (slot_at(link, from) < 0) return refuse(link);
    } else {
        if (kind == RNET_SEAT_TOKEN) return refuse(link);  // only this host gives tokens
        const uint8_t slot = data[10];
        if (slot >= 8 || !((link->hub_guests >> slot) & 1u)) return refuse(link);
        if (kind == RNET_HELLO && message.hello_slots != link->hub_slot_count) return refuse(link);
        RnetHubSlot& seat = link->hub_slots[slot];
        const bool proven = carried && seat.token_known && same_token(token, seat.token);
        if (!seat.known) {
            hold_slot(seat, from);
        } else if (proven) {
            seat.address = from;  // the guest itself, perhaps from a new address
            seat.token_confirmed = 1;
        } else if (!rnet_address_equal(seat.address, from)) {
            ++link->hub_refused_claims;
            return refuse(link);
        } else if (carried) {
            // From the holder's address with a token that is not its own (a
            // forged SEAT_TOKEN reached it): the address speaks for it, and
            // it is given its token again.
            seat.token_confirmed = 0;
        }
        offer_token(link, slot);
    }
    for (int slot = 0; slot < 8; ++slot) {
        const RnetHubSlot& hub_slot = link->hub_slots[slot];
        if (hub_slot.known && !rnet_address_equal(hub_slot.address, from))
            rnet_udp_sendto(link->socket, data, plain, &hub_slot.address);
    }
    return true;
}

// One datagram from the transport: its length, 0 when none waits, -1 on
// failure.  `*has_sender` tells whether `*from` holds its sender.
int transport_recv(RnetLink* link, uint8_t* buffer, int capacity, sockaddr_in* from, bool* has_sender) {
    *has_sender = false;
    if (link->kind == RNET_LINK_HOOKS) {
        if (!link->recv_hook) return -1;
        int got = link->recv_hook(link->hook_context, buffer, capacity);
        return got < 0 ? -1 : got;
    }
    if (link->kind != RNET_LINK_UDP) return -1;
    for (;;) {
        bool would_block = false;
        int got = rnet_udp_recvfrom(link->socket, buffer, capacity, from, &would_block);
        if (got < 0) return would_block ? 0 : -1;
        if (got == 0) continue;  // an empty datagram carries nothing
        if (link->hub_host) {
            if (!hub_relay(link, buffer, &got, *from)) continue;
        } else if (link->peer_known && !rnet_address_equal(*from, link->peer)) {
            continue;  // not our peer
        }
        *has_sender = true;
        return got;
    }
}

void note_sender(RnetLink* link, const sockaddr_in& from) {
    if (!link->hub_host && link->learn_peer && !link->peer_known) {
        link->last_sender = from;
        link->last_sender_known = 1;
    }
}

}  // namespace

void rnet_link_init(RnetLink* link) {
    if (!link) return;
    std::memset(link, 0, sizeof *link);
    link->socket = RNET_INVALID_SOCKET;
}

void rnet_link_close(RnetLink* link) {
    if (!link) return;
    rnet_udp_close(&link->socket);
    if (link->sim) rnet_sim_free(link->sim);
    rnet_link_init(link);
}

int rnet_link_open_udp(RnetLink* link, const char* bind) {
    if (!link) return -1;
    rnet_link_close(link);
    rnet_wsa_init();
    sockaddr_in address{};
    if (!bind || rnet_address_from_text(bind, &address) != 0) return -1;
    RnetSocket socket = rnet_udp_socket();
    if (!rnet_udp_valid(socket)) return -1;
    // Address reuse stays off: on Linux it would let a second program bind
    // the same UDP port and take this one's datagrams.
    rnet_udp_reuseaddr(socket, 0);
    rnet_udp_rcvbuf(socket, 262144);
    if (rnet_udp_bind(socket, &address) != 0 || rnet_udp_nonblocking(socket) != 0) {
        rnet_udp_close(&socket);
        return -1;
    }
    link->socket = socket;
    link->kind = RNET_LINK_UDP;
    return 0;
}

int rnet_link_open_lan(RnetLink* link, const char* bind, const char* peer) {
    if (rnet_link_open_udp(link, bind) != 0) return -1;
    if (peer && *peer) {
        if (rnet_address_from_text(peer, &link->peer) != 0) {
            rnet_udp_close(&link->socket);
            link->kind = RNET_LINK_CLOSED;
            return -1;
        }
        link->peer_known = 1;
        link->learn_peer = 0;
    } else {
        link->learn_peer = 1;
        link->peer_known = 0;
    }
    return 0;
}

int rnet_link_open_hub_host(RnetLink* link, const char* bind, uint32_t magic, uint32_t game_id, uint32_t guests,
                            uint8_t slots) {
    if (rnet_link_open_udp(link, bind) != 0) return -1;
    link->hub_host = 1;
    link->peer_known = 0;
    link->learn_peer = 0;
    link->hub_magic = magic;
    link->hub_game_id = game_id;
    link->hub_guests = guests & 0xFEu;
    link->hub_slot_count = slots;
    return 0;
}

int rnet_link_send(RnetLink* link, const uint8_t* data, int length) {
    if (!link || !data || length <= 0) return -1;
    if (link->kind == RNET_LINK_HOOKS) {
        return link->send_hook ? link->send_hook(link->hook_context, data, length) : -1;
    }
    if (link->kind != RNET_LINK_UDP || !rnet_udp_valid(link->socket)) return -1;
    if (link->hub_host) {
        int result = 0;
        for (int slot = 1; slot < 8; ++slot) {
            if (!link->hub_slots[slot].known) continue;
            int sent = rnet_udp_sendto(link->socket, data, length, &link->hub_slots[slot].address);
            if (sent >= 0) result = sent;
        }
        return result;
    }
    if (!link->peer_known) return -1;
    if (link->seat_token_known && length <= RNET_DATAGRAM_MAX) {
        uint8_t buffer[RNET_DATAGRAM_MAX];
        std::memcpy(buffer, data, static_cast<size_t>(length));
        const int carrying = rnet_add_seat_token(buffer, length, sizeof buffer, link->seat_token);
        if (carrying > 0) {
            const int sent = rnet_udp_sendto(link->socket, buffer, carrying, &link->peer);
            return sent < 0 ? -1 : length;  // the caller's bytes all went
        }
    }
    return rnet_udp_sendto(link->socket, data, length, &link->peer);
}

int rnet_link_recv(RnetLink* link, uint8_t* buffer, int capacity) {
    if (!link || !buffer || capacity <= 0) return -1;
    if (!link->sim_made && (link->kind == RNET_LINK_UDP || link->kind == RNET_LINK_HOOKS)) {
        link->sim = rnet_sim_create();
        link->sim_made = 1;
    }
    sockaddr_in from{};
    bool has_sender = false;
    if (!link->sim) {
        int got = transport_recv(link, buffer, capacity, &from, &has_sender);
        if (got > 0 && has_sender) note_sender(link, from);
        return got;
    }

    rnet_sim_banner_tick(link->sim);
    uint8_t incoming[RNET_DATAGRAM_MAX];
    bool failed = false;
    for (;;) {
        int got = transport_recv(link, incoming, sizeof incoming, &from, &has_sender);
        if (got == 0) break;
        if (got < 0) {
            failed = true;
            break;
        }
        if (rnet_sim_hold(link->sim, incoming, got, has_sender ? &from : nullptr)) continue;
        // The hold queue is full: this one goes through undelayed.
        if (got > capacity) continue;
        std::memcpy(buffer, incoming, static_cast<size_t>(got));
        if (has_sender) note_sender(link, from);
        return got;
    }
    sockaddr_in held_from{};
    int released = rnet_sim_release(link->sim, buffer, capacity, &held_from);
    if (released > 0) {
        if (held_from.sin_family != 0) note_sender(link, held_from);
        return released;
    }
    return failed ? -1 : 0;
}

void rnet_link_learn_peer(RnetLink* link) {
    if (!link || link->hub_host || !link->learn_peer || link->peer_known || !link->last_sender_known) return;
    link->peer = link->last_sender;
    link->peer_known = 1;
}

void rnet_link_release_slot(RnetLink* link, int slot) {
    if (!link || !link->hub_host || slot < 1 || slot >= 8) return;
    link->hub_slots[slot] = RnetHubSlot{};
}

void rnet_link_adopt_seat_token(RnetLink* link, uint64_t token) {
    if (!link || link->hub_host || link->kind != RNET_LINK_UDP || !link->peer_known) return;
    if (link->seat_token_known) {
        // The host gives a slot one token for the whole run: another one
        // comes from someone who only claims the host's address.
        if (!same_token(token, link->seat_token)) refuse(link);
        return;
    }
    link->seat_token = token;
    link->seat_token_known = 1;
}
