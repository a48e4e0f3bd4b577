/*
 * Checks the machine-state digest: its word hash, the image it builds from work RAM, the VDP and
 * the remaining machine state, and how blanked or left-out places keep unimportant changes from
 * moving it. machine_digest builds the image and hashes it, then digest_image_data and
 * machine_digest_parts report on that last image, so the tests always call it first. The fixture
 * fixes plane and sprite registers, so the blanked VRAM ranges are known. A last test runs this
 * program again as a child process to check the frame dump that an environment variable turns on.
 */
#include "machine/state/digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "oslayer/modules.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "tests/state/machine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Copies the last built image into a vector the caller owns, so later digests cannot change it;
// the two optional outputs give the offsets where the RAM part and the VDP part end.
std::vector<uint8_t> last_image(size_t* ram_end = nullptr, size_t* vdp_end = nullptr) {
    size_t size, ram, vdp;
    const uint8_t* p = digest_image_data(&size, &ram, &vdp);
    if (ram_end) *ram_end = ram;
    if (vdp_end) *vdp_end = vdp;
    return {p, p + size};
}

class Digest : public testing::Test {
protected:
    void SetUp() override {
        zt::register_machine_sections(false);
        // The fixture uses two players by default, and MoreThanTwoPlayers depends on that as its
        // starting size.
        zt::fill_machine_state(9);
        opt_players = 2;
        // Planes A at $C000 and B at $E000, 64 x 32 cells; sprites at $F800.
        machine.vdp.regs[2] = 0x30;
        // Plane A is at 0x30 << 10 = $C000, plane B at 0x07 << 13 = $E000, and the sprite table at
        // 0x7C << 9 = $F800.
        machine.vdp.regs[4] = 0x07;
        machine.vdp.regs[16] = 0x01;
        machine.vdp.regs[5] = 0x7C;
    }
    // opt_players is process-wide, so it is reset here for the tests that follow.
    void TearDown() override { opt_players = 2; }
};

TEST(DigestHash, KnownVectorsAndTheShortTail) {
    // The inputs are 0, 1, 8, 11 and 20 bytes long, so both whole 8-byte words and short 3- and
    // 4-byte tails are hashed.
    auto hash = [](const std::string& s) { return digest_hash(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    EXPECT_EQ(hash(""), 0xCBF29CE484222325ull);
    EXPECT_EQ(hash("a"), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(hash(std::string("\0\1\2\3\4\5\6\7", 8)), 0x63C39D868586E8F3ull);
    EXPECT_EQ(hash(std::string("\0\1\2\3\4\5\6\7\10\11\12", 11)), 0x7029A6B732D7D596ull);
    EXPECT_EQ(hash("zarn2 digest vector!"), 0x8F326CB58A4D2A64ull);
}

TEST_F(Digest, ChangesThatDoNotCountLeaveItAlone) {
    uint64_t base = machine_digest();
    // Each change lies in a blanked or left-out place.
    const std::vector<std::pair<const char*, std::function<void()>>> unseen = {
        {"volatile RAM $FFE21A", [] { zn::ram_base[0xE21A] ^= 0xFF; }},
        {"volatile RAM $FFE4AD", [] { zn::ram_base[0xE4AD] ^= 0xFF; }},
        {"volatile RAM $FFC626", [] { zn::ram_base[0xC626] ^= 0xFF; }},
        {"volatile RAM $FFE99B", [] { zn::ram_base[0xE99B] ^= 0xFF; }},
        {"plane A name table", [] { machine.vdp.vram[0xC000 + 64 * 32 * 2 - 1] ^= 0xFF; }},
        {"plane B name table", [] { machine.vdp.vram[0xE000] ^= 0xFF; }},
        {"sprite table", [] { machine.vdp.vram[0xF800 + 639] ^= 0xFF; }},
        {"CRAM bits outside $0EEE", [] { machine.vdp.cram[3] ^= 0x1111; }},
        {"VSRAM bits outside $07FF", [] { machine.vdp.vsram[2] ^= 0xF800; }},
        {"VDP address", [] { machine.vdp.address ^= 0x1234; }},
        {"held control word", [] { vdp_port.held_ctrl = 0x4000; }},
        {"players-3/4 RAM with two players", [] { zn::players34_ram[0x10] ^= 0xFF; }},
    };
    // The changes are not undone, so by the end every blanked place has been changed at once and
    // the digest must still equal base.
    for (const auto& [what, change] : unseen) {
        change();
        EXPECT_EQ(machine_digest(), base) << what;
    }
    // And each of these counts.
    const std::vector<std::pair<const char*, std::function<void()>>> seen = {
        {"RAM next to a volatile range", [] { zn::ram_base[0xE4AE] ^= 0xFF; }},
        {"VRAM after the sprite bytes", [] { machine.vdp.vram[0xF800 + 640] ^= 0xFF; }},
        {"CRAM colour bits", [] { machine.vdp.cram[3] ^= 0x0002; }},
        {"Z80 RAM", [] { machine.z80_ram[17] ^= 1; }},
        {"the Z80's flags", [] { machine.z80.flags ^= kZ80FlagC; }},
        {"the YM2612 register mirror", [] { ym_regs[1][0xB4] ^= 0x80; }},
        {"pad 2", [] { machine.pad_word[1] ^= 1; }},
        {"the frame", [] { ++frame_counter; }},
    };
    // Each change is measured against a fresh digest, so changes from earlier entries do not hide
    // a later one.
    for (const auto& [what, change] : seen) {
        uint64_t before = machine_digest();
        change();
        EXPECT_NE(machine_digest(), before) << what;
    }
}

TEST_F(Digest, PartHashesTellWhichPartWentApart) {
    machine_digest();
    // Part 0 covers work RAM, part 1 covers the VDP up to vdp_end (status_toggle included), and
    // part 2 covers the rest.
    uint64_t base[3];
    machine_digest_parts(base);
    struct Case {
        const char* what;
        std::function<void()> change;
        int part;
    };
    const Case cases[] = {
        {"work RAM", [] { zn::ram_base[0x0042] ^= 1; }, 0},
        {"VRAM", [] { machine.vdp.vram[0x0042] ^= 1; }, 1},
        {"status toggle", [] { status_toggle ^= 1; }, 1},
        {"Z80 bank", [] { machine.z80_bank ^= 1; }, 2},
    };
    // Exactly one part must differ from base: the part the case names.
    for (const Case& c : cases) {
        c.change();
        uint64_t whole = machine_digest();
        uint64_t parts[3];
        machine_digest_parts(parts);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(parts[i] != base[i], i == c.part) << c.what << " part " << i;
        size_t size, ram_end, vdp_end;
        const uint8_t* image = digest_image_data(&size, &ram_end, &vdp_end);
        // The whole digest and part 1 must equal hashes of the image and of its VDP slice.
        EXPECT_EQ(whole, digest_hash(image, size));
        EXPECT_EQ(parts[1], digest_hash(image + ram_end, vdp_end - ram_end));
        // Each change is an XOR, so running it again restores the state; base is then taken again
        // so the next case starts clean.
        c.change();  // back
        machine_digest();
        machine_digest_parts(base);
    }
}

// The layout is a contract between seats: fields at their places, least
// significant byte first.
TEST_F(Digest, ImageLayout) {
    machine.vdp.code = 0x21;
    vdp_port.ctrl_pending = 1;
    vdp_port.addr_high = 0xC000;
    vdp_port.dma_length = 0x01020304;
    vdp_port.dma_mode = 2;
    vdp_port.fill_pending = 1;
    vdp_port.dma_source = 0x0A0B0C0D;
    status_toggle = 1;
    machine.z80.tstates = 0x11223344;
    machine.z80.pc = 0x5566;
    machine.z80.cpu_bits = kZ80Iff1 | kZ80Halted | kZ80NmiPending;
    z80_ei_flag = 1;
    ym_addr_latch = 0x1A5;
    psg_latch = 6;
    frame_counter = 0x0102030405060708ull;
    machine_digest();
    size_t ram_end, vdp_end;
    std::vector<uint8_t> image = last_image(&ram_end, &vdp_end);

    // The VDP part is 65536 bytes of VRAM, then blocks of 128, 80 and 24 bytes, then the 15-byte
    // tail checked below.
    ASSERT_EQ(ram_end, 65536u);
    ASSERT_EQ(vdp_end - ram_end, 65536u + 128 + 80 + 24 + 15);
    const uint8_t* tail = image.data() + vdp_end - 15;  // code .. status_toggle
    // code, ctrl_pending, addr_high as 2 bytes, dma_length as 4, dma_mode, fill_pending,
    // dma_source as 4 and status_toggle: 15 bytes in all.
    const uint8_t want_tail[] = {0x21, 1, 0x00, 0xC0, 4, 3, 2, 1, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 1};
    EXPECT_EQ(0, std::memcmp(tail, want_tail, sizeof want_tail));

    const uint8_t* rest = image.data() + vdp_end;
    // 8192 + 6 bytes come before the Z80's tstates in the rest.
    size_t core = 8192 + 6;
    EXPECT_EQ(rest[core], 0x44);       // tstates, low byte first
    EXPECT_EQ(rest[core + 3], 0x11);
    EXPECT_EQ(rest[core + 4], 0x66);   // pc
    // After 4 + 10 + 17 register bytes: F, ei_pending, im, the vector byte, then
    // IFF1 << 4 | IFF2 << 3 | halted << 2 | INT << 1 | NMI.
    EXPECT_EQ(rest[core + 31 + 4], 0x10 | 0x04 | 0x01);
    // The bits byte is at core + 35, so the timing fields start right after it.
    size_t timing = core + 36;
    EXPECT_EQ(rest[timing], 1);  // z80_ei_flag
    // 45 bytes of fields lie between z80_ei_flag and the YM address latch, which is stored as 2
    // bytes: 0x1A5 gives A5 then 01.
    size_t latch = timing + 1 + 4 * 3 + 1 + 1 + 4 * 7 + 1 + 1;
    EXPECT_EQ(rest[latch], 0xA5);
    EXPECT_EQ(rest[latch + 1], 0x01);
    // The latch, 512 bytes of YM register mirror and 2 more bytes come before eight PSG words,
    // which take 16 bytes.
    size_t psg = latch + 2 + 512 + 2;
    EXPECT_EQ(rest[psg + 16], 6);  // the PSG latch after the eight words
    // The image ends with the frame and the player-select flag.
    ASSERT_EQ(image.size() - vdp_end, psg + 17 + 16 + 2 + 2 + 2 + 2 + 2 + 2 + 8 + 1);
    const uint8_t* end = image.data() + image.size();
    // The frame counter takes the 8 bytes before the last one, low byte first, so 0x08 is at
    // end[-9] and 0x01 at end[-2].
    EXPECT_EQ(end[-9], 0x08);
    EXPECT_EQ(end[-2], 0x01);
    // With two players the player-select flag is 0.
    EXPECT_EQ(end[-1], 0);
}

TEST_F(Digest, MoreThanTwoPlayersAddTheirRamWithTheListsBlanked) {
    machine_digest();
    size_t two_players = last_image().size();
    opt_players = 3;
    uint64_t base = machine_digest();
    std::vector<uint8_t> image = last_image();
    // With more than two players the image grows by the 8192-byte players-3/4 RAM and one more
    // byte.
    ASSERT_EQ(image.size(), two_players + 8192 + 1);  // players-3/4 RAM, then "snd2"'s active flag
    const uint8_t* p34 = image.data() + two_players;
    EXPECT_EQ(p34[0x10], zn::players34_ram[0x10]);
    // Offsets $0400 through $150F are blanked to zero in the image, while the bytes just outside
    // that range are copied as they are.
    EXPECT_EQ(p34[0x0400], 0);
    EXPECT_EQ(p34[0x150F], 0);
    EXPECT_EQ(p34[0x1510], zn::players34_ram[0x1510]);

    zn::players34_ram[0x0700] ^= 0xFF;  // player 4's sprite list
    EXPECT_EQ(machine_digest(), base);
    zn::players34_ram[0x0100] ^= 0xFF;  // player 4's record
    EXPECT_NE(machine_digest(), base);
}

TEST(DigestVolatile, ClearVolatileBlanksRamAndVramByTheRegisters) {
    zt::register_machine_sections(false);
    std::vector<uint8_t> ram(65536, 0xFF), vram(65536, 0xFF);
    // Plane A at $E000 with a 128 x 64 plane (16 KB) runs past $FFFF and
    // wraps to $1FFF; plane B at $8000; sprites at $2000.
    machine.vdp.regs[2] = 0x38;
    machine.vdp.regs[4] = 0x04;
    machine.vdp.regs[16] = 0x13;
    machine.vdp.regs[5] = 0x10;
    machine_clear_volatile(ram.data(), vram.data());
    // The RAM ranges blanked here include one that starts at $E21A and one that ends at $C733.
    EXPECT_EQ(ram[0xE219], 0xFF);
    EXPECT_EQ(ram[0xE21A], 0);
    EXPECT_EQ(ram[0xC733], 0);
    EXPECT_EQ(ram[0xC734], 0xFF);
    for (uint32_t zero : {0xE000u, 0xFFFFu, 0x0000u, 0x1FFFu, 0x8000u, 0xBFFFu, 0x2000u, 0x227Fu})
        EXPECT_EQ(vram[zero], 0) << std::hex << zero;
    // These addresses lie just outside each cleared range, so the checks find off-by-one ends.
    for (uint32_t kept : {0xDFFFu, 0x2280u, 0x7FFFu, 0xC000u}) EXPECT_EQ(vram[kept], 0xFF) << std::hex << kept;
    std::vector<uint8_t> fresh(65536, 0xFF);
    machine.vdp.regs[2] = 0x08;  // plane A at $2000
    machine.vdp.regs[4] = 0x01;  // plane B at $2000
    machine.vdp.regs[16] = 0x00; // 32 x 32
    machine.vdp.regs[5] = 0x40;  // sprites at $8000
    // With a null RAM pointer only VRAM is cleared; both planes share $2000 and are 32 x 32 x 2 =
    // 2048 bytes long.
    machine_clear_volatile(nullptr, fresh.data());
    EXPECT_EQ(fresh[0x2000 + 2047], 0);
    EXPECT_EQ(fresh[0x2000 + 2048], 0xFF);
    EXPECT_EQ(fresh[0x8000 + 639], 0);
    EXPECT_EQ(fresh[0x8000 + 640], 0xFF);
}

// ZARN2_DIGEST_DUMP is read once per process, so the dump is tried in a
// second process of this test program.  The folder's path may have any
// length: each file is written at its whole path, and nothing beside it.
TEST(DigestDump, ListedFramesAreWrittenToTheDumpFolder) {
    // The file name is 12 characters, so each folder is made long enough that the whole file path
    // is exactly length characters long.
    const size_t name = std::string("/d000005.bin").size();
    for (const size_t length : {size_t(0), size_t(599), size_t(600), size_t(900)}) {
        SCOPED_TRACE(length);
        zt::TempDir top;
        const std::filesystem::path dir = length ? zt::long_folder(top.path(), length - name) : top.path();
        zt::RunOptions o;
        o.program = os_self_path();
        o.env["DIGEST_DUMP_CHILD"] = "1";
        o.env["ZARN2_DIGEST_DUMP"] = "5,9";
        o.env["ZARN2_DUMP_DIR"] = dir.string();
        o.clean_zarn_env = false;
        // The child runs only DigestDumpChild, with the dump variables set in its environment.
        zt::RunResult r = zt::run_program({"--gtest_filter=DigestDumpChild.*"}, o);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        // 131319 is 65536 for RAM plus 65536 + 128 + 80 + 24 + 15 for the VDP.
        EXPECT_NE(r.err.find("[digest] frame 5: ram 0..65536, vdp ..131319, rest .."), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[digest] frame 9: "), std::string::npos) << r.err;
        // Only the listed frames 5 and 9 are reported; frame 6 is digested but must not be dumped.
        EXPECT_EQ(r.err.find("[digest] frame 6"), std::string::npos) << r.err;
        std::string five = zt::read_file(dir / "d000005.bin");
        EXPECT_EQ(five.size(), zt::read_file(dir / "d000009.bin").size());
        EXPECT_GT(five.size(), 131319u);
        EXPECT_EQ(zt::names_in(dir), (std::vector<std::string>{"d000005.bin", "d000009.bin"}));
        if (length) {
            // Nothing may be written next to the dump folder in its parent.
            EXPECT_EQ(zt::names_in(dir.parent_path()), std::vector<std::string>{dir.filename().string()});
        }
    }
}

TEST(DigestDumpChild, DigestsFramesFiveToNine) {
    // Skipped unless DigestDump started this process.
    if (!std::getenv("DIGEST_DUMP_CHILD")) GTEST_SKIP() << "run by DigestDump";
    zt::register_machine_sections(false);
    for (frame_counter = 5; frame_counter <= 9; ++frame_counter) {
        uint64_t d = machine_digest();
        if (frame_counter == 5) {
            std::vector<uint8_t> image = last_image();
            // The dump for frame 5 must be byte for byte the image that frame's digest built.
            EXPECT_EQ(zt::read_file(std::filesystem::path(std::getenv("ZARN2_DUMP_DIR")) / "d000005.bin"),
                      std::string(image.begin(), image.end()));
            EXPECT_EQ(d, digest_hash(image.data(), image.size()));
        }
    }
}

}  // namespace
