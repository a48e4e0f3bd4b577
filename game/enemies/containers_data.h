// The records and cartridge places of the small object classes of
// containers_routines.h: the breakable container and its parameter tables,
// the grip target, the thrown bomb and object, the debris emitter and the
// swinging object.  Only the addresses and layouts are fixed here; the
// values are the cartridge's.
#pragma once

#include <cstdint>

// --- Shared class-record slots these classes call ----------------------------------------------
inline constexpr uint32_t kClassReact = 110;      // container: (object, strength, kind), health left
inline constexpr uint32_t kClassReactLast = 114;  // (object, strength, kind): the last health taken
inline constexpr uint32_t kClassReactDone = 118;  // container: (object), a wobble or slide is over
inline constexpr uint32_t kClassLimit = 122;      // container: (object, direction, result byte) -> x
inline constexpr uint32_t kClassEnd = 126;        // container: (object), a move or fling is over
inline constexpr uint32_t kClassNotice = 86;      // container: (object, notice byte)

// Hurt kinds as these classes read them.
inline constexpr int8_t kKindBlast = 4;
inline constexpr int8_t kKindBioShot = 8;
inline constexpr int8_t kKindPushLeft = 9;    // toward smaller x
inline constexpr int8_t kKindPushRight = 10;  // toward larger x
inline constexpr int8_t kKindDown = 11;
inline constexpr int8_t kKindUp = 12;
inline constexpr int8_t kKindGripFirst = 13;
inline constexpr int8_t kKindGripLast = 15;

// --- Container: class record $113A88, 148-byte instances ----------------------------------------
inline constexpr uint32_t kRomContainerClass = 0x113A88;
inline constexpr uint32_t kRomContainerParams = 0x114E70;  // the default parameter table
inline constexpr uint32_t kContainerBytes = 148;
inline constexpr uint32_t kContainerSaved = 96;       // long: the state routine a reaction put aside
inline constexpr uint32_t kContainerParamsPtr = 140;  // long: its ContainerParams
inline constexpr uint32_t kContainerCount = 144;      // byte: wobble or slide countdown
inline constexpr uint32_t kContainerDistance = 145;   // signed byte: pixels of the current motion
inline constexpr uint32_t kContainerTarget = 146;     // word: target x in pixels
inline constexpr uint32_t kContainerLanding = 18;     // word: a fling's landing line, y in pixels
inline constexpr uint32_t kContainerSlide = 26;       // signed word: slide speed
inline constexpr uint32_t kContainerSlideDecel = 28;  // signed word: its change per step
// ContainerParams (8 bytes).
inline constexpr uint32_t kParamOtherStrength = 0;  // strength HitOther uses for 255
inline constexpr uint32_t kParamSound = 1;          // hit sound, 0 = 99
inline constexpr uint32_t kParamHealth = 2;         // health at create and the burst variant
inline constexpr uint32_t kParamDistance = 3;       // four signed bytes: strength bits 1, 2, 4, 8
inline constexpr uint32_t kParamNotice = 7;         // damage-notice byte, 255 = none
inline constexpr uint8_t kNoNotice = 255;
inline constexpr uint8_t kContainerDefaultSound = 99;
inline constexpr uint8_t kBurstSong = 56;
inline constexpr int16_t kContainerHurtWait = 30;
inline constexpr int16_t kContainerBrokenWait = 10000;
inline constexpr uint16_t kStateHit = 0x0004;        // state word bit 2: a reaction runs
// Reactions.
inline constexpr uint16_t kKindWobble = 0x5000;       // kind flags: bits 12 and 14
inline constexpr uint16_t kKindFling = 0x5080;        // and bit 7
inline constexpr uint8_t kWobbleTicks = 12;
inline constexpr uint8_t kSlideTicks = 16;
inline constexpr int16_t kCoastFrames = 20;
inline constexpr int16_t kFlingDrop = 60;             // an edge fling lands this much lower
inline constexpr int16_t kFlingSpeedX = 1024;
inline constexpr int16_t kFlingGravity = 32;
inline constexpr uint8_t kLimitNone = 2;              // the limit query's result byte
inline constexpr uint16_t kSolidMask = 0x4000;        // Map_TestBlockAt: block bit 14

// --- GripTarget: class record $113B10, 150-byte instances ---------------------------------------
inline constexpr uint32_t kRomGripTargetClass = 0x113B10;
inline constexpr uint32_t kRomGripPieces = 0x15B210;  // the grip effect's piece table
inline constexpr uint32_t kGripTargetBytes = 150;
inline constexpr uint32_t kGripParams = 140;          // long: the enemy's parameter record
inline constexpr uint32_t kGripParamHeldFrame = 7;    // its byte: the frame shown while held, 255 none
inline constexpr uint32_t kGripWord = 148;            // word: count (bits 0-13), saved palette (14-15)
inline constexpr uint16_t kGripCount = 0x3FFF;
inline constexpr uint16_t kGripPalette = 0xC000;
inline constexpr uint16_t kGripCounts = 30;
inline constexpr int16_t kGripHurtWait = 30;
inline constexpr uint16_t kKindGrippable = 0x0100;    // kind flags bit 8
inline constexpr int32_t kGripShake = 0x400;          // 4 pixels
inline constexpr int16_t kGripEffectFrom = 16;        // a beaten enemy shows until the count falls below
inline constexpr uint8_t kGripSong = 54;

// --- ThrownBomb: class record $133CFC; ThrownObject: $133D76; 150-byte instances ----------------
inline constexpr uint32_t kRomThrownBombClass = 0x133CFC;
inline constexpr uint32_t kRomThrownObjectClass = 0x133D76;
inline constexpr uint32_t kRomBombFrames = 0x133034;
inline constexpr uint32_t kRomBombAnimLevel = 0x133DF0;   // also the thrown object's slide
inline constexpr uint32_t kRomBombAnimDiagonal = 0x133DFC;
inline constexpr uint32_t kRomBombAnimUpright = 0x133E08;
inline constexpr uint32_t kRomShakeHit = 0x133E14;        // a touch, level or diagonal throw
inline constexpr uint32_t kRomShakeMap = 0x133E22;        // the map, level or diagonal throw
inline constexpr uint32_t kRomShakeUpright = 0x133E36;    // any end of an upward or downward throw
inline constexpr uint32_t kThrownBytes = 150;
inline constexpr uint32_t kThrownAngle = 140;             // signed word: degrees
inline constexpr uint32_t kThrownMarginX = 146;           // signed words: out-of-view margins
inline constexpr uint32_t kThrownMarginY = 148;
inline constexpr uint16_t kThrownKind = 0x008A;
inline constexpr uint8_t kThrownLayer = 96;
inline constexpr uint16_t kBombMapMask = 0x4800;          // solid blocks and tile-hook class 1
inline constexpr uint8_t kThrowSong = 233;
inline constexpr int16_t kDropDepth = 64;                 // the thrown object falls this far
inline constexpr int16_t kDropWindow = 4;
inline constexpr int16_t kDropSpeed = 768;
inline constexpr int16_t kThrownSlideSpeed = 512;

// --- DebrisEmitter: class record $134214, 150-byte instances -----------------------------------
inline constexpr uint32_t kRomDebrisEmitterClass = 0x134214;
inline constexpr uint32_t kRomPlainObjectClass = 0x1F49A6;  // the burst's carrier
inline constexpr uint32_t kEmitterBytes = 150;
inline constexpr uint32_t kEmitterWord = 140;     // signed word: the burst word
inline constexpr uint32_t kEmitterPattern = 142;  // signed word: 0-2
inline constexpr uint32_t kEmitterSecondSet = 144; // byte: 1 = the second pattern set
inline constexpr uint32_t kEmitterCarrier = 146;  // long: the burst object running, 0 = none
inline constexpr uint32_t kPlaceEmitterWord = 6;
inline constexpr uint32_t kPlaceEmitterPattern = 8;
inline constexpr uint32_t kPlaceEmitterSet = 10;
inline constexpr uint16_t kEmitterKind = 0x0083;
inline constexpr int16_t kEmitterDefaultWord = 120;
inline constexpr int16_t kEmitterBurstDx = -16;
inline constexpr int16_t kEmitterBurstDy = -32;

// The hurting debris's piece table for a pattern (1, 2, anything else as
// 0) of one of the two sets: the second set when the placement's word +10
// is 0.
constexpr uint32_t emitter_pattern_table(int16_t pattern, bool second_set) {
    if (pattern == 1) return second_set ? 0x1342C4 : 0x13433C;
    if (pattern == 2) return second_set ? 0x13428C : 0x134304;
    return second_set ? 0x1342EC : 0x134364;
}

// --- SwingObject: class record $118C8E, 158-byte instances -------------------------------------
inline constexpr uint32_t kRomSwingClass = 0x118C8E;
inline constexpr uint32_t kSwingBytes = 158;
inline constexpr uint32_t kSwingSpeed = 140;      // signed word: high byte pixels, bits 7 and 6 halves
inline constexpr uint32_t kSwingSpeedStep = 142;  // signed word
inline constexpr uint32_t kSwingSpeedLimit = 144; // word
inline constexpr uint32_t kSwingAngle = 146;      // long: degrees x 256, 0 to 360 excluded
inline constexpr uint32_t kSwingTurn = 150;       // long: degrees x 256 a step
inline constexpr uint32_t kSwingTurnStep = 154;   // long
inline constexpr int32_t kFullTurn = 360 << 8;
inline constexpr uint16_t kSwingDefaultLimit = 4096;
inline constexpr int32_t kSwingMaxPixels = 16;
