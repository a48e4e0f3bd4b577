// zarn2_udp_relay: the netplay tests' fault-injecting UDP relay as a program.
#include "tests/support/udp_relay.h"

int main(int argc, char** argv) { return zt::udp_relay_main(argc, argv); }
