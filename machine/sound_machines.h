// The four extra sound machines of music_voices.
#pragma once

// Creates them and registers their sections "snd2", "snd_music", "snd_parts", "snd_parts34".
void snd_machines_init();
