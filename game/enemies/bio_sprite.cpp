// The bio frame selector: the BigBio boss and its part number their frames
// across four frame tables, and this routine (their class routine +86)
// picks the table and the frame within it.
#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/enemies/bio_frames.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "runtime/mem_helpers.h"

uint32_t BioSprite_Size_body() { return kBioSpriteBytes; }

void select_bio_frame(uint8_t* obj, int16_t n) {
    int16_t frame = n;
    if (n != kBioNoFrame) {
        uint32_t table = kRomBioFrames0;
        if (n >= 128) {
            table = kRomBioFrames128;
            frame = static_cast<int16_t>(n - 128);
        } else if (n >= 96) {
            table = kRomBioFrames96;
            frame = static_cast<int16_t>(n - 96);
        } else if (n >= 64) {
            table = kRomBioFrames64;
            frame = static_cast<int16_t>(n - 64);
        }
        if (zn::load32(obj + kObjFrameTable) != table) {
            zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kFlagLoaded));
            zn::store8(obj + kObjLoadedFrame, kNoIndex);
        }
        zn::store32(obj + kObjFrameTable, table);
    }
    zn::store8(obj + kObjFrame, static_cast<uint8_t>(frame));
    if (n != kBioNoFrame && static_cast<uint8_t>(frame) == zn::load8(obj + kObjLoadedFrame)) {
        zn::or8(obj + kObjSpriteFlags, kFlagLoaded);
    } else {
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kFlagLoaded));
        zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    }
}

// The BigBio boss's and its part's class routine +86.
void BioSprite_SetFrame_body(uint8_t* obj, int16_t n) { select_bio_frame(obj, n); }
