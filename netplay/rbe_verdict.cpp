// Whether a row used for a tick and the true row that arrived later differ
// enough for a rollback.  Buttons must match exactly; the tolerances apply to
// the two analog axes only (always 0 in this game, so in practice equal rows
// are equivalent and any button difference rolls back).

#include "netplay/rbe_core.h"

namespace {

int mag(int v) { return v < 0 ? -v : v; }

// True only when both axes lie inside the square from -zone to +zone, edges included.
bool within(int x, int y, int zone) { return mag(x) <= zone && mag(y) <= zone; }

// An axis counts as digital only when it sits exactly at plus or minus stick; a stick of 0 turns
// the test off, so that a centred axis is never taken for digital.
bool digital(int v, int stick) { return stick != 0 && (v == stick || v == -stick); }

// Zero counts as non-negative: 0 against -1 differs in sign, 0 against 5 does not.
bool differ_in_sign(int a, int b) { return (a < 0) != (b < 0); }

// A hook that is not set answers false, so every verdict that needs a hook falls through to the
// tolerance checks instead.
bool ask(bool (*hook)(void*, const RbSample*, const RbSample*), const RbEquivHooks* hooks, const RbSample* u,
         const RbSample* t) {
    return hook && hook(hooks->context, u, t);
}

}  // namespace

// Positional initialisation: each value fills RbTolerance's fields in their declaration order, so
// reordering that struct changes these tolerances.
RbTolerance rbe_tolerance_defaults() { return RbTolerance{12, 14, 3, 12, 12, 8, 14, 4, 40, 56, 85}; }

// Overshoot means the used row leans further out than the true row. With z = 10, u = (40, 5) and t
// = (20, 3): um = 40, tm = 20, and 40 > 10 + 20, so it overshoots. A used row inside the dead zone
// never overshoots; a true row inside it always is overshot.
bool rbe_axes_overshoot(const RbSample* u, const RbSample* t, const RbTolerance* tol) {
    const int z = tol->not_late_dead_zone;
    if (within(u->axis_x, u->axis_y, z)) return false;
    if (within(t->axis_x, t->axis_y, z)) return true;
    const int um = mag(u->axis_x) > mag(u->axis_y) ? mag(u->axis_x) : mag(u->axis_y);
    const int tm = mag(t->axis_x) > mag(t->axis_y) ? mag(t->axis_x) : mag(t->axis_y);
    return um > z + tm;
}

// False when either row is near centre or has a digital axis, or when an axis deflected at least
// direction_min in both rows flips sign. With m = 8, ux = 20 and tx = -9 flip sign, so the
// direction differs.
bool rbe_axes_same_direction(int ux, int uy, int tx, int ty, const RbTolerance* tol) {
    const int z = tol->late_dead_zone;
    const int k = tol->digital_stick;
    const int m = tol->direction_min;
    if (within(ux, uy, z) || digital(ux, k) || digital(uy, k)) return false;
    if (within(tx, ty, z) || digital(tx, k) || digital(ty, k)) return false;
    if (mag(ux) >= m && mag(tx) >= m && differ_in_sign(ux, tx)) return false;
    if (mag(uy) >= m && mag(ty) >= m && differ_in_sign(uy, ty)) return false;
    return true;
}

bool rbe_axes_differ(const RbSample* a, const RbSample* b, const RbTolerance* tol) {
    const int z = tol->not_late_dead_zone;
    if (a->buttons != b->buttons) return true;
    // A centred row a only passes when b is also inside the dead zone and each of b's axes is at
    // most 25.
    if (within(a->axis_x, a->axis_y, z) && !(within(b->axis_x, b->axis_y, z) && mag(b->axis_x) <= 25 &&
                                             mag(b->axis_y) <= 25))
        return true;
    const int xm = tol->not_late_x_min;
    if (mag(a->axis_x) > xm && mag(b->axis_x) > xm && differ_in_sign(a->axis_x, b->axis_x)) return true;
    const int dx = mag(a->axis_x - b->axis_x);
    const int dy = mag(a->axis_y - b->axis_y);
    const int limit = tol->not_late_max_diff;
    // Both deltas must stay within the smaller of not_late_max_diff and the dead zone.
    if (dx <= limit && dy <= limit && dx <= z && dy <= z) return false;
    return true;
}

// Returns 0 when the rows must roll back, or when either row is null; each nonzero code names the
// rule that found them equivalent.
int rbe_row_verdict(const RbSample* u, const RbSample* t, bool late, const RbTolerance* tol,
                    const RbEquivHooks* hooks) {
    // An all-null hook set, so the code below reads hook fields without checking hooks itself.
    static const RbEquivHooks none{};
    if (!u || !t) return 0;
    const RbTolerance defaults = rbe_tolerance_defaults();
    if (!tol) tol = &defaults;
    if (!hooks) hooks = &none;

    // Identical rows, tick included, give 2, or 1 when the used row was predicted and the
    // identical_predicted hook agrees.
    if (u->tick == t->tick && u->buttons == t->buttons && u->axis_x == t->axis_x && u->axis_y == t->axis_y)
        return u->predicted && ask(hooks->identical_predicted, hooks, u, t) ? 1 : 2;
    if (u->buttons == t->buttons && ask(hooks->same_buttons, hooks, u, t)) return 3;

    if (late) {
        // Late rows need exactly equal buttons.
        if (u->buttons != t->buttons || rbe_axes_overshoot(u, t, tol)) return 0;
        const int z = tol->late_dead_zone;
        const int k = tol->digital_stick;
        const bool u_out = mag(u->axis_x) > z || mag(u->axis_y) > z;
        const bool t_out = mag(t->axis_x) > z || mag(t->axis_y) > z;
        if (u_out && t_out && !digital(u->axis_x, k) && !digital(u->axis_y, k) && !digital(t->axis_x, k) &&
            !digital(t->axis_y, k) && rbe_axes_same_direction(u->axis_x, u->axis_y, t->axis_x, t->axis_y, tol)) {
            const int large = tol->large_deflection;
            const bool u_small = mag(u->axis_x) < large;
            const bool t_small = mag(t->axis_x) < large;
            // Both x axes must fall on the same side of large_deflection: with 40, x = 30 against
            // x = 50 rolls back.
            if (u_small != t_small) return 0;
            if (!u_small && !t_small && differ_in_sign(u->axis_x, t->axis_x)) return 0;
            const int dx = mag(u->axis_x - t->axis_x);
            const int dy = mag(u->axis_y - t->axis_y);
            if (hooks->close_analog && hooks->close_analog(hooks->context, dx, dy, tol->tight_match, u->predicted))
                return 4;
            if (ask(hooks->veto, hooks, u, t)) return 0;
            if (!u->predicted) {
                // A tight_match of 0 turns the tight test off; the loose test only adds anything
                // when it is wider than the tight one.
                if (tol->tight_match != 0 && dx <= tol->tight_match && dy <= tol->tight_match) return 5;
                if (tol->tight_match < tol->loose_match && dx <= tol->loose_match && dy <= tol->loose_match)
                    return 6;
            } else if (dx <= tol->loose_match && dy <= tol->loose_match &&
                       ask(hooks->predicted_close, hooks, u, t)) {
                return 7;
            }
        }
        return 0;
    }

    // Rows that are not late are checked for overshoot against the dead zone for rows that are not
    // late, then for a hook's consent, then against the rules in rbe_axes_differ.
    if (rbe_axes_overshoot(u, t, tol)) return 0;
    if (ask(hooks->not_late_equivalent, hooks, u, t)) return 8;
    return rbe_axes_differ(u, t, tol) ? 0 : 9;
}
