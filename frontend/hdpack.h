// The HD-pack worker as the picture menu drives it.
//
// Beside the menu one worker thread at a time looks for a newer release of
// the program and for new or changed parts of the HD art pack (the check
// worker), and, when the player agrees, downloads, verifies and unpacks those
// parts into the HD art folder (the download worker).  Every call here is
// made on the menu's thread; the menu reads the phase once per frame and
// shows what it says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum HdPackPhase : int32_t {
    kHdPackIdle = 0,         // no check has been started
    kHdPackChecking = 1,     // the check worker runs
    kHdPackNothing = 2,      // nothing to fetch, or the player declined the download
    kHdPackOffer = 3,        // parts to fetch (also after a cancelled download)
    kHdPackDownloading = 4,  // the download worker runs
    kHdPackDone = 5,         // every part installed
    kHdPackFailed = 6,       // failed; the failure text stays stored
    kHdPackNoManifest = 7,   // the pack server gave no usable part list
};

// Only in phase 0: remembers the pack folder (the HD art folder), enters
// phase 1 and starts the check worker.  The check runs at most once per
// process.
void hdpack_start_check(const std::string& pack_folder);
// The phase; outside phases 1 and 4 it also releases a finished worker.
HdPackPhase hdpack_phase();
// Only in phases 3 and 6: starts the download worker (phase 4).
void hdpack_start_download();
// Only in phase 4: stops the download and waits for its worker (phase 3).
void hdpack_cancel();
// Only in phases 3 and 6: the player declined (phase 2).
void hdpack_skip();
// How much of the download is on disk, 0 to 1 (1 when there is nothing to fetch).
float hdpack_progress();
// Total size of the parts to fetch, in bytes.
int64_t hdpack_bytes_to_fetch();
// Whether "index.tsv" was in the pack folder when the parts were compared.
bool hdpack_art_present();
// The newer-release flag, cleared in the same step.
bool hdpack_take_update();
// The newer release's tag while the flag is raised, else none.
std::optional<std::string> hdpack_release_tag();
// The newer release's page address (empty when there is none).
std::string hdpack_release_page();
