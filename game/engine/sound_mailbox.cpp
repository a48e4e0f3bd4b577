// The sound driver's mailbox.
//
// The game's music and effects are played by its own Z80 sound driver,
// which power-on copies from the cartridge into Z80 RAM and starts.  The
// 68000 talks to it only through Z80 RAM, with the Z80's bus held and the
// 68000's interrupts masked: a 64-byte ring of command packets ($FF, the
// command, its payload) whose write index the 68000 advances after every
// byte, a two-byte handshake that keeps the driver off the 68000 bus during
// VDP DMA, and status bytes the driver publishes.  The ring has no full
// check; the console model runs the Z80 at every release of its bus, so
// the driver drains the ring between two packets.
#include <initializer_list>

#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "machine/run_loop.h"
#include "machine/z80/z80_bus.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

// The status register, then every interrupt masked.
uint16_t mask_interrupts() {
    const uint16_t saved = machine_sr();
    machine_set_sr(saved | 0x0700);
    return saved;
}

void take_bus() {
    bus_z80_busreq_write(0x100);
    while (bus_z80_busreq_read() & 1) {
    }
}

bool muted() { return zn::load8(g_SndMute) != 0; }

// One packet with the bus held: its command and payload, unless muted.
void send_packet(uint8_t command, std::initializer_list<uint8_t> payload) {
    uint16_t saved_sr;
    uint16_t index = Z80_BusAcquire(&saved_sr);
    if (!muted()) {
        index = Snd_PutCmd(command, index);
        for (uint8_t byte : payload) index = Snd_PutByte(byte, index);
    }
    Z80_BusRelease(saved_sr);
}

}  // namespace

// The driver's image to Z80 RAM $0000, and the rest of its RAM cleared;
// the bus stays held until the driver is reset.
void Snd_LoadDriver_body() {
    const uint16_t saved = mask_interrupts();
    bus_z80_reset_write(0x100);
    take_bus();
    const uint8_t* image = zn::host(kRomSoundDriver);
    for (uint32_t i = 0; i < kSoundDriverBytes; ++i) bus_z80_ram_write(i, zn::load8(image + i));
    for (uint32_t a = kSoundDriverBytes; a < kZ80RamEnd; ++a) bus_z80_ram_write(a, 0);
    machine_set_sr(saved);
}

// The driver restarted from its first instruction, the bus released.
void Snd_ResetDriver_body() {
    const uint16_t saved = mask_interrupts();
    bus_z80_reset_write(0);
    bus_z80_busreq_write(0);
    bus_z80_reset_write(0x100);
    machine_set_sr(saved);
}

// Power-on: the driver loaded and started, then told where its four tables
// are (command 11).  Sent even while the sound is muted.
void Snd_Init_body(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Snd_LoadDriver();
    Snd_ResetDriver();
    Snd_SendByte(kSndPacketStart);
    Snd_SendByte(kSndSetUp);
    for (uint32_t table : {a, b, c, d}) Snd_SendAddr24(table);
}

// The bus held with interrupts masked (the status register saved in *sr);
// returns the ring's write index as the driver last left it.
uint16_t Z80_BusAcquire_body(uint16_t* sr) {
    *sr = mask_interrupts();
    take_bus();
    return m68k::ext_bw(bus_z80_ram_read(kZ80RingIndex));
}

void Z80_BusRelease_body(uint16_t sr) {
    bus_z80_busreq_write(0);
    machine_set_sr(sr);
}

// A packet's start byte and its command; returns the index after them.
uint16_t Snd_PutCmd_body(uint8_t command, uint16_t index) {
    bus_z80_ram_write(kZ80Ring + (index & 0xFFFF), kSndPacketStart);
    return Snd_PutByte(command, static_cast<uint16_t>((index & 0xFF00) | ((index + 1) & kZ80RingMask)));
}

// One byte into the ring, and the driver's write index moved past it.
uint16_t Snd_PutByte_body(uint8_t byte, uint16_t index) {
    const uint32_t next = (index + 1u) & kZ80RingMask;
    bus_z80_ram_write(kZ80Ring + index, byte);
    bus_z80_ram_write(kZ80RingIndex, static_cast<uint8_t>(next));
    return static_cast<uint16_t>((index & 0xFF00) | next);
}

void Snd_SendByte_body(uint8_t byte) {
    uint16_t saved_sr;
    const uint16_t index = Z80_BusAcquire(&saved_sr);
    Snd_PutByte(byte, index);
    Z80_BusRelease(saved_sr);
}

// A 24-bit address, low byte first, in one hold of the bus.
void Snd_SendAddr24_body(uint32_t value) {
    uint16_t saved_sr;
    uint16_t index = Z80_BusAcquire(&saved_sr);
    index = Snd_PutByte(static_cast<uint8_t>(value), index);
    index = Snd_PutByte(static_cast<uint8_t>(value >> 8), index);
    Snd_PutByte(static_cast<uint8_t>(value >> 16), index);
    Z80_BusRelease(saved_sr);
}

void Snd_PlaySong_body(uint8_t song) { send_packet(kSndPlaySong, {song}); }
void Snd_StopSong_body(uint8_t song) { send_packet(kSndStopSong, {song}); }
void Snd_SendCmd32_body(uint8_t value) { send_packet(kSndCmd32, {value}); }
void Snd_Pause_body() { send_packet(kSndPause, {}); }
void Snd_Resume_body() { send_packet(kSndResume, {}); }
void Snd_StopAll_body() { send_packet(kSndStopAll, {}); }
void Snd_SetChannelParam_body(uint8_t setting, uint8_t value) { send_packet(kSndChannelParam, {setting, value}); }

// One of the driver's published status bytes; 0 while muted, without
// touching the bus.
uint8_t Snd_ReadDriverByte_body(uint8_t i) {
    if (muted()) return 0;
    const uint16_t saved = mask_interrupts();
    Z80_RequestBus();
    const uint8_t value = bus_z80_ram_read(kZ80DriverStatus + i);
    Z80_ReleaseBus();
    machine_set_sr(saved);
    return value;
}

// Before the V-blank DMA: the driver is asked to keep off the 68000 bus,
// and asked again until it answers that it has.
void Snd_DmaBegin_body() {
    const uint16_t saved = mask_interrupts();
    uint8_t answer;
    do {
        take_bus();
        bus_z80_ram_write(kZ80DmaRequest, 1);
        answer = bus_z80_ram_read(kZ80DmaAnswer);
        bus_z80_busreq_write(0);
    } while (answer != 0);
    machine_set_sr(saved);
}

void Snd_DmaEnd_body() {
    const uint16_t saved = mask_interrupts();
    Z80_RequestBus();
    bus_z80_ram_write(kZ80DmaRequest, 0);
    Z80_ReleaseBus();
    machine_set_sr(saved);
}
