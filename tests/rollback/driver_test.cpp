// The rollback driver's configuration, host callbacks, settings, start and
// stop, against real sessions.

#include <gtest/gtest.h>

#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "tests/rollback/rollback_fixture.h"

namespace {

using rt::ClockedDriver;
using rt::DriverOptions;
using rt::EnvVars;

// A driver over a running session, started by the test after it changed
// the set-up (delay 5, no prediction given).
DriverOptions deferred(uint8_t slots = 2, uint8_t local = 0) {
    // Leaves the driver unstarted, so each test can change the config, the callbacks, the seat or
    // the environment before it calls start(). The delay of 5 is what the settings cases expect by
    // default, for example prediction depth 9 and the "D=5 P=9" start line.
    return DriverOptions{.slots = slots, .local = local, .delay = 5, .start = false};
}

// True only when every byte of the driver's callback copy equals a value-initialised
// RbHostCallbacks. A refused start is expected to leave the copy like that.
bool callbacks_cleared(const RbHostCallbacks& h) {
    const RbHostCallbacks zero{};
    return std::memcmp(&h, &zero, sizeof h) == 0;
}

// Each case clears some callbacks and expects one refusal naming a single callback. In the
// "several" case four slots are cleared, yet only snap_has is reported, so the name comes from the
// checking order, not from the order of clearing. run_tick is needed only by the inline shape:
// clearing it under the incremental shape still starts.
TEST(RollbackDriverStart, RequiredCallbacksAreCheckedInOrder) {
    struct Case {
        const char* name;
        int32_t shape;
        // Indexes into RbHostCallbacks seen as an array of pointers.
        std::vector<int> missing;  // slots of RbHostCallbacks to clear
        // The callback name expected in the refusal line.
        const char* named;         // nullptr: starts
    };
    const Case cases[] = {
        {"only run_tick, incremental", RB_REPLAY_INCREMENTAL, {7}, nullptr},
        {"only run_tick, inline", RB_REPLAY_INLINE, {7}, "run_tick (required by RNET_RB_REPLAY_INLINE)"},
        {"several", RB_REPLAY_INLINE, {19, 12, 3, 6}, "snap_has"},
        {"the clock last", RB_REPLAY_INCREMENTAL, {19, 7}, "now_ms"},
        {"optional slots", RB_REPLAY_INLINE, {13, 15, 16, 18}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClockedDriver s(deferred());
        s.config.replay_shape = k.shape;
        // Clearing by index relies on every member of RbHostCallbacks being pointer-sized and laid
        // out with no gaps.
        void** slots = reinterpret_cast<void**>(&s.callbacks);
        for (int slot : k.missing) slots[slot] = nullptr;
        // Captures stderr for this scope. It is merged with the host log, so the count does not
        // depend on which sink the refusal was written to.
        rt::StderrLines err;
        const int started = s.start();
        std::vector<std::string> lines = s.host.lines;
        for (const std::string& l : err.take()) lines.push_back(l);
        if (!k.named) {
            EXPECT_EQ(started, 1);
            continue;
        }
        EXPECT_EQ(started, 0);
        EXPECT_FALSE(s.driver->started);
        // Exactly one line is expected, even when several callbacks are missing.
        EXPECT_EQ(rt::count_containing(lines, std::string("zarn2_netplay: RB start refused — host callback ") +
                                                  k.named + " is missing."),
                  1);
        EXPECT_TRUE(callbacks_cleared(s.driver->callbacks));
    }
}

// Each refusal returns 0. A missing config or host is reported on stderr, while a missing session
// is reported through the host log.
TEST(RollbackDriverStart, RefusalsWithoutConfigHostOrSession) {
    ClockedDriver s(deferred());
    {
        rt::StderrLines err;
        // The same driver is reused for each refusal, which shows that a refused start leaves it
        // startable.
        EXPECT_EQ(rnet_rb_start(s.driver, nullptr, &s.callbacks), 0);
        EXPECT_EQ(rnet_rb_start(s.driver, &s.config, nullptr), 0);
        const auto lines = err.take();
        EXPECT_EQ(rt::count_containing(lines, "rnet_rb: driver start with no config — refused"), 1);
        EXPECT_EQ(rt::count_containing(lines, "rnet_rb: driver start with no host — refused"), 1);
    }
    s.config.session = nullptr;
    EXPECT_EQ(s.start(), 0);
    EXPECT_EQ(s.host.count("zarn2_netplay: RB start with no session binding — cfg.session is NULL, so there is no "
                           "wire to run an episode over."),
              1);
    // A null driver is refused too, and no log line is checked for it.
    EXPECT_EQ(rnet_rb_start(nullptr, &s.config, &s.callbacks), 0);
    // A seat number above 8 reads as seat 0.
    ClockedDriver nine(deferred());
    nine.seat_var = 9;
    ASSERT_EQ(nine.start(), 1);
    EXPECT_EQ(nine.driver->seat, 0u);
    // A seat above the seats is not a seat the episode core can take.
    ClockedDriver far(deferred());
    // Seat 5 of 2 slots reaches the session, which rejects it, and the refusal line carries both
    // numbers.
    far.seat_var = 5;
    EXPECT_EQ(far.start(), 0);
    EXPECT_EQ(far.host.count("RB start refused — rollback session rejected slot=5 slots=2"), 1);
}

// In the cases shown, the ZARN2 name wins whenever it holds a value that is taken: "2" beats
// RNET's "4". An empty ZARN2 value lets the RNET name through. "17", "0" and "4x" give 1, while
// "16" is taken as is.
TEST(RollbackDriverSettings, SnapIntervalAndItsTwoNames) {
    struct Case {
        const char* zarn2;
        const char* rnet;
        uint32_t interval;
    };
    const Case cases[] = {
        {"17", nullptr, 1}, {"0", nullptr, 1}, {"4x", nullptr, 1}, {"16", nullptr, 16},
        {nullptr, "4", 4},  {"", "4", 4},      {"2", "4", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.zarn2 ? k.zarn2 : "unset") + " / " + (k.rnet ? k.rnet : "unset"));
        // A null value leaves that variable unset for this case.
        EnvVars env({{"ZARN2_RB_SNAP_INTERVAL", k.zarn2}, {"RNET_RB_SNAP_INTERVAL", k.rnet}});
        ClockedDriver s(deferred());
        ASSERT_EQ(s.start(), 1);
        EXPECT_EQ(s.driver->settings.snap_interval, k.interval);
    }
}

// Depths expected from the delay alone are 6, 9 and 16 for delays 0, 5 and 20. A missing delay
// pointer gives the same 6 as delay 0. A configured 3 is kept, but a configured 1 counts as not
// given. The environment setting overrides the configured value, and 33 is refused, leaving the
// derived 9.
TEST(RollbackDriverSettings, PredictionDepthAndTipRunway) {
    struct Case {
        const char* name;
        bool delay_pointer;
        uint32_t delay;
        int32_t configured;
        const char* env;
        int32_t depth;
    };
    const Case cases[] = {
        {"delay 5", true, 5, 0, nullptr, 9},      {"delay 0", true, 0, 0, nullptr, 6},
        {"delay 20", true, 20, 0, nullptr, 16},   {"no delay pointer", false, 0, 0, nullptr, 6},
        {"configured 3", true, 5, 3, nullptr, 3}, {"configured 1 is derived", true, 5, 1, nullptr, 9},
        {"setting 12", true, 5, 3, "12", 12},     {"setting 33 is refused", true, 5, 0, "33", 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnvVars env({{"ZARN2_RB_PREDICTION", k.env}});
        ClockedDriver s(deferred());
        s.delay_var = k.delay;
        s.prediction_var = k.configured;
        if (!k.delay_pointer) s.config.input_delay = nullptr;
        ASSERT_EQ(s.start(), 1);
        EXPECT_EQ(s.driver->settings.prediction, k.depth);
        // The pacing hooks read the same depth the driver settled on.
        EXPECT_EQ(*rbe_pacing_hooks()->prediction, k.depth);
    }
    struct Runway {
        const char* value;
        uint32_t runway, window;
    };
    // "20" widens the window to 20, while "0" leaves the window at 16. Unset and the refused "33"
    // both give runway 12.
    for (const Runway& k : {Runway{"20", 20, 20}, Runway{"0", 0, 16}, Runway{nullptr, 12, 16}, Runway{"33", 12, 16}}) {
        EnvVars env({{"ZARN2_RB_TIP_RUNWAY", k.value}});
        ClockedDriver s(deferred());
        ASSERT_EQ(s.start(), 1);
        EXPECT_EQ(rbe_runway(s.driver->core), k.runway);
        EXPECT_EQ(rbe_window(s.driver->core), k.window);
    }
}

// In the expected values, RNET's negative mispredict count becomes 0 and logs no FORCE MISPREDICT
// line. A timeout of 99 ms is not taken, and 2000 is expected instead. The boot-fork and
// mod-mismatch switches record which variable name set them.
TEST(RollbackDriverSettings, ValidationSwitchesAndTheirLines) {
    EnvVars env({{"ZARN2_RB_FORCE_FORK", "3"},
                 {"RNET_RB_FORCE_MISPREDICT", "-4"},
                 {"ZARN2_RB_FORCE_MODSET", "mods=none"},
                 {"ZARN2_RB_ALLOW_BOOT_FORK", "1"},
                 {"ZARN2_RB_ALLOW_MOD_MISMATCH", "2"},
                 {"ZARN2_RB_EPISODE_TIMEOUT_MS", "99"},
                 {"ZARN2_RB_LOCKSTEP_TICKS", "600"}});
    ClockedDriver s(deferred());
    ASSERT_EQ(s.start(), 1);
    const RbSettings& set = s.driver->settings;
    EXPECT_EQ(set.force_fork, 3);
    EXPECT_EQ(set.force_mispredict, 0);
    EXPECT_STREQ(set.force_modset, "mods=none");
    EXPECT_EQ(set.allow_boot_fork, 1);
    EXPECT_STREQ(set.allow_boot_fork_name, "ZARN2_RB_ALLOW_BOOT_FORK");
    EXPECT_EQ(set.allow_mod_mismatch, 0);
    EXPECT_STREQ(set.allow_mod_mismatch_name, "ZARN2_RB_ALLOW_MOD_MISMATCH");  // set, but out of range
    EXPECT_EQ(set.episode_timeout_ms, 2000u);
    EXPECT_EQ(set.lockstep_ticks, 600u);
    // Only the fork switch produces a validation line here.
    EXPECT_EQ(s.host.count("rbe: FORCE FORK every 3 baseline exchange (validation only)"), 1);
    EXPECT_EQ(s.host.count("FORCE MISPREDICT"), 0);
    // "rbe: " lines carry no log name.
    EXPECT_EQ(s.host.count("zarn2_netplay: rbe:"), 0);
}

// FORCE_MODSET is taken whole up to the mod set's 1,023 characters; a
// longer text is not taken (nothing cut is sent), and the log says why.
TEST(RollbackDriverSettings, AForcedModSetPastItsLengthIsNotTaken) {
    // 1023 is the last length that is taken; 1024 and 5000 are not.
    for (const size_t length : {size_t(1023), size_t(1024), size_t(5000)}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'm');
        EnvVars env({{"ZARN2_RB_FORCE_MODSET", text.c_str()}});
        ClockedDriver s(deferred());
        ASSERT_EQ(s.start(), 1);
        const RbSettings& set = s.driver->settings;
        const bool taken = length <= 1023;
        EXPECT_EQ(set.force_modset_have, taken ? 1 : 0);
        // A text that is not taken leaves force_modset empty, not cut short.
        EXPECT_EQ(std::string(set.force_modset), taken ? text : std::string());
        EXPECT_EQ(s.host.count("rbe: FORCE_MODSET not taken: longer than 1023 characters"), taken ? 0 : 1);
    }
}

TEST(RollbackDriverSettings, LockstepPinnedByTheSettingOrAnObserverSeat) {
    {
        // "yes" pins lockstep on and names the reason in the log.
        EnvVars env({{"ZARN2_RB_LOCKSTEP", "yes"}});
        ClockedDriver s(deferred());
        ASSERT_EQ(s.start(), 1);
        EXPECT_EQ(s.host.count("rbe: LOCKSTEP pinned on — remote input is never predicted (ZARN2_RB_LOCKSTEP)"), 1);
        const RbPacingHooks* h = rbe_pacing_hooks();
        EXPECT_EQ(h->lockstep(h->context), 1);
        EXPECT_STREQ(h->lockstep_name(h->context), "lockstep_pinned");
    }
    {
        // "0 please" does not pin lockstep, and lockstep stays off.
        EnvVars env({{"ZARN2_RB_LOCKSTEP", "0 please"}});
        ClockedDriver s(deferred());
        ASSERT_EQ(s.start(), 1);
        EXPECT_FALSE(s.driver->settings.lockstep_pinned);
        const RbPacingHooks* h = rbe_pacing_hooks();
        EXPECT_EQ(h->lockstep(h->context), 0);
        // With lockstep_end ahead of sim, the hook reports lockstep under the name
        // desync_cooldown. Once sim reaches lockstep_end (10 == 10), lockstep is off again.
        s.driver->lockstep_end = 10;  // a lockstep window after a fork
        EXPECT_EQ(h->lockstep(h->context), 1);
        EXPECT_EQ(h->lockstep_again(h->context), 1);
        EXPECT_STREQ(h->lockstep_name(h->context), "desync_cooldown");
        s.driver->sim = 10;
        EXPECT_EQ(h->lockstep(h->context), 0);
    }
    // Local seat 2 of 2 slots is an observer. Lockstep is pinned, and both playing seats count as
    // peers (0x3).
    ClockedDriver observer(deferred(2, 2));
    ASSERT_EQ(observer.start(), 1);
    EXPECT_EQ(observer.host.count("rbe: LOCKSTEP pinned on — remote input is never predicted (observer)"), 1);
    EXPECT_TRUE(observer.driver->settings.lockstep_pinned);
    EXPECT_EQ(rb_peer_mask(observer.driver), 0x3u);
}

TEST(RollbackDriverStart, SeedsTheHistoryPeerFilterAndPacing) {
    ClockedDriver s(deferred(3, 1));
    // Preset so the test can see that start overwrites it.
    s.session->peer_filter = 2;
    ASSERT_EQ(s.start(), 1);
    RbDriver* d = s.driver;
    EXPECT_EQ(d->started, 1);
    // Start seeds tick 0. Each seat's row 0 is that seat's neutral buttons and is not marked
    // predicted.
    EXPECT_EQ(rnet_rb_tick(d), 0u);
    EXPECT_EQ(d->history.seats, 3u);
    for (int seat = 0; seat < 3; ++seat) {
        RbRow row{};
        ASSERT_TRUE(rbe_history_get(&d->history, seat, 0, &row));
        EXPECT_EQ(row.buttons, rt::neutral_buttons(seat));
        EXPECT_EQ(row.predicted, 0);
        EXPECT_EQ(d->history.neutral[seat].buttons, rt::neutral_buttons(seat));
    }
    // With one peer the filter holds that peer's seat, as in the pair below.
    EXPECT_EQ(s.session->peer_filter, -1);  // two peers
    EXPECT_EQ(d->pacing_active, 1);
    EXPECT_EQ(s.host.count("zarn2_netplay: ROLLBACK start slot=1 slots=3 D=5 P=9 snap_interval=1 snap_depth=64 "
                           "(reach 64 ticks) tip_runway=12"),
              1);
    // The replay shape line is written only for the incremental shape.
    EXPECT_EQ(s.host.count("RB replay shape: incremental"), 0);

    ClockedDriver pair(deferred(2, 1));
    pair.config.replay_shape = RB_REPLAY_INCREMENTAL;
    ASSERT_EQ(pair.start(), 1);
    EXPECT_EQ(pair.session->peer_filter, 0);  // the one peer
    EXPECT_EQ(pair.host.count("zarn2_netplay: RB replay shape: incremental (one replayed tick per host iteration)"),
              1);

    ClockedDriver masked(deferred(4, 0));
    masked.config.seat_mask = 0x5;  // seats 0 and 2 play
    ASSERT_EQ(masked.start(), 1);
    // Seat mask 0x5 with local seat 0 leaves seat 2 as the only peer.
    EXPECT_EQ(masked.session->peer_filter, 2);
}

TEST(RollbackDriverStart, StopClearsTheRunAndThePacingHooks) {
    ClockedDriver s(deferred());
    // The identities and the mod set are set before start and must survive both stop and the next
    // start.
    rnet_rb_set_hashes(s.driver, 0xB111D, 0xC0F16);
    rnet_rb_set_modset(s.driver, "zarn2-native-netplay-6;opts", nullptr, nullptr);
    ASSERT_EQ(s.start(), 1);
    RbDriver* d = s.driver;
    EXPECT_EQ(rbe_pacing_hooks()->context, d);
    d->sim = 40;
    d->stage = RB_STAGE_TIPHOLD;
    d->resim_open = 1;
    d->admitted = 1;
    d->post_mask = 2;
    d->committed_mask = 2;
    d->fork.flag = 1;
    d->forks = 3;
    d->replayed_ticks = 99;
    d->episodes_opened = 4;
    // A resim left open is ended once through the host.
    rnet_rb_stop(d);
    EXPECT_EQ(s.host.resim_ends, 1);
    EXPECT_EQ(d->core, nullptr);
    EXPECT_EQ(d->started, 0);
    EXPECT_EQ(rnet_rb_tick(d), 0u);
    EXPECT_EQ(rnet_rb_episode_open(d), 0);
    EXPECT_EQ(rnet_rb_desyncs(d), 0u);
    EXPECT_EQ(d->resim_open | d->admitted | d->post_mask | d->committed_mask | d->fork.flag, 0u);
    EXPECT_EQ(d->replayed_ticks, 0u);
    // The opened-episode count survives stop but is reset by the next start.
    EXPECT_EQ(rnet_rb_episodes(d), 4u);  // not among what a stop clears
    // The pacing hooks are unbound, so pacing no longer reaches the stopped driver or its clock.
    EXPECT_EQ(rbe_pacing_hooks()->context, nullptr);
    EXPECT_EQ(rbe_pacing_hooks()->now_ms, nullptr);

    // A new start clears the run but keeps the identities and the mod set.
    ASSERT_EQ(s.start(), 1);
    EXPECT_EQ(d->build_id, 0xB111Du);
    EXPECT_EQ(d->config_id, 0xC0F16u);
    EXPECT_STREQ(d->modset_text, "zarn2-native-netplay-6;opts");
    EXPECT_EQ(d->episodes_opened, 0u);
    // -1 marks "no seat" for the forced seat, the replay failure and each owed correction.
    EXPECT_EQ(d->forced_seat, -1);
    EXPECT_EQ(d->replay_fail_seat, -1);
    EXPECT_EQ(d->owed[5].seat, -1);
    // Queries of no driver.
    EXPECT_EQ(rnet_rb_tick(nullptr), 0u);
    EXPECT_EQ(rnet_rb_refusal(nullptr), nullptr);
    EXPECT_EQ(rnet_rb_rtt_ms(nullptr), 0u);
}

// With boot not yet done, a hold is reported as boot_digest_wait, except while an episode is in
// sealing. Once boot is done, setting a mod set holds as modset_wait until it is resolved. A
// resolved set that carries a refusal holds as refused, and the refusal text is returned by
// rnet_rb_refusal.
TEST(RollbackDriverHooks, AdmissionHoldAnswersFromTheAgreementState) {
    ClockedDriver c(DriverOptions{.boot_done = false});
    ASSERT_EQ(c.started, 1);
    RbDriver* d = c.driver;
    const char* name = nullptr;
    EXPECT_EQ(rb_hook_hold(d, 0, 0, &name), 0);
    EXPECT_EQ(rb_hook_hold(d, 1, 1, &name), 1);
    EXPECT_STREQ(name, "boot_digest_wait");
    d->stage = RB_STAGE_SEALING;  // an open episode goes on
    EXPECT_EQ(rb_hook_hold(d, 1, 1, &name), 0);
    d->stage = RB_STAGE_IDLE;
    d->boot_done = 1;
    EXPECT_EQ(rb_hook_hold(d, 1, 1, &name), 0);
    rnet_rb_set_modset(d, "set", nullptr, nullptr);
    EXPECT_EQ(rb_hook_hold(d, 5, 5, &name), 1);
    EXPECT_STREQ(name, "modset_wait");
    d->modset_resolved = 1;
    d->refusal = "mod_set_not_agreed";
    EXPECT_EQ(rb_hook_hold(d, 5, 5, &name), 1);
    EXPECT_STREQ(name, "refused");
    EXPECT_STREQ(rnet_rb_refusal(d), "mod_set_not_agreed");
}

TEST(RollbackDriverHooks, PeersAndSenders) {
    // Four slots, local seat 1 and mask 0x7 leave seats 0 and 2 as peers (0x5). A sender gets its
    // bit only if it is one of these peers.
    ClockedDriver c(DriverOptions{.slots = 4, .local = 1, .seat_mask = 0x7});
    ASSERT_EQ(c.started, 1);
    EXPECT_EQ(rb_peer_mask(c.driver), 0x5u);
    EXPECT_EQ(rb_sender_bit(c.driver, 0), 0x1u);
    EXPECT_EQ(rb_sender_bit(c.driver, 1), 0u);  // ourselves
    EXPECT_EQ(rb_sender_bit(c.driver, 3), 0u);  // outside the seat mask
    EXPECT_EQ(rb_sender_bit(c.driver, 9), 0u);

    // With a single peer, a message whose sender is outside the match still
    // does not count as that peer's.
    ClockedDriver pair;
    ASSERT_EQ(pair.started, 1);
    EXPECT_EQ(rb_peer_mask(pair.driver), 0x2u);
    EXPECT_EQ(rb_sender_bit(pair.driver, 1), 0x2u);
    EXPECT_EQ(rb_sender_bit(pair.driver, 5), 0u);
    // A negative sender gets no bit either.
    EXPECT_EQ(rb_sender_bit(pair.driver, -1), 0u);
}

TEST(RollbackDriverHooks, CoreHooksReachTheHost) {
    ClockedDriver c(DriverOptions{.slots = 3, .seat_mask = 0x3});
    ASSERT_EQ(c.started, 1);
    RbDriver* d = c.driver;
    RbEpisodeCore* core = d->core;
    // Seat 4 is beyond the three slots and gives 0.
    EXPECT_EQ(core->hooks.digest(d, 0), 0xD1CE0000u);
    EXPECT_EQ(core->hooks.digest(d, 2), 0x22u);
    EXPECT_EQ(core->hooks.digest(d, 4), 0u);

    // Chains of every peer must be confirmed through the tick.
    for (uint32_t t = 0; t <= 5; ++t) {
        rbe_chain_put_local(&d->chains[1], t, t);
        rbe_chain_put_peer(&d->chains[1], t, t);
    }
    EXPECT_EQ(core->hooks.chain_confirmed(d, 5), 1);
    EXPECT_EQ(core->hooks.chain_confirmed(d, 6), 0);

    // The row source: history rows; our own row from the session's published
    // input; a seat outside the seat mask as an empty row.
    RbRow peer{};
    peer.tick = 30;
    peer.buttons = 0x0044;
    peer.present = 1;
    rbe_history_put(&d->history, 1, &peer);
    // Our tip is 32, so tick 31 has published input to seal from.
    c.seat->hold_local(30, 32);
    RbRow out{};
    ASSERT_TRUE(rb_row_for_seal(d, 1, 30, &out));
    EXPECT_EQ(out.buttons, 0x0044);
    EXPECT_FALSE(rb_row_for_seal(d, 1, 31, &out));
    ASSERT_TRUE(rb_row_for_seal(d, 0, 31, &out));
    const RnetRow sampled = nt::sampled_row(0, 31);
    EXPECT_EQ(out.buttons, sampled.data[0] | sampled.data[1] << 8);
    EXPECT_EQ(out.tick, 31u);
    EXPECT_EQ(c.host.count("RB local row sealed from published input tick=31 (our tip=32) slot=0"), 1);
    // The sampled local row is also written into the history.
    EXPECT_TRUE(rbe_history_get(&d->history, 0, 31, nullptr));
    ASSERT_TRUE(rb_row_for_seal(d, 2, 31, &out));
    EXPECT_EQ(out.buttons, 0u);
    EXPECT_EQ(out.present, 1);
    // Seat 3 is beyond the slots, so no row is given.
    EXPECT_FALSE(rb_row_for_seal(d, 3, 31, &out));

    // Sealing and replaying one tick through the hooks.
    RbEpisode e{9, 30, 30, 31, 1, 1, 0, 0};
    d->episode = e;
    rbe_begin(core, &e);
    rbe_seal_span(core, 30, 31);
    ASSERT_TRUE(rbe_is_open(core));
    EXPECT_EQ(rb_replay_tick(d, 31), 0);  // seat 1's row of 31 was never had
    EXPECT_EQ(d->replay_fail_seat, 1);
    EXPECT_EQ(d->replay_fail_tick, 31u);
    peer.tick = 31;
    RbRow chunk[2] = {peer, peer};
    // Supplying seat 1's rows through a sealed chunk lets the same tick replay.
    ASSERT_TRUE(rbe_seal_chunk(core, 9, 30, 31, 1, 0, chunk, 2));
    EXPECT_EQ(rb_replay_tick(d, 31), 1);
    // The replayed tick records seat 1's digest bit, and the stored digest is the value the host's
    // digest hook gives for seat 0.
    EXPECT_EQ(d->replay_digest_mask, 0x2u);
    EXPECT_EQ(d->replay_digests[1], 0xD1CE0000u);
    EXPECT_EQ(d->replayed_ticks, 1u);
}

}  // namespace
