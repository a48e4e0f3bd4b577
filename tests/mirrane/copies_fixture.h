// The Mirrane copies' fixture, over the Skrith fight's (the effect pools'
// fixture with the Umbrasi root class, players 1 and 2 in play, the claw
// records): the copy base record over a parent whose hurt takes the hit's
// amount off the health, the seven copy records naming this module's
// routines, their own and animation tables with short state lists of two
// fixture states, the three palettes, the fixed hidden and withdraw lists,
// the maker, the pod over a chain owner whose create gives it a ball list
// and whose step records its calls, the routine the heap size asks, the
// camera routine the maker calls, a fixture camera and a particle pool.
#pragma once

#include <memory>

#include "game/enemies/debris_data.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_copies_data.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/mirrane/skrith_fixture.h"
#include "tests/support/sound_log.h"

namespace mct {

using namespace copies;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;
using zn::s32;

inline constexpr uint32_t kParentHurt = fixture(20);
inline constexpr uint32_t kCopyStep = fixture(21);
inline constexpr uint32_t kCamPhase = fixture(22);
inline constexpr uint32_t kHeapAsk = fixture(23);
inline constexpr uint32_t kPodParentCreate = fixture(24);
inline constexpr uint32_t kPodParentStep = fixture(25);
inline constexpr uint32_t kStateA = fixture(26);
inline constexpr uint32_t kStateB = fixture(27);
inline constexpr uint32_t kCarrierCreate = fixture(28);  // the plain objects' create, recorded
inline constexpr uint32_t kCameraFirst = fixture(40);

inline constexpr uint32_t kCopyParent = 0x240400, kPodParent = 0x240500;
inline constexpr uint32_t kChain = 0xFF9600;  // the pods' ball list
inline constexpr uint32_t kBaseListsAt = 0x1000;  // the base tables' lists lie past the data behind them

inline constexpr uint32_t kInits[kCharacterCount] = {EvilBrunok_Init_addr,  EvilOptrel_Init_addr, EvilTessan_Init_addr,
                                                     EvilFerrox_Init_addr,  EvilPorvine_Init_addr, EvilMindra_Init_addr,
                                                     EvilVarko_Init_addr};

// An own table's main and hurt-reaction lists.
inline uint32_t main_list(uint32_t own) { return own + (own == kRomCopyOwnTable ? kBaseListsAt : 0x40); }
inline uint32_t hurt_list(uint32_t own) { return main_list(own) + 0x20; }
// The frame an animation table names for a hurt copy.
inline uint8_t hurt_frame(uint32_t anims) { return static_cast<uint8_t>(anims & 0x7F); }

// The low-ROM jump entries the copies store for the companion's states
// and arrangements, each leading to its BioBalls routine.
inline void put_companion_stubs() {
    for (auto [stub, routine] : std::initializer_list<std::pair<uint32_t, uint32_t>>{
             {0x00353A, BioBalls_Hold_addr},       {0x003552, BioBalls_WaitPath_addr},
             {0x00355A, BioBalls_WaitGather_addr}, {0x003562, BioBalls_Next_addr},
             {0x003572, BioBalls_PlayAnimB_addr},  {0x0035BA, BioBalls_Gather_addr},
             {0x0035C2, BioBalls_Orbit_addr},      {0x0035CA, BioBalls_Wave_addr},
             {0x0035D2, BioBalls_Split_addr},      {0x0035DA, BioBalls_FollowPath_addr},
             {0x0035E2, BioBalls_Rotate_addr}})
        wk::put_jump_stub(stub, routine);
}

class CopiesTest : public skt::SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        fx.add(kParentHurt, 6,
               [](const zt::RoutineCall& c) {
                   uint8_t* o = c.ptr(0);
                   set16(o + kObjHealth, static_cast<uint16_t>(s16(o + kObjHealth) - static_cast<int8_t>(c.args[3])));
                   return 0u;
               })
            .add(kCopyStep, 1)
            .add(kCamPhase, 1)
            .add(kHeapAsk, 0, [this](const zt::RoutineCall&) { return heap_answer; })
            .add(kPodParentCreate, 4,
                 [](const zt::RoutineCall& c) {
                     ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
                     set32(c.ptr(0) + kBallsChain, kChain);
                     return 0u;
                 })
            .add(kPodParentStep, 2)
            .add(kCarrierCreate, 4,
                 [](const zt::RoutineCall& c) {
                     ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
                     return 0u;
                 })
            .add(kStateA, 1)
            .add(kStateB, 1);
        camera = std::make_unique<zt::FixtureCamera>(fx, kCameraFirst);
        fx.install();

        root(zt::ClassRecord().parent(skt::kRoot)).slot(kClassTakeDamage, kParentHurt).place(kCopyParent);
        copy_slots(zt::ClassRecord().parent(kCopyParent)).slot(kClassCreate, MirraneCopy_Init_addr).place(kRomCopyClass);
        for (int i = 0; i < kCharacterCount; ++i)
            copy_slots(zt::ClassRecord().parent(kRomCopyClass)).slot(kClassCreate, kInits[i]).place(kCharacters[i].copy);
        root(zt::ClassRecord().parent(skt::kRoot))
            .slot(kClassCreate, kPodParentCreate)
            .slot(kClassMotion, kPodParentStep)
            .place(kPodParent);
        root(zt::ClassRecord().parent(kPodParent))
            .slot(kClassCreate, MirranePod_Init_addr)
            .slot(kClassMotion, MirranePod_Step_addr)
            .place(kRomPodClass);
        root(zt::ClassRecord().parent(skt::kRoot)).slot(kClassCreate, MirraneMaker_Init_addr).place(kRomMakerClass);
        root(zt::ClassRecord().parent(skt::kRoot)).slot(kClassCreate, kCarrierCreate).place(kRomPlainObject);

        put_tables(kRomCopyOwnTable, kRomCopyAnimTable);
        for (const CopyLook& look : kCopyLooks) put_tables(look.own, look.anims);
        for (uint8_t kind = 1; kind <= 3; ++kind) {
            const uint32_t at = kind == 1 ? kRomCopyPalette1 : kind == 2 ? kRomCopyPalette2 : kRomCopyPalette3;
            et::rom_put(at, std::vector<uint8_t>(kPaletteBytes, static_cast<uint8_t>(kind * 0x11)));
        }
        list(kRomHiddenList, {kStateA});
        list(kRomWithdrawList, {kStateB});
        et::rom_put_words(kRomHeapSizeRoutine, {static_cast<uint16_t>(kHeapAsk >> 16), static_cast<uint16_t>(kHeapAsk)});
        et::rom_put_words(kRomCamPhaseRoutine, {static_cast<uint16_t>(kCamPhase >> 16), static_cast<uint16_t>(kCamPhase)});
        wk::put_jump_stub(0x001632, MirraneA5_SegHookPass_addr);
        chain(3);
        zn::store_addr32(g_SceneVar3B1C, Particles_CreatePool(32, nullptr, 0));
        heap_answer = 0;
        empty_level();
    }

    static zt::ClassRecord copy_slots(zt::ClassRecord r) {
        return root(r)
            .slot(kClassUpdate, MirraneCopy_Update_addr)
            .slot(kClassMotion, MirraneCopy_Move_addr)
            .slot(kClassTakeDamage, MirraneCopy_Hurt_addr)
            .slot(kClassDeactivate, MirraneCopy_Leave_addr)
            .slot(kClassExpire, MirraneCopy_Expire_addr)
            .slot(kClassCopyStep, kCopyStep);
    }

    // A copy table pair: the own table's main and hurt-reaction lists (two
    // fixture states, and one) and the animation table's hurt frame.
    static void put_tables(uint32_t own, uint32_t anims) {
        list(main_list(own), {kStateA, kStateB});
        list(hurt_list(own), {kStateB});
        et::rom_put_words(own + kOwnMainList, {static_cast<uint16_t>(main_list(own) - own),
                                               static_cast<uint16_t>(hurt_list(own) - own)});
        et::rom_put(anims + kAnimHurtFrame, {hurt_frame(anims)});
    }

    // The pods' ball list of n entries, all at (0, 0).
    static void chain(int16_t n) {
        set16(zn::host(kChain), static_cast<uint16_t>(n));
        for (int i = 0; i < 6 * 3; ++i) set8(zn::host(kChain + 2 + i), 0);
    }

    // A zeroed 16-byte placement record in work RAM with x, y and the words
    // from +6 on.
    static uint8_t* placement(int16_t x, int16_t y, std::vector<uint16_t> words = {}) {
        uint8_t* p = zn::host(0xFF9500);
        for (int i = 0; i < 16; ++i) set8(p + i, 0);
        set16(p + kPlaceX, static_cast<uint16_t>(x));
        set16(p + kPlaceY, static_cast<uint16_t>(y));
        for (size_t i = 0; i < words.size(); ++i) set16(p + 6 + 2 * i, words[i]);
        return p;
    }

    // The copy of a character spawned at a placement through Mirrane_SpawnCopy.
    static uint8_t* spawn(uint16_t character, int16_t x = 400, int16_t y = 300, int16_t half_width = 0) {
        return Mirrane_SpawnCopy(placement(x, y, {character, static_cast<uint16_t>(half_width)}), nullptr);
    }

    // Where the plain objects (the rocks, the summoned burst) were made, in
    // pixels.
    std::vector<std::pair<int, int>> carriers() const {
        std::vector<std::pair<int, int>> out;
        for (const zt::RoutineCall& c : fx.calls_to(kCarrierCreate)) out.push_back({c.value(1) >> 8, c.value(2) >> 8});
        return out;
    }

    static uint8_t* pool() { return zn::load_ptr(g_SceneVar3B1C); }
    static int particles_in_use() { return static_cast<int8_t>(u8(pool() + debris::kPoolInUse)); }

    std::unique_ptr<zt::FixtureCamera> camera;
    uint32_t heap_answer = 0;
};

}  // namespace mct
