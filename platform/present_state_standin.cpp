// Stand-in until the presenter keeps a state: its state is empty (and only an
// empty one loads), its backup holds nothing, and as it writes no rows there
// is nothing for a flip scan to redirect or compare.
#include "platform/present.h"

void present_save_state(std::vector<uint8_t>&) {}
bool present_load_state(const uint8_t*, size_t length) { return length == 0; }
void present_backup() {}
void present_restore_backup() {}
void present_set_scan(FILE*, uint64_t) {}
uint64_t present_first_diff_sync() { return 0; }
