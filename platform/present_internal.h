// The presenter's state and the steps of the high-fps in-between pictures,
// shared by the presenter's two files and their tests.
//
// Owner keys and frame keys are host addresses: of the object or record
// that draws (a work-RAM pointer is taken in the second view, so both
// spellings of one variable give one key) and of the sprite frame data in
// the ROM image.  Work RAM lies at its fixed place and the program is not
// position independent, so a key stays the same from frame to frame and
// between runs of one build (state files are only loaded by the same build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// One owner mark (32 bytes, also stored raw in state files).
struct OwnerMark {
    uint64_t owner;    // key of the object or record that draws; 0 for a sprite mark
    int32_t slot;      // the list's sprite index when the mark was made, -1 none
    uint32_t reserved;
    uint64_t frame;    // key of the sprite frame data drawn; 0 for an object mark
    int32_t x, y;      // the position passed to the drawer
};
static_assert(sizeof(OwnerMark) == 32);

// The owner of one sprite slot (32 bytes).
struct SlotOwner {
    uint64_t owner;
    uint32_t ordinal;  // the slot's position among its owner's slots
    uint32_t reserved;
    uint64_t frame;
    int32_t x, y;
};
static_assert(sizeof(SlotOwner) == 32);

inline constexpr int kPresentLists = 3;   // 0 the main list, 1 player 3's, 2 player 4's
inline constexpr int kPresentSlots = 160;

// The presenter's copy of the VDP tables and sprite lists (5,600 bytes).
struct VdpSnapshot {
    static constexpr size_t kValid = 0, kHScroll = 1, kVsram = 1026, kSprites = 1106, kWideList = 1746,
                            kPlayer3List = 3026, kPlayer4List = 4306, kFlags = 5586, kShift = 5592,
                            kReg11 = 5596, kReg5 = 5597, kReg13 = 5598, kSize = 5600;
    uint8_t bytes[kSize];

    bool valid() const { return bytes[kValid] != 0; }
    int shift() const;
    // The 8-byte entry of slot s of list L (see present_slot_entry).
    const uint8_t* entry(int list, int slot) const;
    uint16_t vsram(int i) const;
};
static_assert(sizeof(VdpSnapshot) == 5600);

struct PresentCounters {
    uint64_t frames, whole, sprites, sprites_matched;
    uint64_t reason0, no_owner, fresh, size, snap;  // unmatched considered slots by reason 0-4
    uint64_t fallback;
};
static_assert(sizeof(PresentCounters) == 80);

// Everything of the presenter that state files hold.
struct PresentState {
    std::vector<OwnerMark> marks[kPresentLists];
    SlotOwner owners[kPresentLists][kPresentSlots];       // current
    SlotOwner prev_owners[kPresentLists][kPresentSlots];  // previous
    VdpSnapshot prev{};
    VdpSnapshot cur{};
    PresentCounters counters{};
    uint64_t lag_frames = 0;
    std::vector<uint32_t> render_us;
    uint8_t gameplay = 0;
};

// The live state and its backup (branch runs, state loads).
extern PresentState present_live;
extern PresentState present_saved;

// Unmatched reasons.
enum PresentReason : int32_t { kReasonNone = 0, kReasonNoOwner = 1, kReasonNew = 2, kReasonSize = 3, kReasonSnap = 4 };

struct SpriteMatch {
    int32_t list, slot, dx, dy;
};

// The matcher's findings for one list.
struct ListMatch {
    int32_t reason[kPresentSlots];
    int32_t dx[kPresentSlots], dy[kPresentSlots];
    uint8_t matched[kPresentSlots];
    uint8_t considered[kPresentSlots];
};
extern ListMatch present_matches[kPresentLists];

// The marks state: the extra player whose video is drawn (0, 3 or 4) and
// the last object mark's owner on the main list.
extern int present_active_player;
extern uint64_t present_last_main_owner;

// The key of a host pointer (see above).
uint64_t present_key(const void* pointer);
// Slots in list L: 160 for the main list with three or four players, else 80.
int present_list_slots(int list);
// The list's sprite index now: an extra player's saved index while that
// player's context is out, else g_SprIndex.
int present_list_sprite_index(int list);
void present_add_mark(int list, uint64_t owner, uint64_t frame, int x, int y);
void present_assign_owners(int list);
void present_snapshot_vdp(VdpSnapshot& snapshot);
void present_match_sprites(int list, std::vector<SpriteMatch>& out);
// Half away from zero.
int present_round(double value);
// The interpolated 10-bit scroll value from previous p to current c at e.
int present_scroll_between(int p, int c, double e);

// Reads a u64 count and that many elements, moving the cursor; false when
// fewer than 8 bytes or fewer than count elements remain.
bool present_read_mark_vector(const uint8_t*& cursor, const uint8_t* end, std::vector<OwnerMark>& out);
bool present_read_u32_vector(const uint8_t*& cursor, const uint8_t* end, std::vector<uint32_t>& out);

// The flip-scan file in use (none outside flip-scan runs).
bool present_in_flip_scan();
// p99 of the render times (index floor((n - 1) x 0.99) of the sorted times; 0 without any).
uint32_t present_render_p99();
// Drops the first-difference search, the scan and the counters (tests).
void present_books_clear();
