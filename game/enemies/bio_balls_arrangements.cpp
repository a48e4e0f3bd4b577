// The arrangements of a BioBalls chain: routines the owner's mover calls
// every frame while one is stored in +162.  Each works out a target for
// every ball and places the ball there, or, in glide mode (bit 8 of +152),
// moves it at most 5 px per axis a step toward it; glide mode ends on the
// first step that finds every ball in place, and only then do the phases
// and sizes of the formation move on.
#include "game/enemies/bio_balls_list.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"

using namespace bio;
using namespace kit;

namespace {

// Places a ball on its target, or glides it there; true when it moved.
bool place_or_move(const uint8_t* owner, uint8_t* b, int32_t tx, int32_t ty) {
    if (!(mode(owner) & kBallsGlide)) {
        put_ball(b, tx, ty);
        return false;
    }
    const int16_t dx = static_cast<int16_t>(tx - s16(b + kBallX)), dy = static_cast<int16_t>(ty - s16(b + kBallY));
    if (!dx && !dy) return false;
    put_ball(b, s16(b + kBallX) + clamp_step(dx), s16(b + kBallY) + clamp_step(dy));
    return true;
}

// The end of a step: glide mode is over once nothing has moved since the
// call began; true when the formation may move on.
bool settled(uint8_t* owner, bool moved) {
    if (!moved) clear_mode(owner, kBallsGlide);
    return !(mode(owner) & kBallsGlide);
}

// 16.16 times a whole number, the fraction dropped (arithmetic).
int32_t fixed_mul(int32_t fixed, int32_t n) {
    return static_cast<int32_t>((static_cast<int64_t>(fixed) * n) >> 16);
}

void add_wrapped(uint8_t* field, int32_t add, int32_t above, int32_t turn) {
    int32_t v = static_cast<int16_t>(s16(field) + add);
    if (v > above) v -= turn;
    put16(field, v);
}

}  // namespace

// The chain pulled together under the owner: the last 8 px of x at once,
// farther an eighth of the way a step; y at most 5 px a step.  Finished on
// the first call that moves nothing.
uint8_t BioBalls_Gather_body(uint8_t* owner, uint16_t steps) {
    clear_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    const int16_t tx = static_cast<int16_t>(pixel_x(owner) + s16(owner + kBallsOffsetX) - 8);
    const int16_t ty = static_cast<int16_t>(pixel_y(owner) + s16(owner + kBallsOffsetY));
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step)
        for (int32_t i = 0; i < ball_count(list); ++i) {
            uint8_t* b = ball(list, i);
            if (unset(b)) break;
            const int16_t gx = static_cast<int16_t>(tx - s16(b + kBallX));
            if (gx == 0 && ty == s16(b + kBallY)) continue;
            const int16_t dy = clamp_step(static_cast<int16_t>(ty - s16(b + kBallY)));
            const int16_t dx = (gx > -8 && gx < 8) ? gx : static_cast<int16_t>(gx >> 3);
            put_ball(b, s16(b + kBallX) + dx, s16(b + kBallY) + dy);
            moved = true;
        }
    if (!moved) zn::store32(owner + kBallsArrangement, 0);
    return 1;
}

// A ring in a vertical plane turning about the vertical axis: even balls
// on radius r, odd ones on an inner ring of r/4 turning twice as fast.
uint8_t BioBalls_Orbit_body(uint8_t* owner, uint16_t steps) {
    clear_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        const int16_t r = static_cast<int16_t>(64 - (s16(owner + kBallsParamC) >> 4));
        uint8_t m = 0;
        for (int32_t i = 0; i < ball_count(list); ++i) {
            uint8_t* b = ball(list, i);
            if (unset(b)) break;
            const uint32_t theta = static_cast<uint32_t>(s16(owner + kBallsParamB) + m);
            const int16_t ri = (i & 1) ? static_cast<int16_t>(r >> 2) : r;
            const int32_t p = fixed_mul(sine(theta), ri), q = fixed_mul(cosine(theta), ri);
            const uint32_t f = zn::load16(b + kBallFlags);
            const int32_t v = sine((i & 1) ? 2 * f : f);
            zn::store16(b + kBallFlags, zn::load16(owner + kBallsParamA));
            moved |= place_or_move(owner, b, pixel_x(owner) + fixed_mul(v, p), pixel_y(owner) - q);
            m = static_cast<uint8_t>(m + 16);
        }
        if (!settled(owner, moved)) continue;
        if (mode(owner) & kBallsResize) {
            if (r <= 32)
                clear_mode(owner, kBallsResize);
            else
                put16(owner + kBallsParamC, s16(owner + kBallsParamC) + 8);
        }
        const int32_t u = s16(owner + kBallsParamC) >> 4;
        add_wrapped(owner + kBallsParamA, u, 256, 256);
        add_wrapped(owner + kBallsParamB, u, 256, 256);
    }
    return 1;
}

// A spiral arm: ball i at the angle +166 + 25i and i x +168 / 256 px from
// the owner, turning 25/256 of a turn a step; every ball of the list takes
// part, unset ones too.
uint8_t BioBalls_Wave_body(uint8_t* owner, uint16_t steps) {
    clear_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        uint8_t e = zn::load16(owner + kBallsParamA) & 0xFF;
        int16_t d = 0;
        for (int32_t i = 0; i < ball_count(list); ++i) {
            const int32_t c = static_cast<int16_t>(cosine(e) >> 8), s = static_cast<int16_t>(sine(e) >> 8);
            moved |= place_or_move(owner, ball(list, i), pixel_x(owner) + ((c * d) >> 16),
                                   pixel_y(owner) + ((s * d) >> 16));
            e = static_cast<uint8_t>(e + 25);
            d = static_cast<int16_t>(d + s16(owner + kBallsParamB));
        }
        if (!settled(owner, moved)) continue;
        if (mode(owner) & kBallsResize) {
            if (s16(owner + kBallsParamB) > 352) put16(owner + kBallsParamB, s16(owner + kBallsParamB) - 24);
            if (s16(owner + kBallsParamB) <= 352) {
                put16(owner + kBallsParamB, 352);
                clear_mode(owner, kBallsResize);
            }
        }
        int32_t a = s16(owner + kBallsParamA) + 25;
        if (a >= 256) a -= 256;
        put16(owner + kBallsParamA, a);
    }
    return 1;
}

// Two columns rising from the owner in opposite phase, swinging about each
// other; the balls on the near side are drawn first.
uint8_t BioBalls_Split_body(uint8_t* owner, uint16_t steps) {
    set_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    const int16_t sp = s16(owner + kBallsParamB);
    const int32_t amp = static_cast<int16_t>(sp + (sp >> 1) + (sp >> 2));
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        int32_t h = s32(owner + kObjY);
        uint16_t phi = zn::load16(owner + kBallsParamA);
        const int32_t n = ball_count(list);
        for (int32_t i = 0; i < n; ++i) {
            if (i == (n >> 1)) {
                phi = static_cast<uint16_t>(zn::load16(owner + kBallsParamA) + 128);
                h = s32(owner + kObjY);
            }
            uint8_t* b = ball(list, i);
            // A 32-bit product whose top byte is the swing.
            const auto product = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(amp) * cosine(phi)));
            const int32_t tx = pixel_x(owner) + (product >> 24);
            const bool near = phi <= 127 || (phi >= 256 && phi <= 383);
            zn::store16(b + kBallFlags, static_cast<uint16_t>((zn::load16(b + kBallFlags) & ~kBallFront) | (near ? kBallFront : 0)));
            moved |= place_or_move(owner, b, tx, h >> 8);
            h -= sp;
            phi = static_cast<uint16_t>(phi + 32);
        }
        if (!settled(owner, moved)) continue;
        put16(owner + kBallsParamA, s16(owner + kBallsParamA) + (zn::load16(owner + kBallsParamC) & 0xFF));
        if (mode(owner) & kBallsResize) {
            if (s16(owner + kBallsParamB) >= 10240) {
                clear_mode(owner, kBallsResize);
            } else {
                put16(owner + kBallsParamB, s16(owner + kBallsParamB) + 64);
                put16(owner + kBallsParamC, s16(owner + kBallsParamC) + 1);
            }
        }
        if (s16(owner + kBallsParamA) > 256) put16(owner + kBallsParamA, s16(owner + kBallsParamA) - 256);
    }
    return 1;
}

// The chain crawling along the closed path one entry a step, its x
// offsets breathing with the sine of +168 degrees.
uint8_t BioBalls_FollowPath_body(uint8_t* owner, uint16_t steps) {
    clear_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint8_t* path = zn::load_ptr(owner + kBallsPath);
        const uint8_t* p = path + kPathBytes * s16(owner + kBallsParamA);
        for (int32_t i = 0; i < ball_count(list); ++i) {
            uint8_t* b = ball(list, i);
            if (unset(b)) break;
            if (table_end(p)) p = path;
            const int32_t tx = pixel_x(owner) + fixed_mul(Math_SinDeg(s16(owner + kBallsParamB)), s16(p));
            moved |= place_or_move(owner, b, tx, pixel_y(owner) + s16(p + 2));
            p += kPathBytes;
        }
        if (!settled(owner, moved)) continue;
        int32_t at = s16(owner + kBallsParamA) + 1;
        if (table_end(path + kPathBytes * at)) at = 0;
        put16(owner + kBallsParamA, at);
        add_wrapped(owner + kBallsParamB, 5, 360, 360);
    }
    return 1;
}

// The path's shape as an arm hinged at the owner, swung +170 degrees a
// step between 0 (flat to the right) and 180 (flat to the left); at either
// end the arrangement is over and the arm slams down in a debris burst.
// Every step of the call follows that rule, also one after a slam.
uint8_t BioBalls_Rotate_body(uint8_t* owner, uint16_t steps) {
    clear_mode(owner, kBallsTwoPass);
    uint8_t* list = chain(owner);
    const int16_t ox = pixel_x(owner), oy = pixel_y(owner);
    int16_t reach = 0;
    bool moved = false;
    for (uint32_t step = 0; step < steps; ++step) {
        const uint8_t* path = zn::load_ptr(owner + kBallsPath);
        const uint8_t* p = path;
        for (int32_t i = 0; i < ball_count(list); ++i) {
            uint8_t* b = ball(list, i);
            if (unset(b)) break;
            if (table_end(p)) p = path;
            const int16_t g = static_cast<int16_t>(s16(p + 2) < 0 ? -s16(p + 2) : s16(p + 2));
            if (g > reach) reach = g;
            const int16_t a = s16(owner + kBallsParamB);
            const int32_t tx = ox + s16(p) + fixed_mul(Math_CosDeg(a), g);
            const int32_t ty = oy + fixed_mul(Math_SinDeg(a), s16(p + 2));
            moved |= place_or_move(owner, b, tx, ty);
            p += kPathBytes;
        }
        if (!settled(owner, moved)) continue;
        const int16_t angle = static_cast<int16_t>(s16(owner + kBallsParamB) + s16(owner + kBallsParamC));
        put16(owner + kBallsParamB, angle);
        if (angle < 0 || angle > 180) {
            const bool left = angle > 180;
            put16(owner + kBallsParamB, left ? 180 : 0);
            zn::store32(owner + kBallsArrangement, 0);
            BioBalls_SlamBurst(static_cast<int16_t>(left ? pixel_x(owner) - reach : pixel_x(owner) + reach),
                               pixel_y(owner), left ? 1 : 0);
            // The call's other steps go on: the next one lays the balls
            // flat at the end and, swinging past it again, slams again.
        }
    }
    return 1;
}

// A plain object turned into a burst of hurting debris 16 px left of and
// 32 px above the point (mirrored on request); nothing without a free slot.
void BioBalls_SlamBurst_body(int16_t x, int16_t y, uint8_t mirror) {
    uint8_t* obj = spawn_object(kRomPlainObject, static_cast<int32_t>(x) << 8, static_cast<int32_t>(y) << 8);
    if (!obj) return;
    if (mirror) zn::or8(obj + kObjSpriteFlags, kFacingLeft);
    Debris_BurstHurtEx(obj, kRomSlamPattern, 1, kSlamDx, kSlamDy, 0);
}
