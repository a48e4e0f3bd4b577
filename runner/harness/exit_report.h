// The exit report: one line "[zarn2] counters {...}" with the counters of the
// runner, game memory and its export, the snapshot registry, the console
// machine, presentation, the 16:9 view, the players-3/4 mode and the sound
// machines, and the effective options.  Written at every exit after start-up
// registered it (fatal exits included), and into a branch's "runner.log".
//
// The line is built whole in memory, so it is one valid JSON object however
// long its members are.
#pragma once

#include <cstdio>
#include <string>

// The exit work: the counters line on stderr, then the render-time file of
// ZARN2_RENDER_US.
void runner_exit_report();
// Writes the render-time file of ZARN2_RENDER_US once (later calls do
// nothing); false when it could not be written.  Every end that can end
// with 0 writes it before it chooses its code (harness_exit_code), so that
// a file that cannot be written ends the run with code 2; the exit work
// writes it for every other end.
bool runner_write_render_times();
// Flushes the per-sync row files and writes the counters line to a file.
void runner_write_counters(FILE* file);

// The members of the line, each one JSON text.
struct CounterMembers {
    unsigned long long sync_points;
    unsigned stack_low;          // run_stack_low's low 24 bits
    std::string exported, memory, options, enhance, state, session, mp, sound;
};
// The gathered members of this moment.
CounterMembers counter_members();
// The whole line, line end included.
std::string counters_line(const CounterMembers& m);
