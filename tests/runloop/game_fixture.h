// In-process runs of the fixture game: game memory with a cartridge whose
// vectors are the game's, the fixture's routines as the routine tables, the
// machine reset, the run values at 0 and a fresh game fiber for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace rl {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs n frames with machine_run_frame.
    static void run_frames(int n);
};

// The fixture game's work-RAM variables.
uint32_t logic_passes();
uint32_t vint_count();

}  // namespace rl
