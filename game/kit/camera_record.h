// The module kit: the camera object's record and its class record, the one
// place every module (the engine's camera, the players, the stages that
// shape their cameras, the bosses that lock the view) takes them from.
//
// CameraObject: 108 bytes on the heap, its address in `g_Camera`; 68000
// offsets, positions in pixels unless said.  Fields are kCam<Field>, flag
// bits of +74 kCam<Flag>, slots of the class record kCamClass<Slot>.
#pragma once

#include <cstdint>

// --- The record ---------------------------------------------------------------------------
inline constexpr uint32_t kCamClass = 0;           // long: class record (ROM)
inline constexpr uint32_t kCamFrame = 4;           // long: frame routine, run by Cam_Run
inline constexpr uint32_t kCamMode = 8;            // long: mode (follow) routine, 0 = none
inline constexpr uint32_t kCamApply = 12;          // long: apply (position) routine
inline constexpr uint32_t kCamSettle = 16;         // long: settle routine
inline constexpr uint32_t kCamShake = 20;          // long: shake routine
inline constexpr uint32_t kCamShift = 24;          // long: vertical-shift routine, 0 = none
inline constexpr uint32_t kCamAfterSetup = 28;     // long: called after set-up and mode changes, 0 = none
inline constexpr uint32_t kCamSavedMode = 32;      // long: the mode routine saved during a pan
inline constexpr uint32_t kCamTarget = 36;         // long: followed object, 0 = none
inline constexpr uint32_t kCamLastX = 40;          // word: last x of the followed object
inline constexpr uint32_t kCamLastY = 42;          // word
inline constexpr uint32_t kCamSettleX = 44;        // word: settle offsets, added when applying
inline constexpr uint32_t kCamSettleY = 46;        // word
inline constexpr uint32_t kCamX = 48;              // word: the view's top-left corner
inline constexpr uint32_t kCamY = 50;              // word
inline constexpr uint32_t kCamPrevY = 52;          // word: saved at the start of each frame
inline constexpr uint32_t kCamPrevX = 54;          // word
inline constexpr uint32_t kCamPanX = 56;           // word: pan target
inline constexpr uint32_t kCamPanY = 58;           // word
inline constexpr uint32_t kCamWinLeft = 60;        // word: the follow window, screen x and y
inline constexpr uint32_t kCamWinRight = 62;       // word
inline constexpr uint32_t kCamWinTop = 64;         // word
inline constexpr uint32_t kCamWinBottom = 66;      // word
inline constexpr uint32_t kCamCatchUp = 68;        // word: catch-up allowance of the accelerating follow
inline constexpr uint32_t kCamStep = 70;           // word: step per frame of the stepping follow and settling
inline constexpr uint32_t kCamUnused72 = 72;       // word
inline constexpr uint32_t kCamFlags = 74;          // word: the flags below
inline constexpr uint32_t kCamAccelX = 76;         // word (8.8): acceleration of the accelerating follow
inline constexpr uint32_t kCamAccelY = 78;         // word
inline constexpr uint32_t kCamAccelStepX = 80;     // word
inline constexpr uint32_t kCamAccelStepY = 82;     // word
inline constexpr uint32_t kCamVelX = 84;           // word (8.8): velocity; the pan speeds during a pan
inline constexpr uint32_t kCamVelY = 86;           // word
inline constexpr uint32_t kCamAccelLimitX = 88;    // word
inline constexpr uint32_t kCamAccelLimitY = 90;    // word
inline constexpr uint32_t kCamPendingShiftY = 92;  // word (signed): the vertical shift
inline constexpr uint32_t kCamShiftReturn = 94;    // word: shift return speed
inline constexpr uint32_t kCamShiftSpeed = 96;     // word
inline constexpr uint32_t kCamShiftDownMargin = 98;// word: the topmost player stays this far below the top
inline constexpr uint32_t kCamShiftUpMargin = 100; // word: the lowest player stays at most this far below it
inline constexpr uint32_t kCamClimbY = 102;        // word: climbing, the screen y to aim the player at
inline constexpr uint32_t kCamClimbX = 104;        // word: climbing along a wall, the screen x margin
inline constexpr uint32_t kCamLookAhead = 106;     // byte: look-ahead to the end of the player's segment
inline constexpr uint32_t kCameraBytes = 108;
inline constexpr uint32_t kCameraTag = 0x1607E6;   // heap owner tag

// Flags (+74).
inline constexpr uint16_t kCamLockX = 0x01;         // bit 0: x held
inline constexpr uint16_t kCamLockY = 0x02;         // bit 1: y held (also while a player has fallen behind)
inline constexpr uint16_t kCamShiftingUp = 0x04;    // bit 2: the look-up shift runs
inline constexpr uint16_t kCamShiftingDown = 0x08;  // bit 3: the look-down shift runs (it blocks a crouch look)
inline constexpr uint16_t kCamShiftClamped = 0x10;  // bit 4: Cam_ClampShiftY held the shift

// --- The class record (ROM $1F4960) and its slots ----------------------------------------------
inline constexpr uint32_t kRomCameraClass = 0x1F4960;
inline constexpr uint32_t kCamClassSize = 6;         // () -> 108
inline constexpr uint32_t kCamClassCreate = 10;      // (class record, set-up routine) -> the camera
inline constexpr uint32_t kCamClassInit = 14;        // (camera): set-up
inline constexpr uint32_t kCamClassRun = 18;         // (camera): once a frame
inline constexpr uint32_t kCamClassTwoPlayers = 26;  // (camera, left, top, right, bottom)
inline constexpr uint32_t kCamClassOnePlayer = 30;   // (camera, left, top, right, bottom)
inline constexpr uint32_t kCamClassLookUp = 38;      // (camera): start the look-up shift
inline constexpr uint32_t kCamClassLookDown = 42;    // (camera): start the look-down shift
inline constexpr uint32_t kCamClassEndLookUp = 46;   // (camera)
inline constexpr uint32_t kCamClassEndLookDown = 50; // (camera)
inline constexpr uint32_t kCamClassStartPan = 54;    // (camera, x, y, x speed, y speed, lock x, lock y)
inline constexpr uint32_t kCamClassUnlock = 58;      // (camera): ends a pan

// Shake script entries.
inline constexpr uint8_t kShakeEnd = 100;
inline constexpr uint8_t kShakeLoop = 101;
inline constexpr uint8_t kShakeSkip = 102;
