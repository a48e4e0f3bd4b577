// The records of the bio frame selector, BioShot and the BigBio part, and
// the cartridge places their routines read (see bigbio_part_routines.h).
// Only the addresses and layouts are fixed here; the values are the
// cartridge's.
#pragma once

#include <cstdint>

// --- The bio frame selector (class BioSprite, 150 bytes) ----------------------------------------
// Four frame tables share the frame numbers: 0-63, 64-95, 96-127 and 128-254
// (the boss's own); 255 is no frame.
inline constexpr uint32_t kBioSpriteBytes = 150;
inline constexpr uint32_t kRomBioFrames0 = 0x128F30;
inline constexpr uint32_t kRomBioFrames64 = 0x12FCA6;
inline constexpr uint32_t kRomBioFrames96 = 0x12DE36;
inline constexpr uint32_t kRomBioFrames128 = 0x12370E;
inline constexpr int16_t kBioNoFrame = 255;

// --- BioShot (140 bytes) ---------------------------------------------------------------------
inline constexpr uint32_t kRomBioShot = 0x11E6EC;        // class record
inline constexpr uint32_t kRomBioShotParent = 0x11E6EE;  // its +2: the parent record's address
inline constexpr uint32_t kRomBioShotFrames = 0x11E2FA;
inline constexpr uint32_t kBioShotBytes = 140;
inline constexpr uint8_t kBioShotLayer = 96;
inline constexpr uint8_t kBioShotSound = 126;            // on creation
inline constexpr int8_t kBioShotKind = 8;                // the hurt kind of a bio shot
inline constexpr int8_t kBioShotDamage = 1;
// The one 8 x 8 sprite: its corner 4 px left of and 6 px above the point.
inline constexpr int16_t kBioShotSpriteX = 124;
inline constexpr int16_t kBioShotSpriteY = 122;
inline constexpr uint16_t kMapSolid = 0x4000;            // bit 14 of a block word

// Sprite flag bits of +46 that these classes set.
inline constexpr uint8_t kBioFront = 0x04;       // drawn in front (priority)
inline constexpr uint8_t kBioUpsideDown = 0x08;
inline constexpr uint8_t kBioFacingLeft = 0x10;

// --- BigBioPart (168 bytes): a ceiling crawler that drops, or a walker that fires volleys ------
inline constexpr uint32_t kRomBigBioPart = 0x1235F6;     // class record
inline constexpr uint32_t kBigBioPartBytes = 168;
inline constexpr uint32_t kRomPartHitRecord = 0x1206A4;  // byte +2: a first health
inline constexpr uint32_t kPartHitHealth = 2;
inline constexpr int16_t kPartHealth = 4;

// Animation scripts.
inline constexpr uint32_t kRomPartWalkScript = 0x12062E;
inline constexpr uint32_t kRomPartAimLevelScript = 0x120640;
inline constexpr uint32_t kRomPartAimUpScript = 0x12064A;
inline constexpr uint32_t kRomPartAimDownScript = 0x120654;
inline constexpr uint32_t kRomPartCloseScript = 0x12065E;
inline constexpr uint32_t kRomPartCrawlScript = 0x12066A;
inline constexpr uint32_t kRomPartDropScript = 0x120674;
inline constexpr uint32_t kRomPartUprightScript = 0x12067E;
inline constexpr uint32_t kRomPartFlinchScript = 0x120688;
inline constexpr uint32_t kRomPartHeavyFlinchScript = 0x120696;

// Frames of the first bio table.
inline constexpr int16_t kPartFrameStand = 6;
inline constexpr int16_t kPartFrameFireLevel = 7;
inline constexpr int16_t kPartFrameFireUp = 9;
inline constexpr int16_t kPartFrameFireDown = 23;

// Instance fields beyond the shared ones.
inline constexpr uint32_t kPartHitRecord = 140;   // long
inline constexpr uint32_t kPartCrawler = 150;     // byte: 1 crawler (one-shot), else walker
inline constexpr uint32_t kPartFloorY = 152;      // signed word: pixels, the floor a crawler drops to
inline constexpr uint32_t kPartFloor = 154;       // long: the segment it lands on
inline constexpr uint32_t kPartPause = 158;       // word: pause and reload frames, -1 none
inline constexpr uint32_t kPartVolley = 160;      // word: shots per volley
inline constexpr uint32_t kPartShotsLeft = 162;   // word (signed)
inline constexpr uint32_t kPartWalkSpeed = 164;   // word
inline constexpr uint32_t kPartHurtable = 166;    // byte: 0 while the crawler hangs

// The placement record (16 bytes): x at +2, y at +4, then these words.
inline constexpr uint32_t kPartPlaceKind = 8;     // low byte 1: a crawler
inline constexpr uint32_t kPartPlacePause = 10;   // 0: 90
inline constexpr uint32_t kPartPlaceVolley = 12;  // 0: 2
inline constexpr uint32_t kPartPlaceSpeed = 14;   // 0, 1, 2: the walking speeds below
inline constexpr uint16_t kPartDefaultPause = 90;
inline constexpr uint16_t kPartDefaultVolley = 2;
inline constexpr uint16_t kPartWalkSpeeds[3] = {288, 128, 512};
inline constexpr uint16_t kPartNoPause = 0xFFFF;

inline constexpr uint16_t kKindFalling = 0x1000;     // a crawler on its way down
inline constexpr uint16_t kPartCrawlMaxSpeed = 80;
inline constexpr int16_t kPartCrawlAccel = 5;
inline constexpr int16_t kPartFallAccel = 40;
inline constexpr uint16_t kPartCeilingType = 34;     // the segment type a crawler hangs from

// Reach of the crawler's drop: a player within 39 px across and 1 to 209 px
// below; the floor is looked for from 64 px below, up to 200 px on.
inline constexpr int32_t kPartDropReachX = 39;
inline constexpr int32_t kPartDropReachY = 209;
inline constexpr int16_t kPartFloorSearchFrom = 64;
inline constexpr int16_t kPartFloorSearchRange = 200;
inline constexpr int16_t kPartCrawlLookAhead = 10;
inline constexpr int16_t kPartWalkLookAhead = 20;
// A close player: less than 70 px across and 40 px between the box centres.
inline constexpr int32_t kPartCloseX = 70;
inline constexpr int32_t kPartCloseY = 40;
// The aim: the player's centre more than 30 px higher fires up, more than
// 5 px lower fires down (in 1/256 px).
inline constexpr int32_t kPartAimUpBelow = -7680;
inline constexpr int32_t kPartAimDownAbove = 1280;

// Hits.
inline constexpr uint8_t kPartHurtSound = 99;
inline constexpr uint16_t kPartFlinch = 40;
inline constexpr uint16_t kPartDeadCooldown = 10000;
inline constexpr uint16_t kPartLandDelay = 9;
inline constexpr uint16_t kPartVolleyEnd = 25;
inline constexpr uint16_t kPartShotGap = 12;
inline constexpr uint16_t kUntilScriptEnds = 255;

// BigBioPart_FireShot's kinds.
inline constexpr uint8_t kPartShotUp = 255;
inline constexpr uint8_t kPartShotLevel = 0;
inline constexpr uint8_t kPartShotDown = 1;
