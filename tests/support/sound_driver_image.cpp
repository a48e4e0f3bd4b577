#include "tests/support/sound_driver_image.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "machine/machine_block.h"
#include "tests/support/rom_builder.h"

namespace zt {

namespace {

// The driver's working bytes in the cleared part of its RAM.
constexpr uint16_t kState = 0x1A03;  // parser: 0 idle, 1 after $FF, 2 the song operand
constexpr uint16_t kCommand = 0x1A04;
constexpr uint16_t kSong = 0x1A05;
constexpr uint16_t kCode = 0x1A06;   // the song's FM channel code
// The instrument: (register, value) pairs written for the channel, the
// channel's number within its half added to the register.
constexpr uint16_t kInstrument = 0x1500;
const std::vector<uint8_t> kInstrumentPairs = {
    0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01,  // multiple 1
    0x40, 0x08, 0x44, 0x08, 0x48, 0x08, 0x4C, 0x08,  // loud
    0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F,  // fastest attack
    0x80, 0x0F, 0x84, 0x0F, 0x88, 0x0F, 0x8C, 0x0F,  // no decay, fast release
    0xB0, 0x07, 0xB4, 0xC0,                          // four carriers, both speakers
    0xA4, 0x22, 0xA0, 0x69,                          // about 440 Hz
};
constexpr int kInstrumentCount = 20;

// A few lines of Z80 assembly with labels.
class Asm {
public:
    Asm& op(std::initializer_list<uint8_t> bytes) {
        code_.insert(code_.end(), bytes);
        return *this;
    }
    Asm& op16(std::initializer_list<uint8_t> bytes, uint16_t word) {
        op(bytes);
        return op({uint8_t(word), uint8_t(word >> 8)});
    }
    // Pads with zeros up to an address.
    Asm& org(uint16_t address) {
        code_.resize(address, 0);
        return *this;
    }
    Asm& label(const char* name) {
        labels_[name] = uint16_t(code_.size());
        return *this;
    }
    // jr, jr cc and djnz to a label.
    Asm& rel(uint8_t opcode, const char* name) {
        op({opcode, 0});
        relative_.emplace_back(code_.size() - 1, name);
        return *this;
    }
    // jp, jp cc and call to a label.
    Asm& abs(uint8_t opcode, const char* name) {
        op({opcode, 0, 0});
        absolute_.emplace_back(code_.size() - 2, name);
        return *this;
    }
    std::vector<uint8_t> finish() {
        for (const auto& [at, name] : relative_) {
            int d = int(labels_.at(name)) - int(at + 1);
            if (d < -128 || d > 127) std::abort();
            code_[at] = uint8_t(d);
        }
        for (const auto& [at, name] : absolute_) {
            code_[at] = uint8_t(labels_.at(name));
            code_[at + 1] = uint8_t(labels_.at(name) >> 8);
        }
        return code_;
    }

private:
    std::vector<uint8_t> code_;
    std::map<std::string, uint16_t> labels_;
    std::vector<std::pair<size_t, std::string>> relative_, absolute_;
};

constexpr uint8_t JR = 0x18, JR_Z = 0x28, JR_NZ = 0x20, JR_C = 0x38, DJNZ = 0x10, JP = 0xC3, JP_Z = 0xCA,
                  CALL = 0xCD, RET = 0xC9, RET_Z = 0xC8, RET_NZ = 0xC0;

std::vector<uint8_t> program() {
    using K = SoundDriverImage;
    Asm a;
    a.op({0xF3});                                 // di
    a.op16({0x31}, 0x1B00);                       // ld sp,$1B00
    a.abs(JP, "start");
    a.org(0x0040).label("start");                 // $0036 is the 68000's write index
    a.label("loop");
    a.op16({0x21}, K::kHeartbeat).op({0x34});     // inc (heartbeat)
    a.op16({0x3A}, K::kAnswer);                   // ld a,(answer)
    a.op16({0x32}, 0x1B21);                       // ld ($1B21),a: the DMA handshake's answer
    a.op16({0x3A}, 0x4000);                       // ld a,($4000): the YM2612's status
    a.op16({0x3A}, K::kReadIndex).op({0x47});     // ld b,(read index)
    a.op16({0x3A}, 0x0036).op({0xB8});            // ld a,($0036); cp b
    a.rel(JR_Z, "loop");                          // nothing new
    a.op({0x78, 0xC6, 0x40, 0x6F, 0x26, 0x1B});   // hl = $1B40 + read index
    a.op({0x7E, 0xF5});                           // ld a,(hl); push af
    a.op16({0x21}, K::kLogCount);                 // ld hl,log count
    a.op({0x5E, 0x34, 0x26, K::kLog >> 8, 0x6B, 0x77});  // ld e,(hl); inc (hl); hl = log + e; ld (hl),a
    a.op({0x78, 0x3C, 0xE6, 0x3F});               // the read index moves on
    a.op16({0x32}, K::kReadIndex);
    a.op({0xF1}).abs(CALL, "parse").rel(JR, "loop");

    // parse: the byte in a.
    a.label("parse").op({0x4F});                  // ld c,a
    a.op16({0x3A}, kState).op({0xB7}).rel(JR_NZ, "after_mark");
    a.op({0x79, 0xFE, 0xFF, RET_NZ, 0x3E, 0x01}).op16({0x32}, kState).op({RET});
    a.label("after_mark").op({0xFE, 0x01}).rel(JR_NZ, "operand");
    a.op({0x79}).op16({0x32}, kCommand);          // the command
    a.op({0xFE, 0x10}).rel(JR_Z, "want");
    a.op({0xFE, 0x12}).rel(JR_Z, "want");
    a.op({0xAF}).op16({0x32}, kState).op({RET});
    a.label("want").op({0x3E, 0x02}).op16({0x32}, kState).op({RET});
    a.label("operand").op({0xAF}).op16({0x32}, kState);
    a.op16({0x3A}, kCommand).op({0xFE, 0x10, 0x79}).abs(JP_Z, "play").abs(JP, "stop");

    // play: the song in a.
    a.label("play").op16({0x32}, kSong).op({0xE6, 0x0F});
    a.op({0x6F, 0x26, 0x00, 0x29, 0x29, 0x29, 0x29, 0x29});  // hl = slot x 32
    a.op16({0x11}, 0x1B80).op({0x19, 0xE5, 0xDD, 0xE1});     // ix = its row
    a.op({0xDD, 0x36, 0x06, 0x00});                          // ld (ix+6),0
    a.op16({0x3A}, kSong).op({0xDD, 0x77, 0x0E});            // ld (ix+14),song
    a.op({0x6F, 0x26, K::kChannels >> 8, 0x7E});             // ld a,(channels + song)
    a.op({0xCB, 0x7F, RET_NZ}).op16({0x32}, kCode);          // no channel: no note
    a.abs(CALL, "entry").op16({0x3A}, kCode).op({0x77});     // the entry plays on the channel
    a.op({0x23, 0x23, 0x23}).op16({0x3A}, kSong).op({0xE6, 0x0F, 0x77});  // its byte 3: the slot
    a.op({0xDD, 0xCB, 0x06, 0x4E, RET_NZ});                  // bit 1,(ix+6): muted
    a.op16({0x3A}, kCode).op({0xE6, 0x03, 0x4F});            // c = channel within its half
    a.op16({0x11}, 0x4000).op16({0x3A}, kCode).op({0xCB, 0x57}).rel(JR_Z, "first_half");
    a.op({0x1E, 0x02});                                      // de = $4002
    a.label("first_half").op16({0x21}, kInstrument).op({0x06, kInstrumentCount});
    a.label("instrument").op({0x7E, 0x81, 0x12, 0x23, 0x13, 0x7E, 0x12, 0x1B, 0x23}).rel(DJNZ, "instrument");
    a.op({0x3E, 0x28}).op16({0x32}, 0x4000);
    a.op16({0x3A}, kCode).op({0xF6, 0xF0}).op16({0x32}, 0x4001).op({RET});  // key on

    // stop: the song in a.
    a.label("stop").op({0x6F, 0x26, K::kChannels >> 8, 0x7E, 0xCB, 0x7F, RET_NZ});
    a.op16({0x32}, kCode).op({0x4F, 0x3E, 0x28}).op16({0x32}, 0x4000);
    a.op({0x79}).op16({0x32}, 0x4001);                       // key off
    a.op({0x79}).abs(CALL, "entry").op16({0x3A}, kCode).op({0xF6, 0x80, 0x77, RET});  // the entry is off

    // entry: hl = the FM entry of channel code a (codes 4-6 are entries 3-5).
    a.label("entry").op({0xFE, 0x04}).rel(JR_C, "low").op({0x3D});
    a.label("low").op({0x6F, 0x26, 0x00, 0x54, 0x5D, 0x29, 0x29, 0x29, 0xB7, 0xED, 0x52});
    a.op16({0x11}, 0x1772).op({0x19, RET});
    return a.finish();
}

}  // namespace

SoundDriverImage::SoundDriverImage() : bytes(kBytes, 0) {
    const std::vector<uint8_t> code = program();
    std::copy(code.begin(), code.end(), bytes.begin());
    std::copy(kInstrumentPairs.begin(), kInstrumentPairs.end(), bytes.begin() + kInstrument);
    std::fill(bytes.begin() + kChannels, bytes.begin() + kChannels + 256, 0xFF);
    // Every channel-table entry in use for its chip channel and off: 6 FM
    // (codes 0-2, 4-6), 3 PSG tones, the noise.
    for (int e = 0; e < 6; ++e) bytes[0x1772 + 7 * e] = uint8_t(0x80 | (e < 3 ? e : e + 1));
    for (int e = 0; e < 3; ++e) bytes[0x179D + 7 * e] = uint8_t(0x80 | e);
    bytes[0x17B3] = 0x83;
}

SoundDriverImage& SoundDriverImage::never_answer() {
    bytes[kAnswer] = 1;
    return *this;
}

SoundDriverImage& SoundDriverImage::song_channel(uint8_t song, uint8_t code) {
    bytes[kChannels + song] = code;
    return *this;
}

void SoundDriverImage::place(RomBuilder& rom) const { rom.bytes(kRomAddress, bytes); }

std::vector<uint8_t> sound_driver_log(const uint8_t* z80_ram) {
    const uint32_t count = z80_ram[SoundDriverImage::kLogCount];
    const uint8_t* log = z80_ram + SoundDriverImage::kLog;
    return std::vector<uint8_t>(log, log + count);
}

std::vector<uint8_t> sound_driver_log() { return sound_driver_log(machine.z80_ram); }

void key_six_fm_channels(void (*write)(uint8_t port, uint8_t value)) {
    for (int half = 0; half < 2; ++half) {
        const uint8_t a = uint8_t(2 * half), d = uint8_t(a + 1);
        for (int ch = 0; ch < 3; ++ch) {
            for (auto [reg, value] : {std::pair{0x40, 0x08}, {0x50, 0x1F}, {0x80, 0x0F}, {0xB0, 0x07}, {0xB4, 0xC0},
                                      {0xA4, 0x22}, {0xA0, 0x69}}) {
                write(a, uint8_t(reg + ch));
                write(d, uint8_t(value));
            }
        }
    }
    for (uint8_t code : {0, 1, 2, 4, 5, 6}) {
        write(0, 0x28);
        write(1, uint8_t(0xF0 | code));
    }
}

}  // namespace zt
