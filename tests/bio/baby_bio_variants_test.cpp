// The BabyBio variants: hit record, health and step list by the variant
// parameter; BabyBioA's late first step; BabyBioE's vertical box and
// delay; the crawler's bounds, hops, clamp, legs and soft side.
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bt;

class Variants : public BioTest {
protected:
    void SetUp() override {
        BioTest::SetUp();
        const std::pair<uint32_t, uint32_t> creates[] = {
            {kRomBabyBioA, BabyBioA_Create_addr}, {kRomBabyBioB, BabyBioB_Create_addr},
            {kRomBabyBioC, BabyBioC_Create_addr}, {kRomBabyBioD, BabyBioD_Create_addr},
            {kRomBabyBioE, BabyBioE_Create_addr}};
        for (auto [record, create] : creates)
            put_class(record, kRomBabyBio,
                      {{kClassCreate, create}, {kClassMotion, BabyBio_Move_addr}, {kClassTakeDamage, BabyBio_Hurt_addr}});
        put_class(kRomBabyBioCrawler, kRomBabyBio,
                  {{kClassCreate, BabyBioCrawler_Create_addr}, {kClassMotion, BabyBioCrawler_Move_addr}});
        for (auto [at, health] : {std::pair{kRomBioHitPlain, 3}, std::pair{kRomBioHitB, 5}, std::pair{kRomBioHitE, 7},
                                  std::pair{kRomBioHitC, 9}})
            et::rom_put(at, {0, 0, static_cast<uint8_t>(health)});
        for (uint32_t list : kLists) lists.put(list, {BabyBio_StepStop60_addr, BabyBio_StepStop30_addr});
    }
    static constexpr uint32_t kLists[] = {kRomListA,  kRomListB,  kRomListB1, kRomListC,  kRomListC1,
                                          kRomListD,  kRomListD1, kRomListD2, kRomListD3, kRomListD4,
                                          kRomListE0, kRomListE1, kRomListE2, kRomListE3, kRomListCrawlerWall,
                                          kRomListCrawlerCeiling};
    // The crawler's animations: 4 frames of 4 sub-frames each.
    static void put_hop_scripts() {
        for (uint32_t at : {kRomCrawlerUp, kRomCrawlerUp1, kRomCrawlerUp3, kRomCrawlerSide, kRomCrawlerSide1,
                            kRomCrawlerSide3})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}.place(at);
    }
};

// Every variant's hit record and health, and its list by the variant
// parameter (BabyBioD by a signed compare against 1 to 4); all but
// BabyBioA are on their first step at once.
TEST_F(Variants, HitRecordHealthAndList) {
    struct Case {
        uint32_t cls;
        uint16_t variant;
        uint32_t hit;
        int16_t health;
        uint32_t list;
    };
    const Case cases[] = {
        {kRomBabyBioA, 1, kRomBioHitPlain, 3, kRomListA},   {kRomBabyBioB, 1, kRomBioHitB, 5, kRomListB1},
        {kRomBabyBioB, 2, kRomBioHitB, 5, kRomListB},       {kRomBabyBioC, 1, kRomBioHitC, 9, kRomListC1},
        {kRomBabyBioC, 0, kRomBioHitC, 9, kRomListC},       {kRomBabyBioD, 1, kRomBioHitPlain, 3, kRomListD1},
        {kRomBabyBioD, 2, kRomBioHitPlain, 3, kRomListD2},  {kRomBabyBioD, 3, kRomBioHitPlain, 3, kRomListD3},
        {kRomBabyBioD, 4, kRomBioHitPlain, 3, kRomListD4},  {kRomBabyBioD, 5, kRomBioHitPlain, 3, kRomListD},
        {kRomBabyBioD, 0xFF, kRomBioHitPlain, 3, kRomListD}, {kRomBabyBioE, 0, kRomBioHitE, 7, kRomListE0},
        {kRomBabyBioE, 1, kRomBioHitE, 7, kRomListE1},      {kRomBabyBioE, 6, kRomBioHitE, 7, kRomListE2},
        {kRomBabyBioE, 3, kRomBioHitE, 7, kRomListE3},      {kRomBabyBioCrawler, 0, kRomBioHitPlain, 3, kRomListCrawlerWall},
        {kRomBabyBioCrawler, 1, kRomBioHitPlain, 3, kRomListCrawlerWall},
        {kRomBabyBioCrawler, 2, kRomBioHitPlain, 3, kRomListCrawlerCeiling},
        {kRomBabyBioCrawler, 3, kRomBioHitPlain, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cls << " variant " << c.variant);
        uint8_t* obj = spawn(c.cls, 0, 0, placement(200, 300, 0, 0, 0, 0, c.variant));
        EXPECT_EQ(u32(obj + kBioHitRecord), c.hit);
        EXPECT_EQ(s16(obj + kObjHealth), c.health);
        EXPECT_EQ(u32(obj + kBioStepList), c.list);
        const bool late = c.cls == kRomBabyBioA || c.list == 0;
        EXPECT_EQ(state(obj), late ? BabyBio_StateStart_addr : entry(c.list, 0));
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 3, 1u);
        const bool blank = c.cls == kRomBabyBioB || c.cls == kRomBabyBioC;
        EXPECT_EQ(u8(obj + kObjFrame), blank ? 255u : 0u);
        Obj_Delete(obj);
    }
}

// BabyBioA runs its first step a frame after BabyBioB, through the start
// state, which first hides it.
TEST_F(Variants, BabyBioAStartsAFrameLater) {
    uint8_t* a = spawn(kRomBabyBioA, 0, 0, placement(200, 300));
    uint8_t* b = spawn(kRomBabyBioB, 0, 0, placement(200, 300));
    frame(a);
    frame(b);
    EXPECT_EQ(state(b), entry(kRomListB, 1));
    EXPECT_EQ(state(a), entry(kRomListA, 0));
    EXPECT_EQ(u8(a + kObjFrame), 255u);
    frame(a);
    EXPECT_EQ(state(a), entry(kRomListA, 1));
}

// BabyBioE in mode 1 patrols from the placement's y less the left reach
// (48 for 0) to its y plus the right reach; mode 3 takes its delay step's
// frames from the placement's word +6 (60 otherwise).
TEST_F(Variants, BabyBioEVerticalBoxAndDelay) {
    struct Case {
        const char* what;
        uint16_t variant;
        int16_t left, right;
        int16_t top, bottom;
        uint16_t delay;
    };
    for (const Case& c : {Case{"zero reaches", 1, 0, 0, 252, 348, 60}, Case{"reaches", 1, -20, 30, 280, 330, 60},
                          Case{"mode 0", 0, 0, 0, 236, 300, 60}, Case{"mode 3", 3, 90, 0, 236, 300, 90},
                          Case{"mode 3, no word", 3, 0, 0, 236, 300, 60}}) {
        SCOPED_TRACE(c.what);
        uint8_t* obj = spawn(kRomBabyBioE, 0, 0, placement(200, 300, c.left, c.right, 0, 0, c.variant));
        EXPECT_EQ(s16(obj + kBioTop), c.top);
        EXPECT_EQ(s16(obj + kBioBottom), c.bottom);
        EXPECT_EQ(u8(obj + kBioEMode), c.variant & 3);
        BabyBioE_StepDelay(obj);
        EXPECT_EQ(u16(obj + kObjStateDelay), c.delay);
        EXPECT_EQ(state(obj), entry(u32(obj + kBioStepList), 1));
        Obj_Delete(obj);
    }
}

// The crawler's box on its axis: 48 px either way and hard, or the
// placement's reaches (negative: soft); out of the body list, upside down
// on a ceiling, on the other wall in mode 1.  Spawned without a placement
// it reads that record as zeros.
TEST_F(Variants, CrawlerBounds) {
    struct Case {
        const char* what;
        bool placed;
        uint16_t variant;
        int16_t left, right;
        uint16_t pause;
        int16_t low, high;
        uint8_t low_hard, high_hard, flips;
    };
    const Case cases[] = {
        {"wall", true, 0, 0, 0, 0, 252, 348, 1, 1, 0},
        {"other wall", true, 1, -20, 30, 12, 280, 330, 0, 1, kFacingLeft},
        {"ceiling", true, 2, 10, -40, 0, 190, 240, 1, 0, kFlipY},
        {"no placement", false, 0, 0, 0, 0, -48, 48, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* obj = spawn(kRomBabyBioCrawler, 700, 800,
                             c.placed ? placement(200, 300, c.left, c.right, 0, c.pause, c.variant) : nullptr);
        EXPECT_TRUE(u16(obj + kObjKind) & kKindNoBody);
        EXPECT_EQ(s16(obj + kBioLeft), c.low);
        EXPECT_EQ(s16(obj + kBioRight), c.high);
        EXPECT_EQ(u8(obj + kBioLeftHard), c.low_hard);
        EXPECT_EQ(u8(obj + kBioRightHard), c.high_hard);
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & (kFacingLeft | kFlipY), c.flips);
        EXPECT_EQ(u16(obj + kCrawlerPause), c.pause ? c.pause : 30u);
        Obj_Delete(obj);
    }
}

// A wall crawler leaves the middle toward its low bound (legs compare the
// base with the low bound only), hops 7 px at frame 3 of each cycle and
// never moves by its speed; the hop past the hard bound is clamped onto it
// with the speed cleared, its wait sees the bound and the pause step
// follows; the next leg starts back one pixel off the low bound.
TEST_F(Variants, CrawlerHopsBetweenItsBounds) {
    put_hop_scripts();
    lists.put(kRomListCrawlerWall, {BabyBioCrawler_StepVertLeg_addr, BabyBioCrawler_StepFrame0_addr});
    uint8_t* obj = spawn(kRomBabyBioCrawler, 0, 0, placement(200, 300));
    frame(obj);  // the leg: from 300 toward the low bound at 252
    EXPECT_EQ(base_y(obj), 299);
    EXPECT_EQ(s16(obj + kObjSpeedY), -128);
    EXPECT_TRUE(u8(obj + kObjSpriteFlags) & kFlipY);
    EXPECT_EQ(u32(obj + kObjScript), kRomCrawlerUp);  // no spawn record: the "other" look
    std::vector<int32_t> ys;
    for (int f = 0; f < 16 * 7 + 2; ++f) {
        frame(obj);
        if (ys.empty() || ys.back() != base_y(obj)) ys.push_back(base_y(obj));
    }
    EXPECT_EQ(ys, (std::vector<int32_t>{299, 292, 285, 278, 271, 264, 257, 252}));
    EXPECT_EQ(s16(obj + kObjSpeedY), 0);
    EXPECT_EQ(state(obj), entry(kRomListCrawlerWall, 0));  // the pause, then the next leg
    EXPECT_GE(u16(obj + kObjStateDelay), 29u);  // a pause of 30, counting
    EXPECT_EQ(u8(obj + kObjFrame), 0u);
    EXPECT_EQ(py(obj), 252);
    frame(obj, 31);
    EXPECT_EQ(base_y(obj), 253);
    EXPECT_EQ(s16(obj + kObjSpeedY), 128);
    EXPECT_FALSE(u8(obj + kObjSpriteFlags) & kFlipY);
    // From the high bound a leg also goes toward the low one.
    set32(obj + kBioBaseY, 348 * 256);
    BabyBioCrawler_StepVertLeg(obj);
    EXPECT_EQ(base_y(obj), 347);
    EXPECT_EQ(s16(obj + kObjSpeedY), -128);
}

// Past a soft bound the crawler enters the fall's start every frame and
// never falls or ends: it keeps hopping outward.  Without an animation it
// makes no hop.
TEST_F(Variants, CrawlerPastASoftSideKeepsHopping) {
    put_hop_scripts();
    lists.put(kRomListCrawlerWall, {BabyBioCrawler_StepVertLeg_addr, BabyBioCrawler_StepFrame0_addr});
    uint8_t* obj = spawn(kRomBabyBioCrawler, 0, 0, placement(200, 300, -20, 0));
    frame(obj, 1 + 16 * 3);  // 299, 292, 285, 278: past 280
    EXPECT_EQ(base_y(obj), 278);
    for (int f = 0; f < 60; ++f) {  // the fall started again every frame
        EXPECT_EQ(state(obj), BabyBio_StateFallEnd_addr);
        EXPECT_EQ(u16(obj + kObjStateDelay), 20u);
        frame(obj);
    }
    EXPECT_TRUE(called(kDestroy).empty());
    EXPECT_LT(base_y(obj), 260);
    EXPECT_EQ(s16(obj + kObjAccelY), 60);
    EXPECT_EQ(s16(obj + kObjSpeedY), -128);

    et::rom_put_words(2, {1});  // what a missing script's step length would read
    set32(obj + kObjScript, 0);
    set16(obj + kObjScriptEntry, 3);
    set16(obj + kObjScriptAccum, 0);
    const int32_t y = base_y(obj);
    BabyBioCrawler_Move(obj, 1);
    EXPECT_EQ(base_y(obj), y);
}

}  // namespace
