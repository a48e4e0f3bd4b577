// The game window and the presenter's books: present log rows, picture
// hashes, the lag-frame count that shifts content times, flip scans, and the
// reset of the in-between presenter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_window.h"

// Forgets the previous picture and the sprite owner marks (high-fps in-between pictures).
void present_reset();
// Called by every sprite drawer before it writes: while high_fps is on, the
// sprite entries written after it belong to that sprite record (host
// pointer), drawn at sprite-table position (x, y).
void present_mark_sprite(const void* record, int x, int y);
// Called before an owner's drawing code runs (a draw-list object, a timer):
// the sprite entries written after it belong to that owner (host pointer).
void present_mark_object(const void* owner);
// The players-3/4 code switched whose sprites are drawn (0 the main list, 3
// or 4 that player's): the owner marks recorded next go to that list.
void present_select_marks(int player);
// Opens the present log (null: none); a file that cannot be written ends the program with 2.
// The log has the row files' buffer (harness_row_buffer): close it with harness_close.
void present_open_log(const char* path);
// Searches the first sync point whose picture differs in a flip scan of length `length`.
void present_flip_scan_first(uint64_t length);
// FNV-1a-64 over width x 4 bytes of each row (rows stride pixels apart).
uint64_t present_hash_frame(const uint32_t* pixels, int stride, int width, int height);
// One present-log row for a picture of `frame` at content time `t_us`.
void present_log_row(uint64_t frame, double t_us, int whole, int gameplay, uint64_t hash);
// The frame ticks counted so far; every later picture is due that many
// frame periods later.
uint64_t present_lag_frames();
void present_count_lag_frame();

struct Framebuffer;
// The high-fps presenter's step for a new picture: draws the in-between
// pictures from the previous picture to this one into `picture` and
// presents them when there is a window.
void present_tween_frame(uint64_t frame, bool window, Framebuffer* picture, int pitch);
// Appends a render time (microseconds) to the render-time list.
void present_add_render_us(double microseconds);
// A present log is attached.
bool present_log_active();
// The attached present log (null: none), for the harness's checked flush.
FILE* present_log_file();
// Attaches `file` (or none) as the present log and returns the one attached before.
FILE* present_swap_log(FILE* file);
// The presenter's statistics as one JSON object (flushes the present log first).
std::string present_stats_json();
// The presenter's whole state (PresentState) appended to an empty buffer;
// never fails.
void present_save_state(std::vector<uint8_t>& bytes);
// True when the bytes are exactly one presenter state; only then is the
// presenter's state replaced.
bool present_load_state(const uint8_t* bytes, size_t length);
// Copies the presenter's live state to its backup, and back.
void present_backup();
void present_restore_backup();
// While a file is set, the rows the presenter would write to the present log
// go to it as flip-scan rows of `flip_frame`; none ends the redirection.
void present_set_scan(FILE* file, uint64_t flip_frame);
// The first sync point at which a scan run's picture differed from the main
// run's; 0 while none is known.
uint64_t present_first_diff_sync();
// Writes the render times as raw 32-bit little-endian microsecond counts; a
// file that cannot be written prints its message with the reason
// ("[native] cannot write ZARN2_RENDER_US PATH: REASON") and gives false,
// leaving an older file at the path as it was.
bool present_write_render_us(const char* path);
// The first-difference search's step after a main-run row of `frame`:
// compares the flip runs whose frames the main run has passed.
void present_scan_compare(uint64_t frame);
