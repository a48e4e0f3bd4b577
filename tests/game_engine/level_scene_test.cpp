// A level of three screens run frame by frame as the level loop runs it:
// the camera follows a scripted player right to the level's end and back,
// the spawn and activation passes and the objects' timers run after it,
// and the planes are streamed behind it.  Placed objects come into being,
// into play, out of play and are despawned on the frames the four windows
// around the camera give, their art taking and giving back VRAM tiles.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/tilemap_routines.h"
#include "machine/machine_block.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/sprite_art.h"

namespace {
namespace level_scene_test {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCreate = et::fixture(0);
constexpr uint32_t kStateRoutine = et::fixture(1);
constexpr uint32_t kFgMap = 0x100000, kBgMap = 0x110000;
constexpr uint32_t kArt = 0x242000;
constexpr uint32_t kPlaneA = 0xE000, kPlaneB = 0x0000;
constexpr int kTiles = 12;  // each object's art
constexpr uint16_t kFirstObjectTile = 0x400;
constexpr int kObjectY = 280;

// A placement of the fixture class: its place and, for a walker, its x
// speed (the class reads +6).
struct Placed {
    int x;
    int16_t walk = 0;
};

// Where a placement's object is: not made, made but out of play, in play.
enum class Status { none, out, in };

class LevelScene : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        et::vdp_mode5();
        // The fixture class: the root class's routines, with a create
        // routine that gives the object its art, its state routine and its
        // motion (a walker moves with no gravity and no collision; the
        // others stay where they are placed).
        fx.add(kCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* obj = c.ptr(0);
            ObjBase_Create(obj, c.value(1), c.value(2), c.args[3]);
            zn::store32(obj + kObjFrameTable, kArt);
            zn::store8(obj + kObjFrame, 0);
            zn::store32(obj + kObjStateRoutine, kStateRoutine);
            zn::store16(obj + kObjAccelY, 0);
            const int16_t walk = static_cast<int16_t>(zn::load16(c.ptr(3) + 6));
            zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(walk));
            zn::store16(obj + kObjKind, walk ? kKindNoMapCollision : kKindNoMotion);
            return 0u;
        });
        fx.add(kStateRoutine, 1, [this](const zt::RoutineCall& c) {
            updated.insert(u8(c.ptr(0) + kObjIndex));
            return 0u;
        });
        fx.install();
        et::root_class_record(kCreate).place(et::kClassA);
        et::place_camera_class();
        zt::FrameTable art(24);
        art.reserve(kTiles).frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}});
        art.place(kArt);
    }

    // The level: maps of 30 x 12 blocks (three screens across) and a
    // background of 14 x 10 that scrolls at half speed across, the windows
    // the level loader stores, the spawn records of the placements, player
    // 1 at (160, 192) and the camera following it.
    void load_level(const std::vector<Placed>& placed) {
        const zt::LevelMap fg = zt::random_level_map(30, 12, 60, 200, 21);
        const zt::LevelMap bg = zt::random_level_map(14, 10, 30, 90, 22);
        et::rom_put(kFgMap, zt::map_descriptor(fg));
        et::rom_put(kBgMap, zt::map_descriptor(bg));
        et::set8(g_MapStreamNarrow, 1);
        Map_Setup(zn::host(kFgMap), nullptr, zn::host(kBgMap), nullptr, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(s16(g_CamMaxX), 640);
        ASSERT_EQ(s16(g_CamMaxY), 160);
        fg_map = zt::plane_map_in_memory(false);
        bg_map = zt::plane_map_in_memory(true);
        et::set16(g_BgScrollFactorX, 0x80);
        et::set16(g_BgScrollFactorY, 0x60);

        et::store_level_windows();
        std::vector<et::Placement> placements;
        for (const Placed& p : placed) placements.push_back({p.x, kObjectY, p.walk});
        et::place_level_objects(et::kClassA, placements);
        zn::store16(g_VramTileCursor, kFirstObjectTile);
        zn::store16(g_VramTileLimit, 0x600);

        body(0, 160, 192);
        zn::store8(g_PlayersAlive, 1);
        camera = Cam_Create(zn::host(et::kCameraClass), 0);
    }

    // One level frame: the camera, the spawn pass, the activation pass, the
    // timers (the objects' updates).
    void frame() {
        updated.clear();
        Cam_Run(camera);
        obj_spawn_pass();
        obj_activation_pass();
        Timer_RunAll();
    }

    static uint8_t* record(uint32_t i) { return zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * i; }
    // The object of record i, or null.
    static uint8_t* object_of(uint32_t i) {
        if (!(u8(record(i) + kSpawnFlags) & kSpawnHasObject)) return nullptr;
        const uint32_t index = u8(record(i) + kSpawnObject);
        return index == kNoIndex ? nullptr : slot(index);
    }
    static Status status(uint32_t i) {
        const uint8_t* obj = object_of(i);
        if (!obj) return Status::none;
        return (u16(obj + kObjStateWord) & kStateUse) == kStateInPlay ? Status::in : Status::out;
    }
    // The in-play objects' table indexes.
    static std::set<uint32_t> in_play() {
        std::set<uint32_t> in;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if ((u16(slot(i) + kObjStateWord) & kStateUse) == kStateInPlay) in.insert(i);
        return in;
    }

    uint8_t* camera = nullptr;
    zt::PlaneMap fg_map, bg_map;
    std::set<uint32_t> updated;
};

// Each change of a placement's status and the camera x of its frame.
struct Event {
    uint32_t record;
    Status from, to;
    int camera_x;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    const char* names[] = {"none", "out", "in"};
    return os << "record " << e.record << " " << names[static_cast<int>(e.from)] << "->"
              << names[static_cast<int>(e.to)] << " at camera x " << e.camera_x;
}

TEST_F(LevelScene, ObjectsFollowTheWindowsAsTheCameraGoesRightAndBack) {
    // Three still objects and a walker (half a pixel a frame to the left).
    load_level({{200}, {400, -128}, {700}, {900}});
    ASSERT_EQ(s16(g_CameraX), 0);
    ASSERT_EQ(s16(g_CameraY), 0);

    // The player walks right a pixel a frame to x 800 (the camera stops at
    // its limit 640), going down 108 pixels on the way and jumping once,
    // then walks back left to x 100.
    std::vector<std::pair<int, int>> path;  // player moves per frame
    for (int f = 0; f < 640; ++f) {
        int dy = 0;
        if (f >= 100 && f < 208) dy = 1;
        if (f >= 400 && f < 450) dy = -3;
        if (f >= 450 && f < 500) dy = 3;
        path.push_back({1, dy});
    }
    for (int f = 0; f < 700; ++f) path.push_back({-1, 0});

    std::vector<Event> events;
    std::vector<Status> before(4, Status::none);
    std::set<uint32_t> in_before;
    int last_x = 0;
    std::map<uint32_t, int> walker_despawned_at;  // the walker's record x after each despawn
    for (size_t f = 0; f < path.size(); ++f) {
        const int walker_x_before = object_of(1) ? px(object_of(1)) : -1;
        zn::add32(g_Player1 + kObjX, static_cast<uint32_t>(path[f].first * 256));
        zn::add32(g_Player1 + kObjY, static_cast<uint32_t>(path[f].second * 256));
        frame();
        const int cx = s16(g_CameraX), cy = s16(g_CameraY);
        SCOPED_TRACE(testing::Message() << "frame " << f << " camera " << cx << ", " << cy);

        // The camera keeps the player inside its window (96 to 224 across,
        // 90 to 192 down), moving no faster than the player plus 3; on the
        // turn it trails by a pixel until it has turned as well.
        const int sx = px(g_Player1) - cx, sy = py(g_Player1) - cy;
        if (cx > 0 && cx < 640) {
            ASSERT_GE(sx, 95);
            ASSERT_LE(sx, 224);
        }
        ASSERT_LE(std::abs(cx - last_x), 4);
        ASSERT_GE(sy, 90);
        ASSERT_LE(sy, 192);
        last_x = cx;

        // The planes hold their maps around the view.
        ASSERT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneA, fg_map, zt::streamed_window(false, 44)), "");
        ASSERT_EQ(zt::plane_mismatches(machine.vdp.vram, kPlaneB, bg_map, zt::streamed_window(true, 44)), "");

        // Every object in play at the start of the frame ran its update
        // (an object taken out of play by its update still finishes it);
        // one that came into play runs from the next frame.
        ASSERT_EQ(updated, in_before);
        const std::set<uint32_t> in_now = in_play();
        in_before = in_now;

        // The objects in play hold the tiles from the first object tile on,
        // 12 each, with no gap and no overlap.
        std::set<int> tiles;
        for (uint32_t i : in_now) tiles.insert(s16(slot(i) + kObjTile));
        std::set<int> packed;
        for (size_t k = 0; k < in_now.size(); ++k) packed.insert(kFirstObjectTile + kTiles * static_cast<int>(k));
        ASSERT_EQ(tiles, packed);
        ASSERT_EQ(s16(g_VramTileCursor), kFirstObjectTile + kTiles * static_cast<int>(in_now.size()));

        for (uint32_t r = 0; r < 4; ++r) {
            const Status now = status(r);
            if (now == before[r]) continue;
            events.push_back({r, before[r], now, cx});
            if (r == 1 && now == Status::none) walker_despawned_at[f] = s16(record(1) + kSpawnX);
            if (r == 1 && before[r] == Status::in) {
                // The walker left play when its distance behind the camera
                // first passed 100 (tested before its move of the frame).
                EXPECT_LT(walker_x_before - cx, -100);
            }
            before[r] = now;
        }
    }

    // The still objects, by the window edges: spawn at dx 448 (-128),
    // activate at 410 (-90), deactivate past 420 (-100), despawn past
    // 576 (-256); the spawn routine activates at once inside the activate
    // window.
    const std::vector<Event> still = {
        {0, Status::none, Status::in, 0},       // x 200: in play from the start
        {2, Status::none, Status::out, 252},    // x 700: dx 448
        {2, Status::out, Status::in, 290},      //        dx 410
        {0, Status::in, Status::out, 301},      // x 200: dx -101
        {3, Status::none, Status::out, 452},    // x 900: dx 448
        {0, Status::out, Status::none, 457},    // x 200: dx -257
        {3, Status::out, Status::in, 490},      // x 900: dx 410
        // back left
        {3, Status::in, Status::out, 479},      // x 900: dx 421
        {0, Status::none, Status::out, 328},    // x 200: dx -128
        {3, Status::out, Status::none, 323},    // x 900: dx 577
        {0, Status::out, Status::in, 290},      //        dx -90
        {2, Status::in, Status::out, 279},      // x 700: dx 421
        {2, Status::out, Status::none, 123},    //        dx 577
    };
    std::vector<Event> seen;
    for (const Event& e : events)
        if (e.record != 1) seen.push_back(e);
    EXPECT_EQ(seen, still);

    // The walker went out of play and was despawned on the way right, and
    // came back on the way left where it had been despawned, not at its
    // placement.
    std::vector<std::pair<Status, Status>> walker;
    for (const Event& e : events)
        if (e.record == 1) walker.push_back({e.from, e.to});
    const std::vector<std::pair<Status, Status>> walker_want = {{Status::none, Status::in},
                                                                {Status::in, Status::out},
                                                                {Status::out, Status::none},
                                                                {Status::none, Status::out},
                                                                {Status::out, Status::in}};
    EXPECT_EQ(walker, walker_want);
    ASSERT_EQ(walker_despawned_at.size(), 1u);
    const int despawned_x = walker_despawned_at.begin()->second;
    EXPECT_LT(despawned_x, 400);
    EXPECT_GT(despawned_x, 200);
    ASSERT_NE(object_of(1), nullptr);
    // It walks on from there: half a pixel a frame since it came back.
    EXPECT_LT(px(object_of(1)), despawned_x);
    EXPECT_EQ(s16(g_CameraX), 0);
}

}  // namespace level_scene_test
}  // namespace
