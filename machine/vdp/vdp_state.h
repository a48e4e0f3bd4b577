// The VDP's whole state: its three memories, the sprite-table mirror and
// the sprite pass's carried state, the 24 registers, the command code and
// address, and the host callbacks it calls out through.  It is the first
// member of MachineBlock and is saved whole inside the "machine" section, so
// every offset below is part of that image and must not move.  Multi-byte
// values are in host order except VRAM, which holds 68000 byte order (the
// byte at VDP address a is vram[a]).
#pragma once

#include <cstddef>
#include <cstdint>

struct VdpState;

// The bus word read that 68000-to-VDP DMA uses (big-endian word at a 68000
// address).
using VdpDmaReadFn = uint16_t (*)(uint32_t address);
// Called after every CRAM write with the colour index and the stored word.
using VdpCramChangedFn = void (*)(void* user, int index, uint16_t word);

struct VdpState {
    uint8_t vram[65536];             // 0
    uint16_t cram[64];               // 65,536: colour words, each AND $0EEE
    uint8_t sat_mirror[1024];        // 65,664: sprite table bytes as written through the port
    uint8_t sprite_carry[64];        // 66,688: occupancy of positions -32..-1 and W..W+31
    uint8_t dot_overflow_prev;       // 66,752: the previous line stopped at the dot limit
    uint8_t reserved0[7];            // 66,753
    uint16_t vsram[40];              // 66,760: vertical scroll words, each AND $07FF
    uint8_t regs[24];                // 66,840: registers 0-23
    uint8_t reserved1;               // 66,864
    uint8_t code;                    // 66,865: command code CD0-CD5
    uint16_t address;                // 66,866: VDP address
    uint8_t reserved2[4];            // 66,868
    uint8_t sprite_overflow;         // 66,872: next line holds more sprites than the limit
    uint8_t sprite_collision;        // 66,873: two sprite pixels met
    uint8_t reserved3[14];           // 66,874
    VdpDmaReadFn dma_read_cb;        // 66,888: the bus word read
    void* dma_read_user;             // 66,896: null
    VdpCramChangedFn cram_changed_cb;  // 66,904
    void* cram_changed_user;         // 66,912: null
};

static_assert(offsetof(VdpState, cram) == 65536);
static_assert(offsetof(VdpState, sat_mirror) == 65664);
static_assert(offsetof(VdpState, sprite_carry) == 66688);
static_assert(offsetof(VdpState, dot_overflow_prev) == 66752);
static_assert(offsetof(VdpState, vsram) == 66760);
static_assert(offsetof(VdpState, regs) == 66840);
static_assert(offsetof(VdpState, code) == 66865);
static_assert(offsetof(VdpState, address) == 66866);
static_assert(offsetof(VdpState, sprite_overflow) == 66872);
static_assert(offsetof(VdpState, sprite_collision) == 66873);
static_assert(offsetof(VdpState, dma_read_cb) == 66888);
static_assert(offsetof(VdpState, cram_changed_cb) == 66904);
static_assert(offsetof(VdpState, cram_changed_user) == 66912);
static_assert(sizeof(VdpState) == 66920);

// Register fields the port and the renderer read (register numbers from the
// VDP's own documentation).
namespace vdp_reg {
inline bool mode5(const VdpState& s) { return s.regs[1] & 0x04; }        // reg 1 bit 2
inline bool tall(const VdpState& s) { return s.regs[1] & 0x08; }         // reg 1 bit 3: 240 lines
inline bool dma_enabled(const VdpState& s) { return s.regs[1] & 0x10; }  // reg 1 bit 4
inline bool vint_enabled(const VdpState& s) { return s.regs[1] & 0x20; } // reg 1 bit 5
inline bool display_on(const VdpState& s) { return s.regs[1] & 0x40; }   // reg 1 bit 6
inline bool wide(const VdpState& s) { return s.regs[12] & 0x01; }        // reg 12 bit 0: 40 cells
inline bool interlace2(const VdpState& s) { return (s.regs[12] & 0x06) == 0x06; }
inline bool shadow_highlight(const VdpState& s) { return s.regs[12] & 0x08; }
inline uint32_t auto_increment(const VdpState& s) { return s.regs[15]; }
inline uint32_t dma_length(const VdpState& s) { return (uint32_t(s.regs[20]) << 8) | s.regs[19]; }
inline uint32_t dma_source(const VdpState& s) { return (uint32_t(s.regs[22]) << 8) | s.regs[21]; }
// The sprite table's base: register 5 x $200; in 40-cell mode the table is
// 1 KB long and bit 0 of the register is ignored.
inline uint16_t sprite_table(const VdpState& s) {
    return uint16_t((s.regs[5] & (wide(s) ? 0x7E : 0x7F)) << 9);
}
}  // namespace vdp_reg
