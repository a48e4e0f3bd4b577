// What the seats agree on before the match gets going: the mod set (the
// host's text, which every guest must be able to honour), the peer
// identities (build and configuration) and the boot digest (the state
// digest of tick 0).  A failed mod set or boot digest refuses the match:
// no further tick is admitted and the host is asked to return to the lobby.

#include <cstdio>
#include <cstring>

#include "netplay/rnet_rb_internal.h"
#include "netplay/rnet_services.h"
#include "netplay/rnet_session.h"

namespace {

// Size in bytes of every reason and report buffer in this file: the text read by
// rnet_pop_peer_report and the reason buffer passed to the mod-set hooks.
constexpr int kReasonMax = 96;

// Fails the mod-set agreement (once), with `reason`.
void modset_failed(RbDriver* d, const char* reason) {
    // The resolved flag is set before anything else, so a later failure, such as the timeout after
    // a peer's rejection, neither logs again nor refuses a second time.
    if (d->modset_resolved) return;
    d->modset_resolved = 1;
    d->modset_agreed = 0;
    rb_log(d,
           "MOD SET NOT AGREED — %s. The match cannot start: the host decides which mods run, and a peer that cannot "
           "match them is running a different game.\n",
           reason);
    // With ALLOW_MOD_MISMATCH set, the failed agreement still counts as agreed and no refusal is
    // made.
    if (d->settings.allow_mod_mismatch) {
        rb_log(d, "  %s=1 — starting anyway; expect an immediate desync\n", d->settings.allow_mod_mismatch_name);
        d->modset_agreed = 1;
        return;
    }
    rb_refuse(d, "mod_set_not_agreed");
}

// The host's side: it publishes its text and reads the peers' reports until every peer has
// confirmed or one has rejected.
void host_modset_step(RbDriver* d, RnetSession* session) {
    // A FORCE_MODSET text takes the place of the host's own text, both in what is sent and in what
    // the peers judge.
    const char* text = d->settings.force_modset_have ? d->settings.force_modset : d->modset_text;
    // The text goes out on every call until a send succeeds, then again whenever sim is a multiple
    // of 30. Before the match moves, sim stays at 0, so it is sent on every call.
    if (!d->modset_sent || d->sim % 30 == 0) {
        if (rnet_send_modset(session, text) == 0) d->modset_sent = 1;
    }
    const uint32_t peers = rb_peer_mask(d);
    uint8_t flag = 0;
    char report[kReasonMax];
    // All queued reports are drained, and reports from seats that are not peers are skipped. After
    // a rejection the function returns at once and leaves the remaining reports unread.
    while (rnet_pop_peer_report(session, &flag, report, sizeof report)) {
        const int sender = rnet_last_sender(session);
        const uint32_t bit = rb_sender_bit(d, sender);
        if (!bit) continue;
        // A nonzero flag is a rejection. One rejecting peer fails the agreement for the whole
        // match.
        if (flag) {
            char reason[kReasonMax + 64];
            std::snprintf(reason, sizeof reason, "peer (seat %d) reports: %s", sender,
                          report[0] ? report : "(no reason given)");
            modset_failed(d, reason);
            return;
        }
        // Each seat is logged only on its first confirmation. Repeat confirmations, answering the
        // host's periodic resends, only leave the mask unchanged.
        if (!(d->modset_confirmed_mask & bit)) {
            rb_log(d, "peer confirmed the mod set (seat %d)\n", sender);
            d->modset_confirmed_mask |= bit;
        }
    }
    // With no peers, the peer mask is 0, so the check is true at once and the mod set resolves as
    // agreed.
    if ((d->modset_confirmed_mask & peers) == peers) {
        d->modset_resolved = 1;
        d->modset_agreed = 1;
    }
}

// The guest's side: nothing happens until the host's text arrives. The guest then answers it once
// and resolves.
void guest_modset_step(RbDriver* d, RnetSession* session) {
    char text[RNET_MODSET_TEXT_MAX + 1];
    if (!rnet_pop_modset(session, text, sizeof text)) return;
    // With no check hook, any host text is accepted and confirmed with flag 0 and an empty reason.
    if (!d->modset_check) {
        rnet_send_peer_report(session, 0, "");
        d->modset_resolved = 1;
        d->modset_agreed = 1;
        rb_log(d, "host mod set accepted:\n%s\n", text);
        return;
    }
    char reason[kReasonMax] = {};
    // A nonzero verdict means the text cannot be honoured. The hook's reason goes to the host in
    // either case.
    const int verdict = d->modset_check(text, reason, kReasonMax);
    rnet_send_peer_report(session, verdict ? 1 : 0, reason);
    if (verdict == 0) {
        d->modset_resolved = 1;
        d->modset_agreed = 1;
        rb_log(d, "host mod set accepted:\n%s\n", text);
        return;
    }
    // The apply hook is tried only after a rejection. Its result changes only the wording of the
    // failure; the agreement still fails.
    char applied[kReasonMax] = {};
    const bool changed = d->modset_apply && d->modset_apply(text, applied, kReasonMax) == 0;
    // The buffer holds the whole host text plus the fixed sentences around it.
    char why[RNET_MODSET_TEXT_MAX + 400];
    std::snprintf(why, sizeof why, "%s.%s Host wants:\n%s", reason[0] ? reason : "cannot honour the host's set",
                  changed ? " Your settings have been changed to match the host — start the game again to join."
                          : " Your settings were NOT changed; this build cannot run the host's set at all.",
                  text);
    modset_failed(d, why);
}

// The seat's identity is logged next to ours. It uses rb_config_identity, so a forced mismatch
// shows the altered value that was actually sent.
void log_identity_pair(RbDriver* d, int seat) {
    const uint32_t ours_config = rb_config_identity(d);
    const bool build_differs = d->peer_build[seat] != d->build_id;
    const bool config_differs = d->peer_config[seat] != ours_config;
    rb_log(d, "  peer identity (seat %d): build ours=%08x peer=%08x%s, content ours=%08x peer=%08x%s\n", seat,
           d->build_id, d->peer_build[seat], build_differs ? "  <-- DIFFERENT" : "", ours_config,
           d->peer_config[seat], config_differs ? "  <-- DIFFERENT" : "");
}

}  // namespace

// FORCE_MOD_MISMATCH XORs RB_MOD_MISMATCH_MASK into the configuration identity we advertise and
// compare, so peers see a content mismatch. The build id is left as it is.
uint32_t rb_config_identity(const RbDriver* d) {
    return d->settings.force_mod_mismatch ? d->config_id ^ RB_MOD_MISMATCH_MASK : d->config_id;
}

// The first reason wins and later calls do nothing. The pointer is stored, not copied, so it must
// outlive the driver; every call shown passes a string literal.
void rb_refuse(RbDriver* d, const char* reason) {
    if (d->refusal) return;
    d->refusal = reason;
    rb_log(d, "RB match refused (%s) at sim=%u — no further tick is admitted; asking the host to return to the "
              "lobby\n",
           reason, d->sim);
    d->callbacks.request_return_to_lobby(d->callbacks.context);
}

// Runs only once a session exists and a mod-set text was given. Seat 0 acts as host and every
// other seat as guest.
void rb_modset_step(RbDriver* d) {
    RnetSession* session = rb_session(d);
    if (!session || !d->modset_have) return;
    const bool host = d->seat == 0;
    // Once resolved, a guest still answers each text the host sends again with its stored verdict.
    // A host whose first report was lost therefore still hears back.
    if (d->modset_resolved) {
        if (host) return;
        char text[RNET_MODSET_TEXT_MAX + 1];
        if (rnet_pop_modset(session, text, sizeof text))
            rnet_send_peer_report(session, d->modset_agreed ? 0 : 1,
                                  d->modset_agreed ? "" : "cannot honour the host's set");
        return;
    }
    const uint32_t now = rb_now(d);
    if (!d->modset_start_ms) d->modset_start_ms = rnet_stamp(now);
    if (host) {
        host_modset_step(d, session);
    } else {
        guest_modset_step(d, session);
    }
    // Each side waits RB_AGREEMENT_WAIT_MS from its first unresolved call. Unsigned subtraction
    // keeps the elapsed time right across a wrap of the millisecond clock.
    if (d->modset_resolved || now - d->modset_start_ms < RB_AGREEMENT_WAIT_MS) return;
    if (host) {
        char reason[160];
        // The masks are printed in hex. For example, "seats 2 of 6" means only seat 1 answered
        // while seats 1 and 2 were expected.
        std::snprintf(reason, sizeof reason,
                      "the peer never confirmed it (seats %x of %x answered; an older build cannot answer)",
                      d->modset_confirmed_mask, rb_peer_mask(d));
        modset_failed(d, reason);
    } else {
        modset_failed(d, "the host never published one (an older build does not send it)");
    }
}

// Identity goes out only during the first 90 ticks, and only when at least one of the two hashes
// was set.
void rb_send_identity(RbDriver* d) {
    RnetSession* session = rb_session(d);
    if (!session || d->sim > 90 || (d->build_id == 0 && d->config_id == 0)) return;
    const uint32_t peers = rb_peer_mask(d);
    // Resending stops once every peer's identity is held, ours has gone out, and no peer has
    // reported lacking ours.
    if ((d->identity_mask & peers) == peers && d->identity_sent && !d->identity_lacks_ours) return;
    const uint32_t now = rb_now(d);
    // Resends happen at most once per 100 ms.
    if (d->identity_sent && now - d->identity_sent_ms < 100) return;
    // The held mask lists the seats whose identity we hold, ours included, cut to eight bits. A
    // peer that finds its own bit missing sends again.
    const uint32_t held = (d->identity_mask | (1u << d->seat)) & 0xFF;
    // The fields map as build into the argument, configuration into the load and the held mask
    // into the target; rb_on_identity reads them back in that order.
    const int sent = rnet_send_rb_sync(session, 0, d->build_id, rb_config_identity(d), held,
                                       static_cast<uint8_t>(d->seat), RB_OP_IDENTITY, 0);
    // Under FORCE_MOD_MISMATCH a failed send still counts as sent, so resends are throttled all
    // the same.
    if (sent == 0 || d->settings.force_mod_mismatch) {
        d->identity_sent = 1;
        d->identity_lacks_ours = 0;
        d->identity_sent_ms = now;
    }
}

void rb_on_identity(RbDriver* d, int sender, uint32_t build, uint32_t config, uint32_t mask) {
    const uint32_t bit = rb_sender_bit(d, sender);
    if (!bit) return;
    // A peer whose held mask lacks our seat clears the "sent" condition, and rb_send_identity
    // sends ours again.
    if (!(mask & (1u << d->seat))) d->identity_lacks_ours = 1;
    // An unchanged identity from a known seat is ignored, so each seat is logged and judged once
    // per change.
    if ((d->identity_mask & bit) && d->peer_build[sender] == build && d->peer_config[sender] == config) return;
    d->peer_build[sender] = build;
    d->peer_config[sender] = config;
    d->identity_mask |= bit;
    // With no hashes of our own, the peer's values are stored for later log lines but not judged.
    if (d->build_id == 0 && d->config_id == 0) return;
    const uint32_t ours = rb_config_identity(d);
    const bool same_build = build == d->build_id;
    const bool same_config = config == ours;
    if (same_build && same_config) {
        rb_log(d, "peer identity matches (seat %d: build=%08x content=%08x)\n", sender, build, config);
        return;
    }
    if (!same_build)
        rb_log(d,
               "peer BUILD differs (seat %d) ours=%08x peer=%08x — not refused on its own, because a build can differ "
               "without changing what the guest simulates. The boot digest is the arbiter.\n",
               sender, d->build_id, build);
    // Only a configuration difference refuses the match; a build difference alone was logged above
    // and is left to the boot digest.
    if (same_config) return;
    rb_log(d,
           "MOD SETS DIFFER ours=%08x peer=%08x (seat %d) — this match cannot be played. Every mod in the set changes "
           "what the guest simulates, so the two sides are running different games. Compare the \"game: mod set\" "
           "line in each log; the host's selection is the one to match.\n",
           ours, config, sender);
    if (d->settings.allow_mod_mismatch) {
        rb_log(d, "  %s=1 — continuing anyway; expect an immediate desync\n", d->settings.allow_mod_mismatch_name);
        return;
    }
    rb_refuse(d, "mod_set_mismatch");
}

// Returns 1 while admission must wait for the boot digests, else 0. A refusal also returns 0 and
// is recorded in refusal instead.
int rb_boot_digest_check(RbDriver* d) {
    if (!d || !d->started || d->boot_done) return 0;
    const uint32_t peers = rb_peer_mask(d);
    if (!peers) {
        // Nothing to compare with: the check is over at once.
        d->boot_done = 1;
        return 0;
    }
    if (!d->boot_taken) {
        // Our own tick-0 digest is read from the chain of the lowest peer seat; for peers 0b0110
        // that is chain 1. The check holds until that digest exists.
        if (!rbe_chain_local(&d->chains[__builtin_ctz(peers)], 0, &d->boot_digest)) return 1;
        d->boot_taken = 1;
        if (d->callbacks.on_boot_digest) d->callbacks.on_boot_digest(d->callbacks.context, 0, &d->boot_digest);
    }
    // Each peer's tick-0 digest is taken once from its chain, as soon as it has arrived.
    for (int s = 0; s < 8; ++s) {
        const uint32_t bit = 1u << s;
        if ((peers & bit) && !(d->peer_boot_mask & bit) && rbe_chain_peer(&d->chains[s], 0, &d->peer_boot[s]))
            d->peer_boot_mask |= bit;
    }
    const uint32_t missing = peers & ~d->peer_boot_mask;
    if (missing) {
        const uint32_t now = rb_now(d);
        // The wait is stamped at the first call that finds a digest missing. After
        // RB_AGREEMENT_WAIT_MS the match starts unverified rather than refused.
        if (!d->boot_wait_ms) d->boot_wait_ms = rnet_stamp(now);
        if (!d->boot_wait_logged) {
            d->boot_wait_logged = 1;
            rb_log(d, "RB boot digest wait — ours=%08x, peer tick 0 not in yet\n", d->boot_digest);
        }
        if (now - d->boot_wait_ms <= RB_AGREEMENT_WAIT_MS) return 1;
        rb_log(d, "RB boot digest TIMED OUT after %u ms — starting UNVERIFIED (seats %x never sent tick 0). If this "
                  "match desyncs, suspect the starting state, not the netcode.\n",
               RB_AGREEMENT_WAIT_MS, missing);
        d->boot_done = 1;
        return 0;
    }
    d->boot_done = 1;
    bool agreed = true;
    // Every disagreeing seat is logged on its own. Its identity pair is added when known, because
    // a build or content difference usually explains the fork.
    for (int s = 0; s < 8; ++s) {
        if (!(peers & (1u << s)) || d->peer_boot[s] == d->boot_digest) continue;
        agreed = false;
        rb_log(d, "RB BOOT DIGEST MISMATCH ours=%08x peer=%08x (seat %d) — the two sides did not start from the same "
                  "state, so this match cannot be played. Rollback corrects inputs, not a divergent start.\n",
               d->boot_digest, d->peer_boot[s], s);
        if (d->identity_mask & (1u << s)) {
            log_identity_pair(d, s);
        } else {
            rb_log(d, "  peer identity (seat %d) not in yet — it travels with the same tick and can lose the race by a "
                      "hair. If no \"peer identity\" line follows, the peer predates the message, which is itself a "
                      "likely cause.\n",
                   s);
        }
    }
    if (agreed) {
        rb_log(d, "RB boot digest agreed (%08x)%s\n", d->boot_digest,
               __builtin_popcount(peers) >= 2 ? " with every peer" : "");
        return 0;
    }
    // With ALLOW_BOOT_FORK set, a mismatch is logged and the match goes on unrefused.
    if (d->settings.allow_boot_fork) {
        rb_log(d, "  %s=1 — continuing anyway; every episode will fork at its baseline\n",
               d->settings.allow_boot_fork_name);
        return 0;
    }
    rb_refuse(d, "boot_digest_mismatch");
    return 0;
}
