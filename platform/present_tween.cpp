// High-fps in-between pictures.
//
// While the game's routines write sprites they record owner marks (the
// object whose drawing code runs, the frame data and position a drawer
// draws); after the V-int the marks give every sprite slot an owner, and
// each slot is paired with its counterpart in the previous picture by owner
// and position.  Between two logic frames the scroll values and the paired
// sprites are moved part of the way, the VDP renders that state into the
// in-between picture, and the VDP tables are put back byte for byte from
// the snapshot, so the game never sees the change.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "extensions/widescreen.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "platform/host_window.h"
#include "platform/pacing.h"
#include "platform/present.h"
#include "platform/present_internal.h"
#include "runner/frames/framebuffer.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"

// Per-list pairing results: zeroed at the start of each in-between frame, filled by
// present_match_sprites, and read back by count_picture_statistics.
ListMatch present_matches[kPresentLists];
// Set by present_select_marks; 3 or 4 sends new marks to player list 1 or 2, and any other value
// sends them to list 0.
int present_active_player = 0;
// Key of the last object marked on list 0; present_select_marks opens a player list with it, so
// slots written right after a switch still get an owner.
uint64_t present_last_main_owner = 0;

namespace {

// Content time of one logic frame in microseconds; a frame's in-between pictures are timed from
// (lag frames + frame - 1) times this.
constexpr double kContentFrameUs = 16688.9;
constexpr int kMaxMove = 48;        // a sprite further away than this is not paired
constexpr int kMaxScrollStep = 64;  // a scroll jump further than this is not interpolated
// Size of one player list as copied whole into and out of the snapshot.
constexpr size_t kPlayerListBytes = 640;
constexpr size_t kWideListBytes = 1280;

// Player lists as addresses in the players34 RAM space; p34_at subtracts 0xFE0000, so these are
// offsets of $400 and $700 into that RAM.
constexpr uint32_t kPlayer3List = 0xFE0400;
constexpr uint32_t kPlayer4List = 0xFE0700;
// Byte offsets into a player context: the saved sprite index and the word that is compared with
// kEmptyList to tell whether that player's list holds sprites.
constexpr uint32_t kContextSprIndex = 30;
constexpr uint32_t kContextSprLast = 36;
// Sprite-index values that mean the list is empty; the main list uses kEmptyWideList when more
// than two players run (see empty_value).
constexpr uint16_t kEmptyList = 81;
constexpr uint16_t kEmptyWideList = 161;

// The HUD's tiles, whatever their flips (attribute AND $E7FF): never moved.
constexpr uint16_t kHudAttributes[] = {0xA7E8, 0xA7F8, 0xA7FC, 0xA7D0, 0xA7E0, 0xA7D4};

// Sprite tables, scroll tables and game RAM hold big-endian words.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// Reads a big-endian word from game RAM byte by byte through peek8.
uint16_t ram_word(const GameGlobal& g) {
    return static_cast<uint16_t>((zn::peek8(g.offset()) << 8) | zn::peek8(g.offset() + 1));
}
uint8_t ram_byte(const GameGlobal& g) { return zn::peek8(g.offset()); }

// The address must be at or above 0xFE0000; nothing here checks it.
uint8_t* p34_at(uint32_t address) { return zn::players34_ram + (address - 0xFE0000); }
// Player 3 selects its own context; every other value selects player 4's.
uint8_t* context_of(int player) { return p34_at(player == 3 ? kP34Pad3 : kP34Pad4); }

int empty_value(int list) { return list == 0 && opt_players > 2 ? kEmptyWideList : kEmptyList; }

// A slot that lies outside the VDP's own table is drawn shifted by the view's shift.
bool shifted_slot(int list, int slot) { return list != 0 || slot >= 80; }

// Entry of a slot in its live list in players34 RAM; place_between writes here only for slots
// outside the VDP's own table.
uint8_t* live_entry_ram(int list, int slot) {
    if (list == 0) return p34_at(kP34SpriteTable) + kEntryBytes * static_cast<size_t>(slot);
    return p34_at(list == 1 ? kPlayer3List : kPlayer4List) + kEntryBytes * static_cast<size_t>(slot);
}

// Addresses wrap at 64 KiB, so a table near the top of VRAM continues at address 0.
void copy_from_vram(uint8_t* out, uint32_t address, size_t length) {
    for (size_t i = 0; i < length; ++i) out[i] = machine.vdp.vram[(address + i) & 0xFFFF];
}
void copy_to_vram(uint32_t address, const uint8_t* in, size_t length) {
    for (size_t i = 0; i < length; ++i) machine.vdp.vram[(address + i) & 0xFFFF] = in[i];
}

// A sprite-table word written as the VDP port writes it: VRAM, and the
// VDP's own copy of the table that the sprite pass reads Y, size and link from.
void write_table_word(uint32_t address, uint16_t word) {
    VdpState& s = machine.vdp;
    // The port writes whole words, so an odd address is rounded down to the word.
    const uint32_t e = address & 0xFFFE;
    s.vram[e] = static_cast<uint8_t>(word >> 8);
    s.vram[e + 1] = static_cast<uint8_t>(word);
    // The table base is aligned to 1 KiB in wide mode and to 512 bytes otherwise; the mask keeps
    // only the bits that select that base.
    const uint32_t mask = vdp_reg::wide(s) ? 0xFC00 : 0xFE00;
    // Only words inside the current sprite table reach the mirror, at their offset within the
    // table; without this the sprite pass would still read the old Y, size and link.
    if ((e & mask) == (vdp_reg::sprite_table(s) & mask)) {
        s.sat_mirror[e & ~mask & 0x3FF] = static_cast<uint8_t>(word >> 8);
        s.sat_mirror[(e + 1) & ~mask & 0x3FF] = static_cast<uint8_t>(word);
    }
}

// Entry layout as used here: Y at byte 0, size at byte 2, link at byte 3, attribute at byte 4, X
// at byte 6.
int16_t entry_x(const uint8_t* e) { return static_cast<int16_t>(be16(e + 6)); }
int16_t entry_y(const uint8_t* e) { return static_cast<int16_t>(be16(e)); }
uint16_t entry_attr(const uint8_t* e) { return be16(e + 4); }

// Removes the view's shift from slots that are drawn shifted, so a change of shift between two
// pictures is not taken for sprite motion.
int corrected_x(const VdpSnapshot& s, int list, int slot) {
    const int x = entry_x(s.entry(list, slot));
    return shifted_slot(list, slot) ? x - s.shift() : x;
}

// Clearing bits 11 and 12 drops the flips, so each HUD tile matches whichever way it is flipped.
bool hud_tile(uint16_t attribute) {
    const uint16_t a = attribute & 0xE7FF;
    return std::find(std::begin(kHudAttributes), std::end(kHudAttributes), a) != std::end(kHudAttributes);
}

// Environment switches, read once.
struct Switches {
    // Frame number whose owner marks and list-0 slots are printed; -1 means never.
    long long debug_frame = -1;  // ZARN2_PRESENT_DEBUG
    bool debug2 = false;         // ZARN2_PRESENT_DEBUG2
    bool shots = false;          // ZARN2_PRESENT_SHOTS with ZARN2_DUMP_DIR
    unsigned long long shots_first = 0, shots_last = 0;
    std::string dump_dir;
};

// The static local is built on the first call, so the environment is read once and later changes
// are not seen.
const Switches& switches() {
    static const Switches s = [] {
        Switches w;
        if (const char* d = std::getenv("ZARN2_PRESENT_DEBUG"); d && *d) w.debug_frame = std::atoll(d);
        if (const char* d = std::getenv("ZARN2_PRESENT_DEBUG2"); d && *d) w.debug2 = true;
        const char* shots = std::getenv("ZARN2_PRESENT_SHOTS");
        const char* dir = std::getenv("ZARN2_DUMP_DIR");
        // Shots need both variables, a non-empty folder and a "first-last" range; any other form
        // leaves them off.
        if (shots && dir && *dir && std::sscanf(shots, "%llu-%llu", &w.shots_first, &w.shots_last) == 2) {
            w.shots = true;
            w.dump_dir = dir;
        }
        return w;
    }();
    return s;
}

// Caps the ZARN2_PRESENT_DEBUG2 lines at 30 pictures.
int debug2_pictures = 0;

// Prints list 0's pending marks, then each slot up to last (at most slot 79) as read from the
// game's sprite table in RAM.
void print_owner_debug(int last) {
    const std::vector<OwnerMark>& marks = present_live.marks[0];
    std::fprintf(stderr, "[present] frame %llu last %d marks", static_cast<unsigned long long>(machine_frame()), last);
    for (const OwnerMark& m : marks)
        std::fprintf(stderr, " (%llx,%d)", static_cast<unsigned long long>(m.owner), m.slot);
    std::fputc('\n', stderr);
    for (int i = 0; i <= last && i < 80; ++i) {
        const uint32_t at = g_SpriteTable.offset() + 8u * static_cast<uint32_t>(i);
        auto word = [at](uint32_t k) { return (zn::peek8(at + k) << 8) | zn::peek8(at + k + 1); };
        std::fprintf(stderr, "[present]  slot %d attr %04X x %d y %d size %X\n", i, word(4), word(6), word(0),
                     zn::peek8(at + 2));
    }
}

}  // namespace

// --- The snapshot ------------------------------------------------------------------------------

int VdpSnapshot::shift() const {
    // Copied out with memcpy because the byte buffer gives no alignment for an int32_t.
    int32_t v;
    std::memcpy(&v, bytes + kShift, sizeof v);
    return v;
}

// On list 0, slots below 80 come from the VDP table copy and later ones from the wide-list copy,
// each at the slot's own offset.
const uint8_t* VdpSnapshot::entry(int list, int slot) const {
    const size_t at = kEntryBytes * static_cast<size_t>(slot);
    if (list == 0) return bytes + (slot < 80 ? kSprites : kWideList) + at;
    return bytes + (list == 1 ? kPlayer3List : kPlayer4List) + at;
}

// Words are kept in host order, as they were copied from v.vsram.
uint16_t VdpSnapshot::vsram(int i) const {
    uint16_t v;
    std::memcpy(&v, bytes + kVsram + 2 * static_cast<size_t>(i), sizeof v);
    return v;
}

void present_snapshot_vdp(VdpSnapshot& snapshot) {
    uint8_t* b = snapshot.bytes;
    // Zeroing leaves the player lists and flags at 0 when two or fewer players run, which keeps
    // the player lists from ever being paired.
    std::memset(b, 0, sizeof snapshot.bytes);
    const VdpState& v = machine.vdp;
    // The horizontal scroll table is 1 KiB at register 13 times 1024; the sprite table is 640
    // bytes at register 5 times 512.
    copy_from_vram(b + VdpSnapshot::kHScroll, uint32_t{v.regs[13]} * 1024, 1024);
    std::memcpy(b + VdpSnapshot::kVsram, v.vsram, sizeof v.vsram);
    copy_from_vram(b + VdpSnapshot::kSprites, uint32_t{v.regs[5]} * 512, 640);
    const int32_t shift = ws_current_shift();
    std::memcpy(b + VdpSnapshot::kShift, &shift, sizeof shift);
    // Flags say which lists may be paired: list 0 always, a player list only when its HUD is
    // active and its context does not report an empty list.
    b[VdpSnapshot::kFlags] = 1;
    const bool hud = opt_players >= 3 && p34_hud_active();
    b[VdpSnapshot::kFlags + 1] = hud && be16(context_of(3) + kContextSprLast) != kEmptyList;
    b[VdpSnapshot::kFlags + 2] = hud && opt_players >= 4 && be16(context_of(4) + kContextSprLast) != kEmptyList;
    if (opt_players > 2) {
        std::memcpy(b + VdpSnapshot::kWideList, p34_at(kP34SpriteTable), kWideListBytes);
        std::memcpy(b + VdpSnapshot::kPlayer3List, p34_at(kPlayer3List), kPlayerListBytes);
        std::memcpy(b + VdpSnapshot::kPlayer4List, p34_at(kPlayer4List), kPlayerListBytes);
    }
    b[VdpSnapshot::kReg11] = v.regs[11];
    b[VdpSnapshot::kReg5] = v.regs[5];
    b[VdpSnapshot::kReg13] = v.regs[13];
    // present_reset clears this in prev, which stops the next frame from being tweened.
    b[VdpSnapshot::kValid] = 1;
}

// --- Marks and owners --------------------------------------------------------------------------

uint64_t present_key(const void* pointer) {
    // Pointers inside the emulated RAM are moved up by kRamSize and others kept; a null pointer
    // stays 0, which matching reads as "no owner".
    auto p = reinterpret_cast<uintptr_t>(pointer);
    const auto ram = reinterpret_cast<uintptr_t>(zn::ram_base);
    if (zn::ram_base && p >= ram && p < ram + zn::kRamSize) p += zn::kRamSize;
    return p;
}

int present_list_slots(int list) { return list == 0 && opt_players > 2 ? 160 : 80; }

// A player list that is not the active one reads the index saved in its context; the active list
// and list 0 read the live g_SprIndex.
int present_list_sprite_index(int list) {
    if ((list == 1 || list == 2) && present_active_player != list + 2)
        return static_cast<int16_t>(be16(context_of(list + 2) + kContextSprIndex));
    return ram_word(g_SprIndex);
}

// The mark records the sprite index at that moment, so the sprites written after it start at slot
// + 1; an empty list gives slot -1, which makes them start at 0.
void present_add_mark(int list, uint64_t owner, uint64_t frame, int x, int y) {
    const int index = present_list_sprite_index(list);
    OwnerMark m{};
    m.owner = owner;
    m.slot = index == empty_value(list) ? -1 : index;
    m.frame = frame;
    m.x = x;
    m.y = y;
    present_live.marks[list].push_back(m);
}

int active_list() { return present_active_player == 3 || present_active_player == 4 ? present_active_player - 2 : 0; }

// p34_note_mark runs even with high fps off; the rest records an owner mark (frame 0) on the
// active list.
void present_mark_object(const void* owner) {
    p34_note_mark(owner, ram_word(g_SprIndex));
    if (opt_high_fps == 0) return;
    const uint64_t key = present_key(owner);
    const int list = active_list();
    present_add_mark(list, key, 0, 0, 0);
    if (list == 0) present_last_main_owner = key;
}

// A drawer mark carries no owner, only the frame record's key and its position, so it refines the
// owner set by the mark before it.
void present_mark_sprite(const void* record, int x, int y) {
    if (opt_high_fps == 0) return;
    present_add_mark(active_list(), 0, present_key(record), x, y);
}

// Opening a player list with the last main owner gives that list's first slots an owner before any
// mark lands on it.
void present_select_marks(int player) {
    present_active_player = player;
    if ((player == 3 || player == 4) && opt_high_fps != 0)
        present_add_mark(player - 2, present_last_main_owner, 0, 0, 0);
}

// Turns one list's marks into an owner for each slot from 0 up to the list's last index. Each mark
// covers the slots after its own up to the next mark's slot (or up to the last one). Owner marks
// restart the ordinal and clear the frame; drawer marks keep the owner and ordinal and set the
// frame and position. Example: marks (A at -1), (frame F at 2), last 5 give slots 0 to 2 owner A
// with ordinals 0 to 2 and no frame, and slots 3 to 5 owner A with ordinals 3 to 5 and frame F.
void present_assign_owners(int list) {
    SlotOwner* table = present_live.owners[list];
    // Slots that no mark covers stay at owner 0 and frame 0 and fall back to pairing by slot.
    std::memset(table, 0, sizeof present_live.owners[list]);
    int last = present_list_sprite_index(list);
    if (last == empty_value(list)) last = -1;
    const int limit = present_list_slots(list);
    std::vector<OwnerMark>& marks = present_live.marks[list];
    if (list == 0 && switches().debug_frame >= 0 &&
        static_cast<unsigned long long>(switches().debug_frame) == machine_frame())
        print_owner_debug(last);

    uint64_t owner = 0, frame = 0;
    uint32_t ordinal = 0;
    int32_t x = 0, y = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        const OwnerMark& m = marks[i];
        if (m.owner != 0 || m.frame == 0) {
            owner = m.owner;
            ordinal = 0;
            frame = 0;
            x = y = 0;
        } else {
            frame = m.frame;
            x = m.x;
            y = m.y;
        }
        // A later mark with a lower slot gives an empty range, so its sprites stay with the
        // earlier mark.
        const int to = i + 1 < marks.size() ? marks[i + 1].slot : last;
        for (int j = m.slot + 1; j <= to && j < limit; ++j) {
            if (j < 0) continue;
            table[j] = SlotOwner{owner, ordinal++, 0, frame, x, y};
        }
    }
    // Marks are per frame; the next frame's routines start a fresh list.
    marks.clear();
}

// --- Matching ----------------------------------------------------------------------------------

void present_match_sprites(int list, std::vector<SpriteMatch>& out) {
    const PresentState& st = present_live;
    const VdpSnapshot& cur = st.cur;
    const VdpSnapshot& prev = st.prev;
    const SlotOwner* owners = st.owners[list];
    const SlotOwner* prev_owners = st.prev_owners[list];
    ListMatch& lm = present_matches[list];
    const int n = present_list_slots(list);
    // With 160 slots a link needs 8 bits to reach every slot, and otherwise 7.
    const int link_mask = n == 160 ? 0xFF : 0x7F;

    std::map<uint64_t, std::vector<int>> prev_by_owner;
    // When several previous slots share a frame record, the last one's position is kept.
    std::map<uint64_t, std::pair<int32_t, int32_t>> prev_by_frame;
    for (int s = 0; s < n; ++s) {
        if (prev_owners[s].owner) prev_by_owner[prev_owners[s].owner].push_back(s);
        if (prev_owners[s].frame) prev_by_frame[prev_owners[s].frame] = {prev_owners[s].x, prev_owners[s].y};
    }

    std::map<uint64_t, std::vector<int>> groups;
    std::vector<uint64_t> group_order;
    const int shift_change = cur.shift() - prev.shift();
    int slot = 0;
    // At most n steps, so a link chain that loops still ends.
    for (int steps = 0; steps < n; ++steps) {
        const uint8_t* e = cur.entry(list, slot);
        const int y10 = be16(e) & 0x3FF;
        // Only sprites whose 10-bit Y lies strictly between 96 and 368 and that are not HUD tiles
        // are considered; the others are still followed along the chain.
        if (y10 > 96 && y10 < 368 && !hud_tile(entry_attr(e))) {
            lm.considered[slot] = 1;
            const SlotOwner& r = owners[slot];
            if (r.frame) {
                auto p = prev_by_frame.find(r.frame);
                if (p == prev_by_frame.end()) {
                    lm.reason[slot] = kReasonNew;
                } else {
                    // Uses the drawer's recorded position, not the entry's, with the change of
                    // shift taken off.
                    const int dx = (r.x - p->second.first) - shift_change;
                    const int dy = r.y - p->second.second;
                    if (std::abs(dx) <= kMaxMove && std::abs(dy) <= kMaxMove) {
                        lm.matched[slot] = 1;
                        lm.dx[slot] = dx;
                        lm.dy[slot] = dy;
                    } else {
                        lm.reason[slot] = kReasonSnap;
                    }
                }
            } else if (!r.owner) {
                const uint8_t* pe = prev.entry(list, slot);
                bool paired = false;
                // The fallback needs the previous slot to be unowned too, with the same size byte
                // and the same attribute.
                if (!prev_owners[slot].owner && e[2] == pe[2] && entry_attr(e) == entry_attr(pe)) {
                    const int dx = corrected_x(cur, list, slot) - corrected_x(prev, list, slot);
                    const int dy = entry_y(e) - entry_y(pe);
                    if (std::abs(dx) <= kMaxMove && std::abs(dy) <= kMaxMove) {
                        lm.matched[slot] = 1;
                        lm.dx[slot] = dx;
                        lm.dy[slot] = dy;
                        ++present_live.counters.fallback;
                        paired = true;
                    }
                }
                if (!paired) lm.reason[slot] = kReasonNoOwner;
            } else {
                // group_order keeps owners in chain order, so votes are settled in the same order
                // every time.
                auto [g, fresh] = groups.try_emplace(r.owner);
                if (fresh) group_order.push_back(r.owner);
                g->second.push_back(slot);
            }
        }
        const int link = e[3] & link_mask;
        if (link == 0 || link >= n) break;
        slot = link;
    }

    // Each current sprite of an owner votes once for every distinct (dx, dy) to a previous sprite
    // of that owner with the same size, within kMaxMove. The first pass also needs the same
    // attribute; the second pass, run only when the first found no votes, drops that test.
    for (uint64_t owner : group_order) {
        const std::vector<int>& group = groups[owner];
        auto q = prev_by_owner.find(owner);
        if (q == prev_by_owner.end()) {
            for (int c : group) lm.reason[c] = kReasonNew;
            continue;
        }
        bool size_seen = false;
        std::map<std::pair<int, int>, int> votes;
        for (int pass = 1; pass <= 2 && votes.empty(); ++pass) {
            for (int c : group) {
                const uint8_t* ce = cur.entry(list, c);
                std::vector<std::pair<int, int>> mine;
                for (int p : q->second) {
                    const uint8_t* pe = prev.entry(list, p);
                    if (pe[2] != ce[2]) continue;
                    size_seen = true;
                    if (pass == 1 && entry_attr(pe) != entry_attr(ce)) continue;
                    const int dx = corrected_x(cur, list, c) - corrected_x(prev, list, p);
                    const int dy = entry_y(ce) - entry_y(pe);
                    if (std::abs(dx) > kMaxMove || std::abs(dy) > kMaxMove) continue;
                    if (std::find(mine.begin(), mine.end(), std::make_pair(dx, dy)) == mine.end())
                        mine.emplace_back(dx, dy);
                }
                for (const auto& d : mine) ++votes[d];
            }
        }
        // Most votes; among equals the smallest |dx| + |dy|, then the
        // smallest (dx, dy) so that the choice never depends on order.
        const std::pair<int, int>* best = nullptr;
        int best_votes = 0;
        for (const auto& [d, v] : votes) {
            const int dist = std::abs(d.first) + std::abs(d.second);
            if (!best || v > best_votes ||
                (v == best_votes && dist < std::abs(best->first) + std::abs(best->second))) {
                best = &d;
                best_votes = v;
            }
        }
        // The winner needs votes from at least a third of the group: with 6 sprites, 2 votes pass
        // (3*2 = 6) and 1 vote fails. The reason says whether any size matched at all.
        if (!best || 3 * best_votes < static_cast<int>(group.size())) {
            for (int c : group) lm.reason[c] = size_seen ? kReasonSnap : kReasonSize;
            continue;
        }
        // The whole group moves by one offset, so an object's pieces stay together.
        for (int c : group) {
            lm.matched[c] = 1;
            lm.dx[c] = best->first;
            lm.dy[c] = best->second;
        }
    }

    // Pairs are appended in slot order.
    for (int l = 0; l < n; ++l)
        if (lm.considered[l] && lm.matched[l]) out.push_back({list, l, lm.dx[l], lm.dy[l]});
}

// --- In-between pictures -----------------------------------------------------------------------

int present_round(double value) { return static_cast<int>(std::lround(value)); }

// Scroll values are taken modulo 1024 and d is the shortest signed step, in -512 to 511. Example:
// p 1020, c 4 gives d 8; at e 0.5 the value is 1024 mod 1024 = 0. A step larger than
// kMaxScrollStep jumps straight to c.
int present_scroll_between(int p, int c, double e) {
    const int d = ((c - p + 512) % 1024 + 1024) % 1024 - 512;
    if (std::abs(d) > kMaxScrollStep) return c;
    return ((p + present_round(d * e)) % 1024 + 1024) % 1024;
}

// With prev invalid, the next frame only takes a snapshot and draws no in-between pictures.
void present_reset() {
    present_live.prev.bytes[VdpSnapshot::kValid] = 0;
    for (auto& list : present_live.marks) list.clear();
}

namespace {

// The content times of the in-between pictures of one frame.
std::vector<double> picture_times(double base, double span_us, bool has_window, bool* display) {
    // With display pacing, it keeps the vblanks at least half a refresh inside the span whose
    // index counted from base is a multiple of k, the refresh periods per picture. Example: 144 Hz
    // and 72 fps give k = 2; the small epsilon keeps an exact 2 from rounding up to 3. Otherwise
    // it spaces count - 1 times evenly: a span of 16688.9 µs at 120 fps gives count 2, one time at
    // the middle. The logic frame's own picture is never among these times.
    std::vector<double> times;
    *display = false;
    const int hz = opt_high_fps;
    if (has_window && present_display_pacing_ok()) {
        *display = true;
        const double r = present_refresh_period_us();
        if (r <= 0) return times;
        double vblanks[64];
        const int count = present_vblank_times(base + r / 2, base + span_us - r / 2, vblanks, 64);
        const long k = std::max(1L, static_cast<long>(std::ceil(1000000.0 / r / hz - 0.000001)));
        for (int i = 0; i < count; ++i)
            if (std::lround((vblanks[i] - base) / r) % k == 0) times.push_back(vblanks[i]);
        return times;
    }
    const int count = std::max(1, static_cast<int>(std::floor(span_us * hz / 1000000.0 + 0.5)));
    for (int i = 1; i < count; ++i) times.push_back(base + i * span_us / count);
    return times;
}

// Counts each considered sprite once per picture, and each unmatched one by its reason; list 0
// sprites without an owner also feed the ZARN2_PRESENT_DEBUG2 line.
void count_picture_statistics(size_t matches) {
    PresentCounters& c = present_live.counters;
    int no_owner_main = 0;
    for (int list = 0; list < kPresentLists; ++list) {
        const ListMatch& lm = present_matches[list];
        for (int s = 0; s < kPresentSlots; ++s) {
            if (!lm.considered[s]) continue;
            ++c.sprites;
            if (lm.matched[s]) continue;
            switch (lm.reason[s]) {
                case kReasonNoOwner: ++c.no_owner; break;
                case kReasonNew: ++c.fresh; break;
                case kReasonSize: ++c.size; break;
                case kReasonSnap: ++c.snap; break;
                default: ++c.reason0; break;
            }
            if (list == 0 && lm.reason[s] == kReasonNoOwner) ++no_owner_main;
        }
    }
    c.sprites_matched += matches;
    if (switches().debug2 && no_owner_main > 0 && debug2_pictures < 30) {
        ++debug2_pictures;
        std::fprintf(stderr, "[present] frame %llu no_owner %d\n", static_cast<unsigned long long>(machine_frame()),
                     no_owner_main);
    }
}

// Moves the scroll values and the paired sprites to fraction e of the way.
void place_between(const std::vector<SpriteMatch>& matches, double e, uint32_t hscroll, uint32_t table) {
    const VdpSnapshot& cur = present_live.cur;
    const VdpSnapshot& prev = present_live.prev;
    VdpState& v = machine.vdp;
    // Only the low 10 bits of each of the 512 words are blended; the top 6 bits come from the
    // current picture.
    for (int j = 0; j < 512; ++j) {
        const uint16_t c = be16(cur.bytes + VdpSnapshot::kHScroll + 2 * j);
        const uint16_t p = be16(prev.bytes + VdpSnapshot::kHScroll + 2 * j);
        const int value = present_scroll_between(p & 0x3FF, c & 0x3FF, e);
        const uint16_t word = static_cast<uint16_t>((c & 0xFC00) | value);
        v.vram[(hscroll + 2 * j) & 0xFFFF] = static_cast<uint8_t>(word >> 8);
        v.vram[(hscroll + 2 * j + 1) & 0xFFFF] = static_cast<uint8_t>(word);
    }
    for (int j = 0; j < 40; ++j) {
        const uint16_t c = cur.vsram(j), p = prev.vsram(j);
        v.vsram[j] = static_cast<uint16_t>((c & 0xFC00) | present_scroll_between(p & 0x3FF, c & 0x3FF, e));
    }
    for (const SpriteMatch& m : matches) {
        const uint8_t* e8 = cur.entry(m.list, m.slot);
        // Takes the part of the move not yet made away from the current position: e 0 gives the
        // previous position and e 1 the current one. Example: dx 10 at e 0.25 gives x -
        // lround(7.5) = x - 8.
        const auto x = static_cast<uint16_t>(entry_x(e8) - present_round(m.dx * (1.0 - e)));
        const auto y = static_cast<uint16_t>(entry_y(e8) - present_round(m.dy * (1.0 - e)));
        // Slots in the VDP table go through write_table_word so the sprite pass's mirror follows;
        // the others are written into the live lists in players34 RAM.
        if (m.list == 0 && m.slot < 80) {
            const uint32_t at = table + kEntryBytes * static_cast<uint32_t>(m.slot);
            write_table_word(at + 6, x);
            write_table_word(at, y);
        } else {
            uint8_t* live = live_entry_ram(m.list, m.slot);
            put_be16(live + 6, x);
            put_be16(live, y);
        }
    }
}

// Puts back what place_between changed (and the VDP's copy of the sprite table).
void restore_tables(uint32_t hscroll, uint32_t table, const uint8_t* mirror) {
    const VdpSnapshot& cur = present_live.cur;
    VdpState& v = machine.vdp;
    copy_to_vram(hscroll, cur.bytes + VdpSnapshot::kHScroll, 1024);
    std::memcpy(v.vsram, cur.bytes + VdpSnapshot::kVsram, sizeof v.vsram);
    copy_to_vram(table, cur.bytes + VdpSnapshot::kSprites, 640);
    // The mirror comes from the copy taken before the first picture, because write_table_word
    // changed it.
    std::memcpy(v.sat_mirror, mirror, sizeof v.sat_mirror);
    if (opt_players > 2) {
        std::memcpy(p34_at(kP34SpriteTable), cur.bytes + VdpSnapshot::kWideList, kWideListBytes);
        std::memcpy(p34_at(kPlayer3List), cur.bytes + VdpSnapshot::kPlayer3List, kPlayerListBytes);
        std::memcpy(p34_at(kPlayer4List), cur.bytes + VdpSnapshot::kPlayer4List, kPlayerListBytes);
    }
}

}  // namespace

// Owners move to prev_owners before the new ones are assigned, so pairing compares this frame with
// the last. Only after that is the snapshot taken. The early return leaves prev as it was.
void present_tween_frame(uint64_t frame, bool window, Framebuffer* picture, int pitch) {
    if (opt_high_fps == 0 && !present_log_active()) return;
    PresentState& st = present_live;
    std::memcpy(st.prev_owners, st.owners, sizeof st.owners);
    for (int list = 0; list < kPresentLists; ++list) present_assign_owners(list);
    present_snapshot_vdp(st.cur);
    const int gameplay = ram_byte(g_InLevelLoop) != 0 && ram_byte(g_PalFadeActive) == 0;
    st.gameplay = static_cast<uint8_t>(gameplay);

    // In-between pictures need a valid previous snapshot, frame 2 or later, and the same sprite
    // and scroll table bases in both pictures.
    const bool tween = opt_high_fps != 0 && st.prev.valid() && frame >= 2 &&
                       st.prev.bytes[VdpSnapshot::kReg5] == st.cur.bytes[VdpSnapshot::kReg5] &&
                       st.prev.bytes[VdpSnapshot::kReg13] == st.cur.bytes[VdpSnapshot::kReg13];
    if (tween) {
        // The span is two logic frames when a window is open, the two-player step byte is set and
        // the level is not frozen.
        const int span = window && ram_byte(g_TwoPlayerStep) != 0 && ram_byte(g_LevelFreeze) == 0 ? 2 : 1;
        const double base = static_cast<double>(st.lag_frames + frame - 1) * kContentFrameUs;
        const double span_us = span * kContentFrameUs;
        const VdpState& v = machine.vdp;
        const uint32_t hscroll = (v.regs[13] & 0x3Fu) * 1024;
        const uint32_t table = (v.regs[5] & 0x7Fu) * 512;
        std::memset(present_matches, 0, sizeof present_matches);
        std::vector<SpriteMatch> matches;
        // A list is paired only when its flag is set in both pictures.
        for (int list = 0; list < kPresentLists; ++list)
            if (st.prev.bytes[VdpSnapshot::kFlags + list] && st.cur.bytes[VdpSnapshot::kFlags + list])
                present_match_sprites(list, matches);
        // With pixels off, the times are still logged, with hash 0, but no picture is drawn and
        // the tables are not changed.
        const bool pixels = machine_pixels_on() != 0;
        bool display = false;
        const std::vector<double> times = picture_times(base, span_us, window, &display);
        uint8_t mirror[sizeof machine.vdp.sat_mirror];
        std::memcpy(mirror, machine.vdp.sat_mirror, sizeof mirror);
        for (double t : times) {
            const double e = (t - base) / span_us;
            if (pixels) place_between(matches, e, hscroll, table);
            if (gameplay) count_picture_statistics(matches.size());
            if (!pixels) {
                present_log_row(frame, t, 0, gameplay, 0);
                continue;
            }
            runner_select_target(picture);
            const auto start = std::chrono::steady_clock::now();
            machine_render_picture();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
            runner_select_target(nullptr);
            present_add_render_us(static_cast<double>(ns.count()) / 1000.0);
            const int w = vdp_picture_width(), h = vdp_picture_height();
            // The hash is computed only while logging.
            const uint64_t hash = present_log_active() ? present_hash_frame(picture->pixels, pitch, w, h) : 0;
            present_log_row(frame, t, 0, gameplay, hash);
            // Pictures are paced to the display's vblanks when available, else to a timer with a
            // window; without a window they are not shown.
            if (display)
                present_pace_display(picture->pixels, pitch, w, h, t);
            else if (window)
                present_pace_at(picture->pixels, pitch, w, h, t);
            const Switches& sw = switches();
            if (sw.shots && sw.shots_first <= frame && frame <= sw.shots_last) {
                char name[48];
                std::snprintf(name, sizeof name, "/p%06llu_%04d.bmp", static_cast<unsigned long long>(frame),
                              static_cast<int>(std::floor(e * 1000.0)));
                present_save_bmp((sw.dump_dir + name).c_str(), picture->pixels, pitch, w, h);
            }
            // Each picture starts again from the current tables, so fractions never add up.
            restore_tables(hscroll, table, mirror);
        }
    }
    // cur becomes prev even when no in-between pictures were drawn, so the next frame can be
    // tweened against this one.
    st.prev = st.cur;
}
