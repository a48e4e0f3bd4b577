// The host audio device behind the rate bridge.
#pragma once

// Opens the device for the given internal rate; 0 opened, -1 failed.
int audio_open(int internal_rate);
// Pauses (0) or resumes (1) the device; nothing without a device.
void audio_set_running(int on);
// Closes the device, when one is open.
void audio_close();
