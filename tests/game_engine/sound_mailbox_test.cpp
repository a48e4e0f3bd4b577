// The sound mailbox against the synthetic Z80 driver: the driver load, the
// command packets in the ring (which the driver drains at every release of
// its bus), the mute, the status bytes and the DMA handshake.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "tests/game_engine/engine_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Driver = zt::SoundDriverImage;

Bytes ring(uint32_t from, uint32_t count) {
    return Bytes(machine.z80_ram + kZ80Ring + from, machine.z80_ram + kZ80Ring + from + count);
}
uint8_t beats() { return machine.z80_ram[Driver::kHeartbeat]; }

class SoundMailbox : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        et::start_sound_driver();
        machine_set_sr(0x2000);
    }
};

// The image goes to Z80 RAM from address 0 and everything above it, up to
// the end of the Z80's RAM, is cleared; the bus stays held for the reset.
TEST_F(SoundMailbox, TheDriverLoadCopiesTheImageAndClearsTheRest) {
    Bytes image(kSoundDriverBytes);
    for (uint32_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
    et::rom_put(kRomSoundDriver, image);
    et::rom_put(kRomSoundDriver + kSoundDriverBytes, {0x99});  // not part of the image
    for (uint8_t& b : machine.z80_ram) b = 0xAA;
    Snd_LoadDriver();
    EXPECT_EQ(Bytes(machine.z80_ram, machine.z80_ram + kSoundDriverBytes), image);
    for (uint32_t a = kSoundDriverBytes; a < 0x2000; ++a) ASSERT_EQ(machine.z80_ram[a], 0) << a;
    EXPECT_EQ(machine.z80_busreq_line, 1);
    EXPECT_EQ(machine_sr(), 0x2000);
}

// Every sender's packet, in the order the driver receives them: each one
// is drained before the next is written.
TEST_F(SoundMailbox, EachSenderPutsItsPacket) {
    struct Case {
        const char* what;
        std::function<void()> send;
        Bytes packet;
    };
    const Case cases[] = {
        {"play", [] { Snd_PlaySong(5); }, {0xFF, 16, 5}},
        {"stop", [] { Snd_StopSong(200); }, {0xFF, 18, 200}},
        {"command 32", [] { Snd_SendCmd32(10); }, {0xFF, 32, 10}},
        {"pause", [] { Snd_Pause(); }, {0xFF, 12}},
        {"resume", [] { Snd_Resume(); }, {0xFF, 13}},
        {"stop all", [] { Snd_StopAll(); }, {0xFF, 22}},
        {"setting", [] { Snd_SetChannelParam(0, 127); }, {0xFF, 27, 0, 127}},
        {"address", [] { Snd_SendAddr24(0x1618BC); }, {0xBC, 0x18, 0x16}},
        {"byte", [] { Snd_SendByte(0x42); }, {0x42}},
    };
    Bytes expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t index = machine.z80_ram[kZ80RingIndex];
        c.send();
        EXPECT_EQ(ring(index, c.packet.size()), c.packet);
        EXPECT_EQ(machine.z80_ram[kZ80RingIndex], index + c.packet.size());
        EXPECT_EQ(machine_sr(), 0x2000);
        EXPECT_EQ(machine.z80_busreq_line, 0);
        expected.insert(expected.end(), c.packet.begin(), c.packet.end());
        EXPECT_EQ(zt::sound_driver_log(), expected);
    }
}

// The index wraps at 64; the packet's start byte does not move the index
// the driver sees, its command does.
TEST_F(SoundMailbox, TheRingWrapsAt64) {
    machine.z80_ram[kZ80RingIndex] = 62;
    machine.z80_ram[Driver::kReadIndex] = 62;
    Snd_PlaySong(5);
    EXPECT_EQ(machine.z80_ram[0x1B7E], 0xFF);
    EXPECT_EQ(machine.z80_ram[0x1B7F], 16);
    EXPECT_EQ(machine.z80_ram[0x1B40], 5);
    EXPECT_EQ(machine.z80_ram[kZ80RingIndex], 1);
    EXPECT_EQ(zt::sound_driver_log(), (Bytes{0xFF, 16, 5}));
    EXPECT_EQ(Snd_PutCmd(13, 0x1F3F), 0x1F01);  // the index word's upper byte is carried through
    EXPECT_EQ(machine.z80_ram[kZ80RingIndex], 1);
}

// Muted, a sender still takes and releases the bus (the driver runs at the
// release) but writes nothing.  The set-up of power-on and the plain byte
// and address senders ignore the mute.
TEST_F(SoundMailbox, TheMuteStopsTheCommandsOnly) {
    zn::store8(g_SndMute, 1);
    const Bytes before(machine.z80_ram, machine.z80_ram + 0x2000);
    const uint8_t beat = beats();
    Snd_PlaySong(5);
    Snd_Pause();
    Snd_SetChannelParam(1, 2);
    EXPECT_NE(beats(), beat);
    EXPECT_EQ(ring(0, 64), Bytes(before.begin() + kZ80Ring, before.begin() + kZ80Ring + 64));
    EXPECT_EQ(machine.z80_ram[kZ80RingIndex], before[kZ80RingIndex]);
    EXPECT_EQ(machine.z80_busreq_line, 0);

    Snd_Init(0x1618BC, 0x163BF2, 0x1641BE, 0x17B8AA);
    const Bytes setup = {0xFF, 11, 0xBC, 0x18, 0x16, 0xF2, 0x3B, 0x16, 0xBE, 0x41, 0x16, 0xAA, 0xB8, 0x17};
    EXPECT_EQ(ring(0, setup.size()), setup);
    EXPECT_EQ(zt::sound_driver_log(), setup);  // a fresh driver received it all
}

// A status byte the driver published; muted, 0 without touching the bus.
TEST_F(SoundMailbox, ReadDriverByte) {
    machine.z80_ram[kZ80DriverStatus + 3] = 0x5C;
    EXPECT_EQ(Snd_ReadDriverByte(3), 0x5C);
    EXPECT_EQ(machine_sr(), 0x2000);
    zn::store8(g_SndMute, 1);
    hw_reads = 0;
    const uint8_t beat = beats();
    EXPECT_EQ(Snd_ReadDriverByte(3), 0);
    EXPECT_EQ(hw_reads, 0u);
    EXPECT_EQ(beats(), beat);
}

// The DMA handshake: the request stays up until the end, and a driver that
// never answers is stopped by the hardware-read limit (a stuck poll), not
// left hanging.
TEST_F(SoundMailbox, TheDmaHandshake) {
    Snd_DmaBegin();
    EXPECT_EQ(machine.z80_ram[kZ80DmaRequest], 1);
    EXPECT_EQ(machine_sr(), 0x2000);
    Snd_DmaEnd();
    EXPECT_EQ(machine.z80_ram[kZ80DmaRequest], 0);
    EXPECT_EQ(machine.z80_busreq_line, 0);

    et::start_sound_driver(Driver().never_answer());
    Snd_SendByte(0);  // the driver runs and raises its answer
    hw_reads = kHardwareReadLimit - 1000;
    EXPECT_EXIT(Snd_DmaBegin(), ::testing::ExitedWithCode(3), "stuck polling");
}

}  // namespace
