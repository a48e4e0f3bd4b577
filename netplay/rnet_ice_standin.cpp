// Stand-in until the ICE agent exists: no session has one, so the pump
// never reaches these.
#include "netplay/rnet_ice.h"

void rnet_ice_drain(RNetIce*) {}
void rnet_ice_settle(RNetIce*) {}
int rnet_ice_state(const RNetIce*) { return RNET_ICE_DISCONNECTED; }
