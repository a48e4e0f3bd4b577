// The records and cartridge places of the Hornet and its bullet (see
// hornet_routines.h).  Only the addresses and layouts are fixed here; the
// values (class records, hit record, path table, scripts, art) are the
// cartridge's.
#pragma once

#include <cstdint>

namespace hornet {

// --- Class-record slots beyond the engine's -------------------------------------------------------
inline constexpr uint32_t kSlotDestroyed = 126;  // (object): the object is destroyed

// --- The Hornet: class record, cartridge data, instance fields (184 bytes) ----------------------
inline constexpr uint32_t kRomHornet = 0x137252;        // parent long at +2, spawn routine at +14
inline constexpr uint32_t kRomHornetArt = 0x135E02;     // sprite definition
inline constexpr uint32_t kRomHornetHit = 0x1364AC;     // hit record: byte +2 the starting health
inline constexpr uint32_t kRomHornetPath = 0x13642C;    // pairs of signed words (dx, dy), dx 127 ends
inline constexpr uint32_t kRomHornetFlyScript = 0x13640A;
inline constexpr uint32_t kRomHornetAimScript = 0x136414;
inline constexpr uint32_t kRomHornetFireScript = 0x136420;
inline constexpr uint32_t kHornetBytes = 184;
inline constexpr uint16_t kHornetArtPalette = 3;
inline constexpr uint32_t kHitRecordHealth = 2;

inline constexpr uint32_t kHornetHitRecord = 140;  // long
inline constexpr uint32_t kHornetFlight = 148;     // long: flight routine, 0 = none
inline constexpr uint32_t kHornetPathCursor = 152; // long: the next (dx, dy) pair, 0 = no wobble
inline constexpr uint32_t kHornetPathShift = 156;  // word
inline constexpr uint32_t kHornetType = 158;       // word: the type a spawn gave
inline constexpr uint32_t kHornetFlags = 160;      // word: flight flags below
inline constexpr uint32_t kHornetShotDelay = 162;  // word: frames between shots, -1 none
inline constexpr uint32_t kHornetShots = 164;      // word: shots per burst
inline constexpr uint32_t kHornetBurstDelay = 166; // word: frames before a burst, -1 none
inline constexpr uint32_t kHornetShotsLeft = 168;  // word
inline constexpr uint32_t kHornetRadius = 170;     // word: swing radius, pixels
inline constexpr uint32_t kHornetAngleStep = 172;  // word: degrees a frame, its sign the side
inline constexpr uint32_t kHornetAngle = 174;      // word: degrees, -180 to 0
inline constexpr uint32_t kHornetCentre = 176;     // word: swing centre from the home x
inline constexpr uint32_t kHornetSpare178 = 178;   // words written at create, read by no routine
inline constexpr uint32_t kHornetSpare180 = 180;
inline constexpr uint32_t kHornetLifetime = 182;   // word: frames

inline constexpr uint16_t kFlyBounceX = 0x0001;
inline constexpr uint16_t kFlyBounceY = 0x0002;
inline constexpr uint16_t kFlyLeave = 0x0004;

// The placement record's parameter words (0 takes the default).
inline constexpr uint32_t kPlaceRadius = 6;
inline constexpr uint32_t kPlaceAngleStep = 8;
inline constexpr uint32_t kPlaceBurstDelay = 10;
inline constexpr uint32_t kPlaceShots = 12;
inline constexpr uint32_t kPlaceShotDelay = 14;
inline constexpr int16_t kDefaultRadius = 64;
inline constexpr int16_t kDefaultAngleStep = 2;
inline constexpr int16_t kDefaultBurstDelay = 60;
inline constexpr int16_t kDefaultShots = 1;
inline constexpr int16_t kDefaultShotDelay = 10;
inline constexpr int16_t kDefaultLifetime = 480;
inline constexpr int16_t kDefaultPathShift = 4;

// Kind flags.
inline constexpr uint16_t kKindSpawned = 0x1000;   // added by a spawn

// The firing cycle.
inline constexpr uint16_t kHoldForScript = 255;    // the state waits for its one-shot script
inline constexpr int16_t kNoDelay = -1;            // a delay of -1 runs the next state at once
inline constexpr int16_t kMuzzleX = 8;             // pixels forward
inline constexpr int16_t kMuzzleY = 2;             // pixels down
inline constexpr uint16_t kShotFlags = 0x0003;     // diagonal, charging
inline constexpr uint16_t kShotLeft = 0x0800;
inline constexpr uint16_t kShotPriority = 0x8000;
inline constexpr uint8_t kDestroyedSong = 56;
inline constexpr uint16_t kBurstType3 = 0x0202;    // debris pattern 2 with flag $200

// The Skarrow wave's types.
struct WaveType {
    int16_t burst_delay, shots, shot_delay, lifetime;
};
inline constexpr WaveType kWaveType2 = {60, 2, 10, 600};
inline constexpr WaveType kWaveType3 = {50, 3, 5, 900};
inline constexpr int16_t kType3PathShift = 3;

// The arrival and the routes (world pixels; speeds in 1/256 px a step).
inline constexpr int16_t kDropSpeed = 1024;
inline constexpr int16_t kArrivalY = 278;
inline constexpr uint16_t kArrivalPause = 30;
inline constexpr int16_t kPatrolSpeed = 512;       // type 0 and others: x
inline constexpr int16_t kBobSpeed = 384;          // type 1: y
inline constexpr int16_t kDiveSpeed = 768;         // types 2 and 3: y
inline constexpr int16_t kLeftLimit = 60, kRightLimit = 420;
inline constexpr int16_t kTopLimit = 260, kBottomLimit = 370;
inline constexpr int16_t kMiddleX = 241;
inline constexpr int16_t kClimbEndY = 278;
inline constexpr int16_t kClimbSpeed = 896;
inline constexpr int16_t kLeaveSpeed = 1280;
inline constexpr int16_t kAboveView = 40;
inline constexpr uint16_t kPauseLowA = 20, kPauseHighA = 30;
inline constexpr uint16_t kPauseLowB = 10, kPauseHighB = 20;
inline constexpr int16_t kPathEnd = 127;
inline constexpr uint32_t kPathEntryBytes = 4;

// --- The Hornet bullet (140 bytes) --------------------------------------------------------------
inline constexpr uint32_t kRomHornetBullet = 0x137708;   // parent long at +2
inline constexpr uint32_t kRomHornetBulletArt = 0x1372DC;
inline constexpr uint16_t kBulletArtPalette = 1;
inline constexpr uint32_t kHornetBulletBytes = 140;
inline constexpr uint16_t kKindBullet = 0x4082;          // no engine motion, no terrain, not a body
inline constexpr uint16_t kBulletAttr = 0xA000;          // priority, palette line 1
inline constexpr uint16_t kBulletAttrMirrored = 0xA800;
inline constexpr uint16_t kMapSolid = 0x4000;            // block bit 14
inline constexpr int32_t kBulletSize = 8;
inline constexpr int32_t kViewTop = -7, kViewBottom = 223;

// Sprite head flags (+46).
inline constexpr uint8_t kPalette = 0x03;
inline constexpr uint8_t kPriority = 0x04;
inline constexpr uint8_t kFacingLeft = 0x10;

}  // namespace hornet
