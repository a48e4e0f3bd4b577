// Stand-in until the on-screen message is drawn: there is no screen to show it on.
#include "platform/osd.h"

void osd_show(const char*) {}
