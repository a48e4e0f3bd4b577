// Stand-in until the blob transfer and the episode inboxes exist: their
// datagrams are decoded by the session and dropped here, and no transfer
// ever runs.
#include "netplay/rnet_session.h"

void rnet_blob_pump(RnetSession*) {}
void rnet_blob_on_begin(RnetSession*, const RnetMessage*, int) {}
void rnet_blob_on_chunk(RnetSession*, const RnetMessage*, int) {}
void rnet_blob_on_ack(RnetSession*, const RnetMessage*, int) {}
void rnet_take_episode_message(RnetSession*, const RnetMessage*, int) {}
