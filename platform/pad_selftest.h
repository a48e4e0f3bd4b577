// The virtual-controller self-test of the controller slots.
#pragma once

// 0 every step passed, 1 a step failed, 2 SDL or the virtual controller cannot be made.
int pad_selftest();
