/*
 * Runs the controller self-test in two ways. The first calls it directly under SDL's dummy video
 * driver and reads its report from stderr. The second starts the program with ZARN2_PAD_SELFTEST
 * set, where the self-test replaces the game and must exit 0 with the same summary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/pad_selftest.h"
#include "tests/support/run_program.h"

namespace {

TEST(PadSelftest, EveryStepPassesWithVirtualControllers) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    int rc = pad_selftest();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0) << err;
    EXPECT_NE(err.find("[native] pad selftest: 7 of 7 steps ok\n"), std::string::npos) << err;
    // Pad words are printed as four hex groups; 0010 in the first group is the A button's bit.
    EXPECT_NE(err.find("its A button: pads 0010 0000 0000 0000 (want 0010 0 0 0) ok"),
              std::string::npos) << err;
    EXPECT_NE(err.find("the first unplugged: slots -1 "), std::string::npos) << err;
    EXPECT_EQ(err.find("WRONG"), std::string::npos) << err;
}

TEST(PadSelftest, TheProgramRunsItInsteadOfTheGame) {
    zt::RunOptions o;
    o.env = {{"ZARN2_PAD_SELFTEST", "1"}, {"SDL_VIDEODRIVER", "dummy"}};
    // DISPLAY is removed, so the started program has no X display to reach.
    o.unset_env = {"DISPLAY"};
    zt::RunResult r = zt::run_program({"--no-launcher"}, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[native] pad selftest: 7 of 7 steps ok"), std::string::npos) << r.err;
}

}  // namespace
