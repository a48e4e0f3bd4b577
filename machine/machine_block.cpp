#include "machine/machine_block.h"

MachineBlock machine;

uint64_t frame_counter = 0;
uint64_t sync_counter = 0;
int yield_reason = 0;
int vint_depth = 0;
uint32_t wake_counter = 0;
uint64_t frame_tick_waits = 0;
uint64_t hw_reads = 0;
int status_toggle = 0;
uint16_t sr = 0;
int session_live = 0;
uint64_t session_seed = 0;
int drawing_off = 0;
int no_render = 0;
int no_pixels = 0;
