// ICE signal files: with the "ice" transport the two seats swap their
// agents' descriptions and candidates through a folder both can read and
// write.  Each seat appends its own signals to "sig<seat>.txt" and reads the
// other seat's file on every pass of its loops, from where it stopped.
//
// One line per signal: "KIND FLAG TEXT\n", the kind as the writing agent
// emitted it, the text with every newline written as a backslash and "n",
// every backslash doubled and carriage returns dropped.  On reading, kind 1
// (a description) becomes 2 and kind 3 (a candidate) becomes 4.  Main
// thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "netplay/rnet_ice.h"

struct RnetSession;

// A line longer than this is skipped (with one message) rather than read.
inline constexpr int RNET_ICE_SIGNAL_LINE_MAX = 8192;

struct RnetIceSignalFiles {
    FILE* local;             // this seat's file, open for appending
    char remote_path[4096];  // the other seat's file
    uint32_t offset;         // how far the other seat's file was read
};

// The files of netplay_run's one session.
extern RnetIceSignalFiles g_IceSignalFiles;

// Opens this seat's file in `folder` for appending and names the other
// seat's (1 - seat).  0, or -1 when the local file cannot be opened.
int ice_signal_open(RnetIceSignalFiles* files, const char* folder, int seat);
// Closes this seat's file.
void ice_signal_close(RnetIceSignalFiles* files);
// The session's signal callback: appends the signal's line to this seat's
// file (`context`, or g_IceSignalFiles when null) and flushes it.
void ice_signal_write(const RNetIceSignal* signal, void* context);
// Feeds every new complete line of the other seat's file to the session's
// agent.  Nothing without a session or an agent.
void ice_signal_read(RnetIceSignalFiles* files, RnetSession* session);
// The reading itself: every new complete line, as the signal it stands
// for, to `take`.
void ice_signal_scan(RnetIceSignalFiles* files, RnetIceSignalFn take, void* context);
