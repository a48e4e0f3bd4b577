// The session's view of its one ICE agent: what its pump asks of it.
#pragma once

struct RNetIce;

// Agent states as the ICE library reports them.
enum RnetIceState : int {
    RNET_ICE_DISCONNECTED = 0,
    RNET_ICE_GATHERING = 1,
    RNET_ICE_CONNECTING = 2,
    RNET_ICE_CONNECTED = 3,
    RNET_ICE_COMPLETED = 4,
    RNET_ICE_FAILED = 5,
};

// Emits the signals that the library's threads queued.
void rnet_ice_drain(RNetIce* ice);
// From now on remote descriptions and candidates are ignored.
void rnet_ice_settle(RNetIce* ice);
// The agent's current state.
int rnet_ice_state(const RNetIce* ice);
