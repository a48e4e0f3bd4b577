// The pad self-test (ZARN2_PAD_SELFTEST): without a window or a game, checks
// with SDL's virtual joysticks that controllers take and keep their slots
// when they are plugged and unplugged.
#pragma once

// 0 every step passed, 1 a step failed, 2 SDL or the virtual controller
// cannot be made.
int pad_selftest();
// Attaches one virtual game controller; its joystick instance id, -1 on failure.
int pad_selftest_plug();
// Detaches the virtual joystick with that instance id (nothing when none).
void pad_selftest_unplug(int instance_id);
// Handles pending controller-added and -removed events; drops the others.
void pad_selftest_pump();
// One step: passes when slot 1 holds want1, slot 2 want2 (-1 = empty) and
// slots 3 and 4 are empty.
void pad_selftest_check(const char* step, int want1, int want2);
