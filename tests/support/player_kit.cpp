/*
 * Sets up the Player's class records, player records, pad words and a fixture camera in the game's
 * memory for tests. put_player_class places a root record and the Player record at 0x1131A0 over
 * it. character_class and climber_class return unplaced records for the test to finish and place,
 * and put_climber_class places the Climber record at 0x11329A. PlayerParams gathers offset and
 * value pairs and writes them as one 96-byte block. place_player zeroes a player record and then
 * fills it from a PlayerSetup.
 */
#include "tests/support/player_kit.h"

#include "game/engine/object_data.h"
#include "game/kit/camera_record.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"
#include "tests/support/sprite_art.h"

namespace zt {
namespace {

// The Player's routines in the slots of its class record.
constexpr std::pair<uint32_t, uint32_t> kPlayerSlots[] = {
    {6, 0x1F00E8},    // Player_Size
    {10, 0x1F21C0},   // Player_SetupStartRec
    {18, 0x1F2234},   // Player_Create
    {62, 0x1F1CD4},   // Player_Activate
    {70, 0x1F1C06},   // Player_Deactivate
    {74, 0x1F1644},   // Player_Frame
    {26, 0x1F1A2E},   // Player_Draw
    {158, 0x1F074E},  // Player_LandOnSavedSeg
};

// The Climber's own routines in the slots of its record and of the
// climbing characters' records.
constexpr std::pair<uint32_t, uint32_t> kClimberSlots[] = {
    {6, 0x1F3CD6},    // Climber_Size
    {18, 0x1F3CE4},   // Climber_Create
    {150, 0x1F3EC0},  // Climber_TryGrab
    {158, 0x1F413E},  // Climber_Rejoin
    {242, 0x1F3DB4},  // Climber_SegClimbMode
};

}  // namespace

void put_player_class(uint32_t root_address, const RootClass& root) {
    ClassRecord()
        .slot(kClassCreate, root.create)
        .slot(kClassSetupRecord, root.setup)
        .slot(78, root.speed_step)
        .slot(kClassUpdate, root.per_frame)
        .place(root_address);
    // The Player record also takes the root's speed_step in slot 78. kPlayerSlots has no slot 78,
    // so this is the only value written there.
    ClassRecord player;
    player.parent(root_address);
    for (const auto& [slot, routine] : kPlayerSlots) player.slot(slot, routine);
    player.slot(78, root.speed_step);
    player.place(0x1131A0);
}

// The record comes back unplaced, so a test can set more slots, such as kClassReady, before it
// calls place.
ClassRecord character_class() {
    ClassRecord record;
    record.parent(0x1131A0);
    for (const auto& [slot, routine] : kPlayerSlots) record.slot(slot, routine);
    return record;
}

// kClimberSlots is applied after kPlayerSlots. Where both tables name a slot (6, 18 and 158), the
// Climber's routine is the one written last.
ClassRecord climber_class() {
    ClassRecord record;
    record.parent(0x11329A);
    for (const auto& [slot, routine] : kPlayerSlots) record.slot(slot, routine);
    for (const auto& [slot, routine] : kClimberSlots) record.slot(slot, routine);
    return record;
}

// parent() is called again, naming the Player record rather than the 0x11329A that climber_class
// sets, because this record is itself placed at 0x11329A.
void put_climber_class() {
    ClassRecord record = climber_class();
    record.parent(0x1131A0);
    record.place(0x11329A);
}

PlayerParams& PlayerParams::word(uint32_t offset, int16_t value) {
    words_.emplace_back(offset, value);
    return *this;
}
PlayerParams& PlayerParams::byte(uint32_t offset, uint8_t value) {
    bytes_.emplace_back(offset, value);
    return *this;
}
// Words are stored high byte first, from their int32 form. For example, word(14, -2) holds -2,
// which puts 0xFF at 14 and 0xFE at 15. Bytes are written after all the words, so a byte that
// overlaps a word wins. at() throws std::out_of_range for a byte offset of 96 or more, or a word
// offset of 95 or more.
uint32_t PlayerParams::place(uint32_t address) const {
    std::vector<uint8_t> bytes(96, 0);
    for (const auto& [offset, value] : words_) {
        bytes.at(offset) = static_cast<uint8_t>(value >> 8);
        bytes.at(offset + 1) = static_cast<uint8_t>(value);
    }
    for (const auto& [offset, value] : bytes_) bytes.at(offset) = static_cast<uint8_t>(value);
    put_bytes(address, bytes);
    return address;
}

// Any n other than 1, 2 or 3, including 0 and negatives, returns player 4's record.
uint8_t* player_record(int n) {
    switch (n) {
    case 1: return g_Player1;
    case 2: return g_Player2;
    case 3: return zn::host(kP34Player3);
    default: return zn::host(kP34Player4);
    }
}

uint8_t* place_player(int n, const PlayerSetup& setup) {
    uint8_t* p = player_record(n);
    // Bytes 0 to 3 are left as they are. Clearing 4 to 187 first means that any field neither
    // GameObject::place nor the stores below write is left zero.
    for (uint32_t i = 4; i < 188; ++i) zn::store8(p + i, 0);
    setup.object.place(p);
    zn::store32(p + 140, setup.params);
    zn::store32(p + 144, setup.flags);
    zn::store8(p + 157, n == 1 ? 0 : 1);
    zn::store16(p + kObjDrawNode, 0xFFFF);
    zn::store8(p + kObjOwnSegment, kNoIndex);  // owns no segment, as the base create leaves it
    zn::store32(p + kObjAttackNode, 0);
    zn::store32(p + kObjBodyNode, 0);
    return p;
}

// Any n other than 1, including 0, 3 and 4, writes player 2's pad words.
void set_pads(int n, const Pads& pads) {
    const bool one = n == 1;
    zn::store16(one ? g_Pad1Held : g_Pad2Held, pads.held);
    zn::store16(one ? g_Pad1Pressed : g_Pad2Pressed, pads.pressed);
    zn::store16(one ? g_Pad1Released : g_Pad2Released, pads.released);
    zn::store16(one ? g_Pad1Latch : g_Pad2Latch, pads.latch);
}

Pads pads_of(int n) {
    const bool one = n == 1;
    return {zn::load16(one ? g_Pad1Held : g_Pad2Held), zn::load16(one ? g_Pad1Pressed : g_Pad2Pressed),
            zn::load16(one ? g_Pad1Released : g_Pad2Released), zn::load16(one ? g_Pad1Latch : g_Pad2Latch)};
}

// fx.add is given 7 for slot 54, 5 for slot 30 and 1 otherwise. routine(slot) maps 38 to first, 42
// to first+16, 46 to +32, 50 to +48, 54 to +64 ((54−38)/4·16), 30 to +8 and 58 to +24. The seven
// slots therefore never collide.
FixtureCamera::FixtureCamera(FixtureRoutines& fx, uint32_t first) : first_(first) {
    ClassRecord record;
    for (uint32_t slot : {30u, 38u, 42u, 46u, 50u, 54u, 58u}) {
        fx.add(routine(slot), slot == 54 ? 7 : slot == 30 ? 5 : 1);
        record.slot(slot, routine(slot));
    }
    record.place(kKitCameraClass);
    // The 140-byte object is zeroed. Its first long is then set to the fixture class, and g_Camera
    // is pointed at it, so code that reaches the camera through g_Camera finds this object and
    // class.
    for (uint32_t i = 0; i < 140; ++i) zn::store8(zn::host(kKitCameraObject + i), 0);
    zn::store32(zn::host(kKitCameraObject), kKitCameraClass);
    zn::store32(g_Camera, kKitCameraObject);
}

uint8_t* FixtureCamera::object() const { return zn::host(kKitCameraObject); }
void FixtureCamera::set_flags(uint16_t flags) const { zn::store16(object() + kCamFlags, flags); }

}  // namespace zt
