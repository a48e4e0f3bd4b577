// The records of the spark, the burn block, the tank and walker and the
// tech-wall gun with its shots, and the cartridge places their routines
// read (see hazards_routines.h).  Only the addresses and layouts are fixed
// here; the values are the cartridge's.
#pragma once

#include <cstdint>

namespace hz {

// --- Spark: class record and instance fields (156 bytes) -----------------------------------------
inline constexpr uint32_t kRomSpark = 0x1400DE;         // its parent long at +2 ($1400E0)
inline constexpr uint32_t kSparkBytes = 156;
inline constexpr uint32_t kRomSparkAnim = 0x140152;
// Wobble table: 4-byte entries {dx, dy} in whole pixels, ended by an entry
// whose dx is 256 or more.
inline constexpr uint32_t kRomSparkWobble = 0x14015E;
inline constexpr uint32_t kWobbleEntryBytes = 4;
inline constexpr int16_t kWobbleEnd = 256;

inline constexpr uint32_t kSparkMode = 139;       // byte: 1 rides segments, else chases
inline constexpr uint32_t kSparkRideSpeed = 140;  // word
inline constexpr uint32_t kSparkTarget = 142;     // long: the player chased
inline constexpr uint32_t kSparkCentreX = 146;    // longs: the wobble's centre, pixels x 256
inline constexpr uint32_t kSparkCentreY = 150;
inline constexpr uint32_t kSparkWobble = 154;     // word: wobble table index

// Placement words.
inline constexpr uint32_t kSparkPlaceMode = 6;
inline constexpr uint32_t kSparkPlaceFront = 8;
inline constexpr uint32_t kSparkPlaceSpeed = 10;

inline constexpr uint8_t kSparkPalette = 1;
inline constexpr uint8_t kSparkLayer = 16;
inline constexpr uint16_t kSparkMaxSpeed = 296;
inline constexpr uint8_t kSparkAttack = 1;        // byte +112
inline constexpr uint8_t kSparkRideMode = 1;
inline constexpr uint16_t kSparkDefaultRide = 256;
inline constexpr uint16_t kSparkSearch = 1000;    // segment search reach
inline constexpr int16_t kSparkEndAhead = 8;
inline constexpr uint16_t kSparkPause = 10;
inline constexpr uint16_t kSparkDash = 40;
inline constexpr int32_t kSparkAbove = 0x2800;    // 40 px above the target
inline constexpr int32_t kSparkDashLimit = 297;   // |vx| + |vy| below this
inline constexpr uint8_t kSparkFrameFormat = 32;  // frame tables it draws itself
inline constexpr uint8_t kSparkSpriteSize = 5;    // 2 x 2 cells
inline constexpr uint16_t kSparkAttrFront = 0x8000;
inline constexpr int16_t kSparkSpriteY = 120;     // list y = screen y + 128 - 8
inline constexpr int16_t kSparkSpriteX = 124;     // list x = screen x + 128 - 4

// --- Burn block and its lit variant (146 bytes) ---------------------------------------------------
inline constexpr uint32_t kRomBurnBlock = 0x144D90;     // its parent long at +2 ($144D92)
inline constexpr uint32_t kRomBurnBlockLit = 0x144E08;  // its parent long at +2 ($144E0A)
inline constexpr uint32_t kBurnBlockBytes = 146;
inline constexpr uint32_t kRomBurnBlockFrames = 0x144FF6;
// Flicker tables: 4-byte entries {tile offset word (255 or more ends the
// table), signed x byte, signed y byte}.
inline constexpr uint32_t kRomFlickerA = 0x144E86;
inline constexpr uint32_t kRomFlickerB = 0x144EF2;
inline constexpr uint32_t kFlickerEntryBytes = 4;
inline constexpr int16_t kFlickerEnd = 255;
inline constexpr uint32_t kRomBurnDebris = 0x144F2E;    // the kind-D script of its burst

inline constexpr uint32_t kBurnFlameA = 110;     // word: flicker counter A
inline constexpr uint32_t kBurnBodyNode = 140;   // long: node in the player body list
inline constexpr uint32_t kBurnFlameB = 144;     // word: flicker counter B

inline constexpr uint32_t kBurnPlaceLayer = 10;  // placement word, its low byte
inline constexpr uint16_t kBurnHealth = 4;
inline constexpr uint16_t kBurnLitHealth = 2;
inline constexpr int16_t kBurnFrom = 2;          // burns at this many hit points and fewer
inline constexpr uint8_t kBurnFrameIntact = 0;
inline constexpr uint8_t kBurnFrameBurning = 1;
inline constexpr uint8_t kBurnPalette = 1;

// The four flames: {entry B, y offset, x sign, x offset} as the list's
// y = sy + entry y + dy and x = sx +/- entry x + dx.
struct Flame {
    bool from_b;
    int16_t dy;
    int16_t x_sign;
    int16_t dx;
};
inline constexpr Flame kFlames[4] = {{false, 128, 1, 128}, {false, 133, -1, 118}, {false, 133, -1, 138},
                                     {true, 130, -1, 121}};
inline constexpr uint16_t kFlameAttr = 0x8000;   // in front; palette from the definition

// --- Tank and walker (168 bytes) -------------------------------------------------------------------
inline constexpr uint32_t kRomTank = 0x1420DE;          // its parent long at +2 ($1420E0)
inline constexpr uint32_t kRomWalker = 0x142166;        // its parent long at +2 ($142168)
inline constexpr uint32_t kTankBytes = 168;
inline constexpr uint32_t kRomTankArt = 0x14018E;       // sprite definition, palette line 3
inline constexpr uint16_t kTankArtPalette = 3;
inline constexpr uint32_t kRomTankAnim = 0x1421F2;
inline constexpr uint32_t kRomWalkerAnim = 0x1421FA;
inline constexpr uint32_t kRomTankWreckAnim = 0x14220A;
inline constexpr uint32_t kRomTankList = 0x14221C;      // behaviour lists: a count word, 4-byte jumps
inline constexpr uint32_t kRomWalkerNearList = 0x14222A;
inline constexpr uint32_t kRomWalkerLastList = 0x142238;
inline constexpr uint32_t kRomTankRecord = 0x142246;    // 8 bytes, kept in +140
inline constexpr uint32_t kRomTankDebris = 0x144F2E;    // the kind-D script of its burst

inline constexpr uint32_t kTankRecord = 140;     // long
inline constexpr uint32_t kTankCursor = 148;     // word index, then the list long at +150
inline constexpr uint32_t kTankList = 150;
inline constexpr uint32_t kTankLeft = 154;       // signed words: x limits, whole pixels
inline constexpr uint32_t kTankRight = 156;
inline constexpr uint32_t kTankSpeed = 158;      // signed word: travel speed
inline constexpr uint32_t kTankRest = 160;       // word: rest time, frames
inline constexpr uint32_t kTankHeld = 162;       // long: an object it holds

// Placement words.
inline constexpr uint32_t kTankPlaceRange = 6;
inline constexpr uint32_t kTankPlaceSpeed = 8;
inline constexpr uint32_t kTankPlaceRest = 12;

inline constexpr uint16_t kTankHealth = 8;
inline constexpr uint16_t kWalkerHealth = 4;
inline constexpr int16_t kTankDefaultRange = 96;
inline constexpr uint16_t kTankDefaultSpeed = 256;
inline constexpr uint16_t kTankDefaultRest = 120;
inline constexpr int32_t kBombAhead = 0x4000;    // 64 px
inline constexpr int32_t kBombUp = 0x3500;       // 53 px
inline constexpr int16_t kBombAngleRight = 0;
inline constexpr int16_t kBombAngleLeft = 180;
inline constexpr int16_t kBombWordA = 192;       // handed on; no effect
inline constexpr int16_t kBombWordB = 90;
inline constexpr uint16_t kThrowDelay = 15;
inline constexpr uint16_t kPauseDelay = 30;
inline constexpr uint16_t kWreckDelay = 33;
inline constexpr uint16_t kAnimWait = 255;       // held until a script clears it
inline constexpr uint16_t kWreckHurtTimer = 10000;
inline constexpr uint16_t kTankHitBit = 0x0004;    // state word bit 2, cleared by the destroy
inline constexpr int16_t kWalkerReachRight = 384;
inline constexpr int16_t kWalkerReachLeft = -64;
inline constexpr int16_t kWalkerNear = 160;

// --- Tech-wall gun (168 bytes) and its shots --------------------------------------------------------
inline constexpr uint32_t kRomTechWallGun = 0x143224;   // its parent long at +2 ($143226)
inline constexpr uint32_t kTechWallGunBytes = 168;
inline constexpr uint32_t kRomGunArt = 0x1445D2;        // sprite definition, palette line 3
inline constexpr uint16_t kGunArtPalette = 3;
inline constexpr uint32_t kRomGunFrames = 0x1432FE;
inline constexpr uint32_t kRomGunHitWall = 0x1432C0;    // hit scripts
inline constexpr uint32_t kRomGunHitCeil = 0x1432EE;
inline constexpr uint32_t kRomFireUp = 0x1432A2;        // fire scripts
inline constexpr uint32_t kRomFireLevel = 0x1432AC;
inline constexpr uint32_t kRomFireDown = 0x1432B6;
inline constexpr uint32_t kRomFireCeilLeft = 0x1432D0;
inline constexpr uint32_t kRomFireCeilDown = 0x1432DA;
inline constexpr uint32_t kRomFireCeilRight = 0x1432E4;
inline constexpr uint32_t kGunHeapTag = 0x142B52;

inline constexpr uint32_t kGunUnused140 = 140;   // long: 0 at creation
inline constexpr uint32_t kGunReturn = 144;      // long: the aim routine a burst returns to
inline constexpr uint32_t kGunFireAnim = 148;    // long: fire script
inline constexpr uint32_t kGunRest = 152;        // word
inline constexpr uint32_t kGunMount = 154;       // word: 0 wall right, 1 ceiling, 2 wall left
inline constexpr uint32_t kGunUnused156 = 156;   // word: 40
inline constexpr uint32_t kGunReach = 158;       // word: pixels
inline constexpr uint32_t kGunShots = 160;       // word: shots per burst
inline constexpr uint32_t kGunShotsLeft = 162;   // signed word
inline constexpr uint32_t kGunShotType = 164;    // word
inline constexpr uint32_t kGunGap = 166;         // word: frames between shots

// Placement words.
inline constexpr uint32_t kGunPlaceMount = 6;
inline constexpr uint32_t kGunPlaceRest = 8;
inline constexpr uint32_t kGunPlaceShots = 10;
inline constexpr uint32_t kGunPlaceGap = 12;

inline constexpr uint8_t kGunPaletteBits = 0x03;
inline constexpr uint16_t kGunMountWallRight = 0;
inline constexpr uint16_t kGunMountCeiling = 1;
inline constexpr uint16_t kGunMountWallLeft = 2;
inline constexpr uint16_t kGunUnused156Value = 40;
inline constexpr uint16_t kGunReachValue = 250;
inline constexpr uint16_t kGunDefaultRest = 120;
inline constexpr uint16_t kGunDefaultShots = 1;
inline constexpr uint16_t kGunDefaultGap = 10;
inline constexpr uint16_t kGunFirstType = 2;
inline constexpr int16_t kMuzzleBelow = 30;      // the muzzle line below the gun's y
inline constexpr int32_t kGunBlastRight = 0x1000;
inline constexpr int32_t kGunBlastDown = 0x2000;
inline constexpr uint8_t kGunShotSound = 243;

// Aiming frames.
inline constexpr uint8_t kFrameUp = 0, kFrameLevel = 2, kFrameDown = 4;
inline constexpr uint8_t kFrameCeilLeft = 6, kFrameCeilDown = 8, kFrameCeilRight = 10;
// Aiming limits in degrees.
inline constexpr int16_t kWallLimit = 22;
inline constexpr int16_t kCeilLimitLow = 68;
inline constexpr int16_t kCeilLimitHigh = 112;

// The shot pool: 16 records of 16 bytes in one heap block.
inline constexpr uint32_t kShotCount = 16;
inline constexpr uint32_t kShotBytes = 16;
inline constexpr uint32_t kShotX = 0;            // long, pixels x 256
inline constexpr uint32_t kShotY = 4;
inline constexpr uint32_t kShotVX = 8;           // signed words
inline constexpr uint32_t kShotVY = 10;
inline constexpr uint32_t kShotAX = 12;          // signed bytes
inline constexpr uint32_t kShotAY = 13;
inline constexpr uint32_t kShotFlags = 14;       // byte: bits below
inline constexpr uint32_t kShotFrame = 15;       // byte
inline constexpr uint8_t kShotFlying = 0x80;
inline constexpr uint8_t kShotLaunching = 0x40;
inline constexpr uint8_t kShotFlipX = 0x20;
inline constexpr uint8_t kShotFlipY = 0x10;
inline constexpr uint8_t kShotTypeMask = 0x0F;
inline constexpr uint8_t kShotInUse = 0xF0;
inline constexpr uint8_t kShotLaunchFrames = 2;  // flies once the frame passes this
inline constexpr uint16_t kShotAttr = 0x6000;    // palette line 3
inline constexpr uint16_t kShotAttrFlipX = 0x0800;
inline constexpr uint16_t kShotAttrFlipY = 0x1000;
inline constexpr uint16_t kShotAttrFront = 0x8000;
inline constexpr uint8_t kShotSpriteSize = 5;    // 2 x 2 cells
inline constexpr int16_t kShotCentre = 8;        // the point tested against a player's box A
inline constexpr int16_t kShotViewLeft = -64, kShotViewRight = 384;
inline constexpr int16_t kShotViewTop = -64, kShotViewBottom = 288;
inline constexpr uint16_t kMapSolid = 0x4000;    // block bit 14

// A shot type's launch: offsets from the gun, speeds, accelerations, and
// its flight frame and flips.
struct ShotType {
    int32_t dx, dy;
    int16_t vx, vy;
    int8_t ax, ay;
    uint8_t frame;
    uint8_t flips;
};
inline constexpr ShotType kShotTypes[10] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                                          // (no type 0)
    {7168, -6912, 656, -656, 10, -10, 4, 0},                          // 1 up-right
    {8704, -1792, 928, 0, 14, 0, 3, 0},                                // 2 right
    {6912, 2560, 656, 656, 10, 10, 4, kShotFlipY},                     // 3 down-right
    {-11008, -6912, -656, -656, -10, -10, 4, kShotFlipX},              // 4 up-left
    {-12800, -1792, -928, 0, -14, 0, 3, kShotFlipX},                   // 5 left
    {-11008, 2560, -656, 656, -10, 10, 4, kShotFlipX | kShotFlipY},    // 6 down-left
    {-6912, 6912, -656, 656, -10, 10, 4, 0},                           // 7 down-left (ceiling)
    {-2048, 8704, 0, 928, 0, 14, 5, 0},                                // 8 down (ceiling)
    {2560, 7168, 656, 656, 10, 10, 4, kShotFlipX},                     // 9 down-right (ceiling)
};
inline constexpr uint32_t kShotTypeCount = 10;

// Sprite-definition record fields (g_SpriteDefs, 20 bytes each).
inline constexpr uint32_t kDefFlags = 0;         // byte: bits 0-1 palette
inline constexpr uint32_t kDefTile = 6;          // word: first VRAM tile

}  // namespace hz

namespace hz {

// The gun class's fire slot: (object, shot type).
inline constexpr uint32_t kClassFire = 110;

}  // namespace hz
