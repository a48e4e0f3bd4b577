// The four extra sound machines of music_voices.
#pragma once

#include <string>

// Creates them and registers their sections "snd2", "snd_music", "snd_parts", "snd_parts34".
void snd_machines_init();
// The sound machines' statistics as one JSON object (the exit report's "sound").
std::string snd_stats_json();
