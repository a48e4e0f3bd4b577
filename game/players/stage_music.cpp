// The stage music: the sound driver's player settings and the stage songs.
//
// Setting 10 is the number of players in play (at most 2, extra players
// with a character included), settings 11 and 12 the characters of players
// 1 and 2 as the driver numbers them; setting 0 is the song.  Every setting
// travels as mailbox command 27, which the mailbox drops while the sound
// is muted.
#include "extensions/players34.h"
#include "game/engine/engine_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/players/stage_music_routines.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

enum Setting : uint8_t { kSettingSong = 0, kSettingPlayers = 10, kSettingP1Char = 11, kSettingP2Char = 12 };

// The driver's character ids by class record.
constexpr struct {
    uint32_t record;
    uint16_t id;
} kSoundChars[] = {
    {kRomBrunok, 1}, {kRomPorvine, 2}, {kRomFerrox, 3}, {kRomTessan, 4},
    {kRomVarko, 5},  {kRomOptrel, 6},  {kRomMindra, 7},
};

}  // namespace

// The id of the player's character while it is in play (state bits 15-14
// exactly 2), else 0.
uint16_t Player_SoundCharId_body(uint8_t* player) {
    if (!obj_in_play(player)) return 0;
    const uint32_t record = zn::load32(player + kObjClass);
    for (const auto& c : kSoundChars)
        if (c.record == record) return c.id;
    return 0;
}

void Music_PlayerParams_body() {
    const uint16_t a = Player_SoundCharId(g_Player1);
    const uint16_t b = Player_SoundCharId(g_Player2);
    int n = (a != 0) + (b != 0);
    if (opt_players > 2) n = P34_CountInPlayCapped(n);
    Snd_SetChannelParam(kSettingPlayers, static_cast<uint8_t>(n));
    Snd_SetChannelParam(kSettingP1Char, static_cast<uint8_t>(a));
    Snd_SetChannelParam(kSettingP2Char, static_cast<uint8_t>(b));
}

void Music_StartStage_body(uint16_t song) {
    Snd_StopAll();
    Music_PlayerParams();
    zn::store16(g_MusicTrack, song);
    Snd_SetChannelParam(kSettingSong, static_cast<uint8_t>(song));
    kit::sound(static_cast<uint8_t>(song));
}

void Music_StopStage_body() {
    Snd_StopAll();
    Snd_SetChannelParam(kSettingPlayers, 0);
    Snd_SetChannelParam(kSettingP1Char, 0);
    Snd_SetChannelParam(kSettingP2Char, 0);
}
