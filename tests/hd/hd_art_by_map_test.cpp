// Art by map: the key of a plane's map, its folder, the copy of the map,
// changes in play, and the background loading task.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "hd/hd_position.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "oslayer/signal_stack.h"
#include "runner/options/options.h"
#include "tests/hd/hd_fixture.h"
#include "tests/hd/hd_position_fixture.h"
#include "tests/support/thread_stacks.h"
#include "tests/support/wait_until.h"

namespace {
namespace hd_art_by_map_test {

constexpr uint32_t kGrass = 0xFF208020u;

class HdArtByMap : public ht::HdTest {
protected:
    void SetUp() override {
        ht::HdTest::SetUp();
        ht::set_screen(0, 0x200000, "SiberiaB1");
        ht::set_screen(1, 0x200040, "SiberiaB2");
        ht::set_screen(0, 0x200000, "SiberiaB1");
        map.width = 40;
        map.height = 8;
        map.install();
    }
    void TearDown() override {
        hd_position_hold_loading(false);
        ht::HdTest::TearDown();
    }
    // A folder of one valid patch under "_position".
    void art_folder(const std::string& name) {
        ht::write_pair(art, "_position/" + name, 0, 0, 1, ht::plain(8, 8, kGrass), 8, 8, ht::plain(8, 8, kGrass), 8,
                       8);
    }
    std::string step(int plane = 1) {
        testing::internal::CaptureStderr();
        hd_art_by_map(plane);
        return testing::internal::GetCapturedStderr();
    }
    static void scene(int index) { ht::poke16(0xFFCC64, uint16_t(index)); }

    ht::StageMap map;
};

TEST_F(HdArtByMap, TheKeyIsTheScreenTheMapHashAndThePlane) {
    const std::string key = "SiberiaB1" + ht::map_suffix(map.words, 1);
    ASSERT_EQ(key.size(), 9u + 16u);
    // Without a "_position" folder: no art, not a word.
    EXPECT_EQ(step(), "");
    EXPECT_TRUE(hd_plane_art(1).key.empty());
    hd_position_reset();  // the folder is looked for once per run
    art_folder(key);
    const std::string log = step();
    const HdPlaneArt& a = hd_plane_art(1);
    EXPECT_EQ(a.key, key);
    ASSERT_EQ(a.patches.size(), 1u) << log;
    EXPECT_EQ(a.recorded_map, map.words);
    EXPECT_EQ(a.first_index.at(map.words[5]), 5);
    EXPECT_EQ(a.map_width, 40);
    EXPECT_EQ(a.map_height, 8);
    EXPECT_NE(log.find("[hd] position: " + key + " (1 patches)"), std::string::npos) << log;
    EXPECT_TRUE(hd_plane_has_patches(1));
    EXPECT_FALSE(hd_plane_has_patches(0));

    // A map of another size or without its present flag has no art.
    for (auto [w, h] : {std::pair{513, 8}, std::pair{40, 129}, std::pair{0, 8}}) {
        ht::poke16(0xFFC792, uint16_t(w));
        ht::poke16(0xFFC788, uint16_t(h));
        step();
        EXPECT_TRUE(hd_plane_art(1).key.empty()) << w << " x " << h;
        EXPECT_TRUE(hd_plane_art(1).patches.empty());
    }
    map.install();
    step();
    EXPECT_EQ(hd_plane_art(1).patches.size(), 1u);
    ht::poke8(0xFFC79E, 0);
    step();
    EXPECT_TRUE(hd_plane_art(1).patches.empty());
}

TEST_F(HdArtByMap, AnotherScreensArtOfTheSameMapIsUsedAndAMissingFolderSaidOnce) {
    const std::string suffix = ht::map_suffix(map.words, 1);
    art_folder("IntroStage" + suffix);
    std::string log = step();
    EXPECT_NE(log.find("[hd] art by map: SiberiaB1" + suffix + " -> IntroStage" + suffix + "\n"), std::string::npos)
        << log;
    EXPECT_EQ(hd_plane_art(1).patches.size(), 1u);
    EXPECT_FALSE(hd_plane_art(1).cognara);

    // Plane B's map has no art anywhere: said once, while the key stays.
    ht::StageMap b;
    b.plane = 0;
    b.map_address = 0xFFA000;
    b.words.assign(4 * 2, 0x1F);
    b.install();
    log = step(0) + step(0);
    const std::string line = "[hd] no art: SiberiaB1" + ht::map_suffix(b.words, 0) + "\n";
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_TRUE(hd_plane_art(0).patches.empty());
}

TEST_F(HdArtByMap, ABlockRewrittenInPlayKeepsTheArt) {
    const std::string key = "SiberiaB1" + ht::map_suffix(map.words, 1);
    art_folder(key);
    step();
    const std::vector<uint16_t> recorded = map.words;
    map.set_word(7, 3);
    const std::string changed = "SiberiaB1" + ht::map_suffix(map.words, 1);
    const std::string log = step() + step();
    const std::string line = "[hd] map changed in play (" + changed + "): art kept\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "once: " << log;
    EXPECT_EQ(hd_plane_art(1).key, key);
    EXPECT_EQ(hd_plane_art(1).patches.size(), 1u);
    EXPECT_EQ(hd_plane_art(1).recorded_map, recorded);

    // Back to the recorded words: the key in use again, nothing said.
    map.set_word(7, recorded[7]);
    EXPECT_EQ(step(), "");
    EXPECT_EQ(hd_plane_art(1).patches.size(), 1u);

    // New words that have art of their own take it.
    map.set_word(0, 9);
    const std::string own = "SiberiaB1" + ht::map_suffix(map.words, 1);
    art_folder(own);
    step();
    EXPECT_EQ(hd_plane_art(1).key, own);
}

// The loader's thread reports a fault like the main thread: it takes a
// signal stack of its own, given back when the task ends.
TEST_F(HdArtByMap, TheLoadersThreadHasItsOwnSignalStack) {
    art_folder("Held");
    const int before = os_thread_signal_stacks();
    hd_position_hold_loading(true);  // the loader waits before its first file
    {
        HdPatchTask task({(art / "_position" / "Held").string(), 64, 32, "Held"});
        EXPECT_EQ(zt::wait_for_signal_stacks(before + 1), before + 1);
        EXPECT_FALSE(task.ready());
    }
    EXPECT_EQ(os_thread_signal_stacks(), before);
}

TEST_F(HdArtByMap, ArtLoadsInTheBackgroundWhileTheLoadingScreenHolds) {
    unsetenv("ZARN2_HD_TEST");
    hd_position_reset();
    const std::string key = "SiberiaB1" + ht::map_suffix(map.words, 1);
    art_folder(key);
    hd_position_hold_loading(true);
    step();
    EXPECT_TRUE(hd_art_loading());
    EXPECT_TRUE(hd_plane_art(1).patches.empty());
    step();  // still loading: nothing taken, nothing restarted
    EXPECT_TRUE(hd_art_loading());

    hd_position_hold_loading(false);
    EXPECT_TRUE(zt::wait_until([] { return !hd_art_loading(); }));
    EXPECT_TRUE(hd_plane_art(1).patches.empty()) << "taken at the next frame begin";
    step();
    EXPECT_EQ(hd_plane_art(1).patches.size(), 1u);

    // With HD art switched off nothing is loading.
    hd_position_hold_loading(true);
    scene(1);
    art_folder("SiberiaB2" + ht::map_suffix(map.words, 1));
    step();
    EXPECT_TRUE(hd_art_loading());
    opt_hd_textures = 0;
    EXPECT_FALSE(hd_art_loading());
    opt_hd_textures = 2;

    // A task whose screen changed before it finished: its list is dropped.
    scene(0);
    hd_position_reset();
    hd_position_hold_loading(true);
    step();
    EXPECT_TRUE(hd_art_loading());
    const uint16_t first = map.words[0];
    ht::set_screen(2, 0x200080, "Elsewhere");  // another screen and map, without art
    map.set_word(0, 31);
    step();
    EXPECT_FALSE(hd_art_loading()) << "the task no longer belongs to the plane's art";
    hd_position_hold_loading(false);
    ASSERT_TRUE(zt::wait_until([] { return hd_plane_art(1).task->ready(); }));
    step();
    EXPECT_FALSE(hd_plane_art(1).task) << "the finished task was taken";
    EXPECT_TRUE(hd_plane_art(1).patches.empty());

    // Replacing a task that is still held stops it between files: the step
    // ends while the hold is on (were the task waited for, it would end only
    // once the hold is let go, after the deadline).
    map.set_word(0, first);
    scene(0);
    hd_position_hold_loading(true);
    step();
    scene(1);
    std::atomic<bool> replaced{false};
    std::thread replacing([&] {
        step();
        replaced = true;
    });
    EXPECT_TRUE(zt::wait_until([&] { return replaced.load(); }, std::chrono::seconds(30)));
    hd_position_hold_loading(false);
    replacing.join();
    EXPECT_EQ(hd_plane_art(1).pending_key, "SiberiaB2" + ht::map_suffix(map.words, 1));
}

}  // namespace hd_art_by_map_test
}  // namespace
