// The effect pools' fixture: the object tests' fixture (sprite tables, two
// players, the main list, fresh timers, draw list and hit lists) with the
// synthetic sound driver running, so that the songs asked for can be read
// back, a fresh heap, and helpers for timer passes and sprite frames.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/frame_data.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/sound_driver_image.h"

namespace ft {

using et::u16;
using et::u32;
using et::u8;
using et::s16;

// A song request: kSndPlaySong or kSndStopSong, and the song.
using Song = std::pair<uint8_t, uint8_t>;
inline Song play(uint8_t song) { return {kSndPlaySong, song}; }
inline Song stop(uint8_t song) { return {kSndStopSong, song}; }

class EffectsTest : public et::ObjectTest {
protected:
    static constexpr uint32_t kStackTop = 0xFFFE00;

    void SetUp() override {
        ObjectTest::SetUp();
        et::start_sound_driver();
        machine_set_sr(0x2000);
        zn::store32(g_HeapTop, 0xFF0000);
        zn::a7_set(kStackTop);
        songs_from_ = zt::sound_driver_log().size();
    }

    // The songs asked for since the test started.
    std::vector<Song> songs() const {
        const std::vector<uint8_t> log = zt::sound_driver_log();
        std::vector<Song> out;
        for (size_t i = songs_from_; i + 2 < log.size(); i += 3) out.push_back({log[i + 1], log[i + 2]});
        return out;
    }

    static void run_timers(int passes = 1) {
        for (int i = 0; i < passes; ++i) Timer_RunAll();
    }

    // Every free engine timer taken (by a timer that is never started).
    void use_up_timers() {
        zn::RoutineCell nothing = cell(ObjBase_EmptyA_addr);
        while (Timer_Add(&nothing, 1, nullptr, 0)) {
        }
    }

    // The sprite cursor's 24-bit address (work RAM has two spellings).
    static uint32_t write_address() { return u32(g_SprWritePtr) & 0xFFFFFF; }

    // The entries written since the frame was opened, in list order.
    struct Entry {
        int32_t y, size, attr, x;
    };
    static std::vector<Entry> written(uint32_t list = et::kMainList) {
        std::vector<Entry> out;
        const uint32_t last = u16(g_SprIndex);
        if (write_address() == list + 8 * 81) return out;  // still on the head
        for (uint32_t i = 0; i <= last; ++i) {
            const uint8_t* e = zn::host(list + 8 * i);
            out.push_back({static_cast<int32_t>(u16(e)), static_cast<int32_t>(u8(e + 2)),
                           static_cast<int32_t>(u16(e + 4)), static_cast<int32_t>(u16(e + 6))});
        }
        return out;
    }

private:
    size_t songs_from_ = 0;
};

}  // namespace ft
