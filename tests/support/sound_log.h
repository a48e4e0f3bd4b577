// The songs stopped and played through the sound mailbox, as the synthetic
// sound driver (sound_driver_image.h) logged them: a test starts the
// driver, makes a SoundLog, and takes what came since, in order, as text.
//
//   zt::SoundLog sounds;
//   Player_StartDying(p);
//   EXPECT_EQ(sounds.take(), "stop 213, stop 82, play 82");
#pragma once

#include <cstdint>
#include <string>

namespace zt {

class SoundLog {
public:
    SoundLog();  // starts after what the driver has logged so far
    // The stop and play commands received since the last take ("stop n" and
    // "play n", comma-separated; a driver setting as "set s=v", other
    // commands as "cmd n"); empty for none.
    // Read it before 256 more bytes have come: the driver's log wraps there.
    std::string take();

private:
    uint8_t seen_;
};

}  // namespace zt
