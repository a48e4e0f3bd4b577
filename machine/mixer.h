// The sound mixer.
#pragma once

// Resets the main FM chip, the main PSG and the FM shadow.
void mixer_reset();
