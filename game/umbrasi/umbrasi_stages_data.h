// The cartridge places and record layouts of the Umbrasi stages (see
// umbrasi_stages_routines.h): each stage's sixteen level-load values, the
// colours, tables and art its frame hooks read, and the scratch records it
// keeps.  Only the addresses and layouts are fixed here; the maps, art,
// palettes and tables themselves are the cartridge's.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

namespace umbrasi {

// --- Shared by the stages ---------------------------------------------------------------------
inline constexpr uint32_t kRomPalette3 = 0x0525D2;     // 16 colours for palette line 3 (B2 and A1)
inline constexpr uint32_t kRomPlainClass = 0x1F49A6;   // the engine's bare object class
inline constexpr uint16_t kNoMusic = 0xFFFF;           // level-load track: the loader starts none
inline constexpr uint16_t kGridShift = 8;              // segment-grid shifts x and y of every stage

// --- Umbrasi B2 (scene 19) --------------------------------------------------------------------
inline constexpr uint32_t kRomB2Fg = 0x053122;         // fg map descriptor and its tile set
inline constexpr uint32_t kRomB2Bg = 0x0595BC;         // bg map descriptor and its tile set
inline constexpr uint32_t kRomB2Segments = 0x052DA6;
inline constexpr uint32_t kRomB2Classes = 0x05958E;
inline constexpr uint32_t kRomB2Parallax = 0x05A882;   // the parallax descriptor of Map_InitHScroll
inline constexpr uint32_t kRomB2RainDelays = 0x05A878; // the boulder rain's -1-ended word list
inline constexpr uint16_t kB2Objects = 20;
inline constexpr uint16_t kB2Song = 37;
inline constexpr uint16_t kB2LoadWord = 184;           // g_LevelLoadWord3898
inline constexpr uint16_t kB2StartCamOffsetY = 192;
inline constexpr int16_t kB2CamBottom = 210;           // the camera's lower vertical margin

// The cracking blocks: a foreground block of 8, 9 or 10 with hook class 2
// steps to the next number at each hook call; 11 is broken and the row
// below becomes block 103.  Their row's segment is of type 20, else 19.
inline constexpr uint16_t kCrackFirstBlock = 8;
inline constexpr uint16_t kCrackBrokenBlock = 11;
inline constexpr uint16_t kCrackBelowBlock = 103;
inline constexpr uint32_t kCrackHookClass = 2;
inline constexpr uint16_t kCrackSegType = 20;
inline constexpr uint16_t kCrackSegTypeAlt = 19;
inline constexpr int16_t kCrackInset = 8;              // pixels in from the segment's ends
inline constexpr int16_t kNoFloorLine = 32000;         // a debris line no piece ever reaches
inline constexpr uint8_t kCrackSound = 227;

// --- Umbrasi A1 (scene 21) --------------------------------------------------------------------
inline constexpr uint32_t kRomA1Fg = 0x03CC5A;
inline constexpr uint32_t kRomA1Bg = 0x04387E;
inline constexpr uint32_t kRomA1Segments = 0x03C8AC;
inline constexpr uint32_t kRomA1Classes = 0x04383A;
inline constexpr uint32_t kRomA1DiscFrames = 0x03B6E8; // frame table of the twelve disc records
inline constexpr uint32_t kRomA1Palette2 = 0x038CF8;   // 16 colours for palette line 2
inline constexpr uint32_t kRomA1DiscArt = 0x038D16;    // 8 texture frames of 512 bytes
inline constexpr uint32_t kRomA1ColourSeqs[4] = {0x038CD8, 0x038CB8, 0x038C78, 0x038C38};
inline constexpr uint16_t kA1Objects = 20;
inline constexpr uint16_t kA1Song = 6;
inline constexpr uint16_t kBgFollowsFg = 0x100;        // scroll factor 1.0
inline constexpr int16_t kA1CamBottom = 160;
// The fallback start of a player without a start record: the longs the
// cartridge passed, of which Level_StartPlayers reads the low words.
inline constexpr uint32_t kA1StartX = 0x38400, kA1StartY = 0x7000;

// The horizontal scroll by line: the free tiles the line table may use and
// the control word offset that turns register 11's line mode on.
inline constexpr uint16_t kA1HScrollFreeTile = 1982;
inline constexpr uint16_t kA1HScrollFreeCount = 66;
inline constexpr uint16_t kLineScrollMode = 3;
inline constexpr uint32_t kHScrollWords = 448;         // 224 lines x planes A and B

// The disc texture: three groups of four scene sprite records; record i
// owns 16 VRAM tiles from g_BgTilesEnd + 16 i.  A texture frame is 512
// bytes, 128 per record of the group: four 32-byte tiles for tiles t, t+4,
// t+8 and t+12 of the record.
inline constexpr uint32_t kDiscGroups = 3;
inline constexpr uint32_t kDiscRecordsPerGroup = 4;
inline constexpr uint32_t kDiscRecords = kDiscGroups * kDiscRecordsPerGroup;
inline constexpr uint16_t kDiscTilesPerRecord = 16;
inline constexpr uint16_t kDiscPalette = 2;
inline constexpr uint16_t kDiscFrames = 8;
inline constexpr uint16_t kDiscFramePeriod = 6;        // hook bodies between texture frames
inline constexpr uint32_t kDiscFrameBytes = 512;
inline constexpr uint32_t kDiscRecordArtBytes = 128;
inline constexpr uint32_t kTileBytes = 32;
inline constexpr uint16_t kDiscTileStride = 4;         // tiles t, t+4, t+8, t+12
inline constexpr uint32_t kBlockDefBytes = 32;         // 4 x 4 tile words
inline constexpr uint32_t kBlockRowBytes = 8;

// The levers: a foreground block of hook class 1.
inline constexpr uint16_t kLeverFlip = 0x0200;         // map entry bit 9: horizontal flip
inline constexpr uint16_t kLeverLockout = 40;          // hook bodies before a lever acts again
inline constexpr uint8_t kLeverSound = 222;
inline constexpr uint8_t kBandReverseSound = 3;        // stopped: ends a running reversal sound
inline constexpr uint8_t kLeverSound2 = 231;

// The pulsing colour 15 of line 0: a new green every 8 frames.
inline constexpr uint16_t kPulseColours[8] = {0xE0, 0xC0, 0xA0, 0x80, 0xA0, 0xC0, 0xE0, 0xC0};
inline constexpr uint32_t kPulseColour = 15;

// Five fixed colours the stage sets after palette line 3 (colour n, value).
inline constexpr struct {
    uint32_t colour;
    uint16_t value;
} kA1FixedColours[5] = {{0, 0x000}, {37, 0x068}, {39, 0x4AC}, {41, 0xACE}, {46, 0x022}};

// --- Umbrasi A2 (scene 23) --------------------------------------------------------------------
inline constexpr uint32_t kRomA2Fg = 0x043CD4;
inline constexpr uint32_t kRomA2Bg = 0x044AA4;
inline constexpr uint32_t kRomA2Segments = 0x043C78;
inline constexpr uint32_t kRomA2Classes = 0x044A78;
inline constexpr uint32_t kRomA2SpriteFrames = 0x046CCA; // frame table of scene sprite record 0
inline constexpr uint32_t kRomA2Colour10 = 0x0472A0;     // 22 words
inline constexpr uint32_t kRomA2Rotations[5] = {0x047126, 0x04713C, 0x047152, 0x047168, 0x04717E};
inline constexpr uint32_t kRomA2CountColours = 0x047194; // 20 bytes per count: words 1-9 colours 1-9
inline constexpr uint32_t kRomA2DoneColours = 0x047284;  // 14 words: colours 0-13
inline constexpr uint32_t kRomA2DoneDebris = 0x04DDF0;   // the final burst's piece table
inline constexpr uint16_t kA2Objects = 15;
inline constexpr uint16_t kA2Song = 64;
inline constexpr uint32_t kA2ParticleBytes = 540;        // the particle buffer below A7
inline constexpr uint32_t kA2FrameBytes = 8;             // and the entry's own 8 bytes
inline constexpr uint16_t kA2VBlankDelay = 10;           // the installing timer's period (it fires once)
inline constexpr int16_t kA2CamLeft = 46, kA2CamRight = 128, kA2CamCatchUp = 7;

// Palette effects: the blink of colours 58 and 59, the colour-10 cycle,
// the six rotating colours 42-47 and the count display.
inline constexpr uint32_t kBlinkColourA = 58, kBlinkColourB = 59;
inline constexpr uint16_t kBlinkOnA = 0x20A, kBlinkOnB = 0x24C, kBlinkOff = 0xEEE;
inline constexpr int16_t kBlinkPeriod = 4;
inline constexpr uint32_t kCycleColour = 10;
inline constexpr int16_t kCycleLast = 21;                // table index 0-21
inline constexpr int16_t kCyclePeriod = 6;
inline constexpr uint32_t kRotationColour = 42;          // colours 42-47
inline constexpr uint32_t kRotationBytes = 12;
inline constexpr int16_t kRotationPeriod = 2;
inline constexpr int16_t kRotationLast = 5;
inline constexpr uint32_t kCountBlockBytes = 20;
inline constexpr uint32_t kCountColours = 9;             // colours 9 down to 1
// Their scene words (the bombs destroyed are dravorn::kBombsShot).
inline constexpr GameGlobal kA2CountComplete = g_SceneVar3B0E;  // word: 1 once the count reached 12
inline constexpr GameGlobal kA2RotationReload = g_SceneVar3B02; // word: the rotation timer's reload value
inline constexpr GameGlobal kA2RotationTimer = g_SceneVar3B32;  // word (signed): frames
inline constexpr GameGlobal kA2RotationOffset = g_SceneVar3B3A; // word: 0-5 into the current table
inline constexpr GameGlobal kA2RotationForward = g_SceneVar3B0A;// word: not 0 = forward, 0 = backward
inline constexpr GameGlobal kA2RotationOn = g_SceneVar3B04;     // word: not 0 = the rotation steps
inline constexpr GameGlobal kA2BlinkTimer = g_SceneVar3B34;     // word (signed): frames
inline constexpr GameGlobal kA2BlinkPhase = g_SceneVar3B3C;     // word: 0 or 1
inline constexpr GameGlobal kA2CyclePeriod = g_SceneVar3B38;    // word (signed): the colour-10 cycle's period
inline constexpr GameGlobal kA2CycleTimer = g_SceneVar3B36;     // word (signed): frames
inline constexpr GameGlobal kA2CycleIndex = g_SceneVar3B3E;     // word: 0-21
inline constexpr GameGlobal kA2SpareWord = g_SceneVar3B06;      // word: cleared at set-up only
inline constexpr GameGlobal kA2ParticleBuffer = g_SceneVar3B14; // long: the particle buffer below A7
inline constexpr GameGlobal kA2ParticleParity = g_SceneVar3B18; // long: counted up a particle at a time
inline constexpr uint16_t kCountComplete = 12;
inline constexpr uint32_t kDoneColours = 14;
inline constexpr int16_t kDoneBurstX = 256, kDoneBurstY = 256;

// The particle buffer: four records of 134 bytes, each 16 particles of 8
// bytes and a word counter at +132 (frames left; idle below 1).  Only the
// first 12 particles of a record are drawn.
inline constexpr uint32_t kParticleRecords = 4;
inline constexpr uint32_t kParticleRecordBytes = 134;
inline constexpr uint32_t kParticles = 16;
inline constexpr uint32_t kParticlesDrawn = 12;
inline constexpr uint32_t kParticleBytes = 8;
inline constexpr uint32_t kParticleCounter = 132;        // word
inline constexpr uint32_t kParticleX = 0;                // word: world pixels
inline constexpr uint32_t kParticleY = 2;                // word
inline constexpr uint32_t kParticleTile = 4;             // word: tile attribute
inline constexpr uint32_t kParticleStepX = 6;            // signed byte
inline constexpr uint32_t kParticleStepY = 7;            // signed byte
inline constexpr int32_t kSpriteScreenOffset = 128;

}  // namespace umbrasi
