// Capture, the sound tools built on the song classes, and the input recording.
//
// The input recording (--record-inputs F): every frame's four pad words,
// written at exit as an input script ("PADS" and "WAIT" lines) so that the
// same play can be run again with --input-script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pads.h"

struct InputRecording {
    std::string path;             // empty: no recording
    std::vector<uint64_t> frames; // entry 0 a placeholder, entry n frame n's PadWords
};

extern InputRecording input_recording;

// Keeps the path, starts an empty recording and registers InputRec_Write
// to run at exit.
void capture_open_recording(const std::string& path);
// Makes `pads` the entry of frame n: later entries are dropped first, a gap
// before it repeats the last entry.  Nothing for frame 0 or without a recording.
void capture_record_pads(uint64_t frame, PadWords pads);
// Keeps entries 0 to n.
void capture_truncate_recording(uint64_t frame);
// Writes the recording whole (os_replace_file: a write that fails leaves an
// older file at the path as it was); false (reported as "[capture] cannot
// write PATH: REASON") when it cannot be written.
bool capture_write_recording();
// A run's end writes the recording before it chooses its exit code: once,
// a second call answering as the first did; the exit work then leaves it.
bool capture_finish_recording();
// Writes the recording (exit work), unless the run's end has.
void InputRec_Write();

// --- The video capture (ZARN2_CAPTURE) ---------------------------------------------
// Every frame's picture, centred on a canvas of ZARN2_CAPTURE_W (else 400
// with the 16:9 view, else 320) x 224 pixels, piped as raw BGRA into the
// outside encoder ffmpeg, which writes an FFV1 video (bgr0) at the console's
// frame rate.  The first call decides: without ZARN2_CAPTURE nothing is
// captured.  An encoder that cannot be started ends the program with code
// 2.  The encoder runs in a process group of its own.  When the program
// ends without having waited for it (killed outright, say), the encoder is
// sent SIGTERM once (on which ffmpeg stops and finishes its file) by a
// watcher the program starts with it, and killed when it still runs 10 s
// later; the program's own ends wait for it and then end the watcher, so
// that it sends nothing.  While the pipe is full a frame waits for
// the encoder: in a single-player run as long as it frees room within
// every 10 s (its start-up as well), on a seat of a netplay match 2 s in
// all between two of the seat's network passes (capture_in_match).  One
// that stops taking frames (it has gone away, or has not taken the frame
// in that time) is
// reported once at the failed write, which does not wait for it to end:
// capture stops, the game goes on and the run ends with code 2, as it does
// when the encoder fails at the end (capture_close_pipe).  Its error lines
// (the first 16 KiB of what it printed, however it wrote them; the rest is
// read and dropped) follow the report, indented, once it has ended: a
// later frame looks without waiting, the run's end waits as
// capture_close_pipe does.
void capture_frame(const uint32_t* pixels, int pitch, int width, int height);
// This run is a seat of a netplay match, whose other seats give up on one
// that answers nothing for 5 s: the capture waits for the encoder 2 s in
// all between two of the seat's network passes (capture_seat_answered),
// however many frames it writes meanwhile.  Before the first frame.
void capture_in_match();
// Starts the encoder now rather than at the first frame (once; nothing
// without ZARN2_CAPTURE), when the canvas's width is known for good: set
// by ZARN2_CAPTURE_W, or `view_settled` (the 16:9 view of the first frame
// is the one set now).  A seat calls it while its match is being set up,
// so that the encoder's start-up passes while the seats meet instead of
// within a frame's wait.
void capture_start_early(bool view_settled);
// The seat has just been through a network pass (it pumped its session,
// or said it is here while held): the capture's waits count afresh.
void capture_seat_answered();
// Writes the capture's last canvas again (a frame tick's repeated frame), so
// that the video keeps one picture per frame period.
void capture_repeat_frame();
// Lets the encoder take what the pipe still holds, for as long as it takes
// a page (4 KiB) of it within every 10 s (as a frame waits), closes the
// pipe and waits for the encoder to finish the file (once; later calls and
// a run without capture give true), for 10 s at most after its input was
// closed: one still running then is killed.  An encoder that was killed
// so, ends with another code than 0, prints an error (it ends with 0 when
// only its trailer could not be written), or leaves no file or an empty
// one, is reported ("[capture] ...", its error lines indented below)
// and the run's successful ends exit with 2; false then.  After a failed
// write (reported already) only the encoder's lines are left to print, once
// it has ended or been killed; false too.
// The run's successful ends call it before they decide their code; it is
// also exit work for every other end.
bool capture_close_pipe();

// The run's end gives the encoder what the pipe still holds for as long as
// it finishes another page (4 KiB) of the stream within every 10 s, as a
// full pipe has room again for a frame only once a page is free: the wait
// restarts each time the whole pages of all that was written which the
// encoder has taken grow in number, so what it took beyond a page counts
// towards the next, wherever within a page the end began.  One that takes
// less than a page in 10 s is given no more.
struct CapturePageWait {
    // `taken`: the bytes the encoder has taken of all that was written;
    // `now`: seconds on a steady clock.  False once 10 s have passed since
    // the first look or the last restart.
    bool go_on(uint64_t taken, double now);

    bool started = false;
    uint64_t pages = 0;       // whole pages taken at the last restart
    double restarted_at = 0;  // when it was
};

// --- Song classes, stems, solo, bed and song log -------------------------------------
// Every song id the game starts is classed as music (1) or sound effect (2)
// from the driver commands it sends: the 26 songs of the music list are
// music, and so is a song started in the frame of a stop-all (a jingle that
// replaces the music); every other start is a sound effect.  The table
// steers the extra sound machines and the tools below.
//   ZARN2_STEM  "music" or "sfx": only that class is heard from the main machine
//   ZARN2_SOLO  hexadecimal song ids, comma-separated: only those songs play
//   ZARN2_BED   beginning with "1": starts of songs that are neither music nor
//               act on the music become stops in the main mailbox
//   ZARN2_SND_LOG  a CSV row per play, stop and stop-all command, and a summary
//   ZARN2_STEM_DEBUG  counts of what the stem filter decided, at exit
// A bad ZARN2_STEM or ZARN2_SOLO, or a song log that cannot be opened, ends
// the program with code 2.  A song log whose rows cannot be written is
// reported once ("[capture] cannot write PATH: REASON") and closed; the game
// goes on and the run's successful ends exit with 2 (capture_finish_song_log).

// Reads ZARN2_STEM and opens ZARN2_SND_LOG (once).
void capture_init();
// Reads ZARN2_SOLO (once).
void capture_read_solo();
// A driver command the game sent (through the extra sound machines' routing).
void capture_song_command(uint8_t command, const uint8_t* operands);
bool capture_song_is_sfx(uint8_t song);
// In the music list, or started in the frame of the last stop-all.
bool capture_song_is_music(uint8_t song, uint64_t frame);
// Solo off, or the song soloed.
bool capture_song_soloed(uint8_t song);
// The class of the song on chip channel `channel` among `entries` entries of
// the driver's channel table at `table` (main Z80 RAM): 2 sound effect, 1
// music (also a song never started), 0 no entry plays it.
int capture_channel_class(uint16_t table, int entries, int channel);
// The stem filter's decisions, counted with ZARN2_STEM_DEBUG; returns cls.
enum CaptureStemKind { kStemFmKeyOn = 0, kStemDacSample = 1, kStemPsgVolume = 2 };
int capture_stem_count(int kind, int cls);

// The stem filter on a main-machine chip write (ports 0-3 FM, 4 PSG); may
// change *value (a silenced key-on, volume or DAC sample); true: the write goes on.
bool capture_filter_write(int port, uint8_t* value);
// Filters that watch the main sound driver's RAM:
// after each 68000 write into the main Z80's RAM (address within the 8 KB),
void capture_bed_filter(uint8_t* z80_ram, uint16_t address, uint8_t value);
// after each write of the main Z80 into its RAM (address within the 8 KB).
void capture_solo_channel(uint8_t* z80_ram, uint16_t address);

// The capture's stem is the sound effects alone: the extra sound machines
// (music and the players' parts) are left out of the mix.
bool capture_stem_is_sfx();

// The run's end writes the song log's summary and closes the log before it
// chooses its code (once; later calls answer as the first did): false when
// the log could not be written, now or earlier in the run (reported once).
// True without a song log.
bool capture_finish_song_log();
// Exit work: the song log's summary (unless the run's end has written it),
// and the stem counters.
void capture_write_song_log();
void capture_stem_report();

// The song-class table as runner state files keep it: 4,360 bytes (256 class
// bytes, 256 play counts, 256 first frames, the frame of the last stop-all,
// every count 64-bit little-endian), appended to bytes.
inline constexpr size_t kSongClassBytes = 4360;
void capture_save_song_classes(std::vector<uint8_t>& bytes);
// False unless length is 4,360; else the table is replaced and true.
bool capture_load_song_classes(const uint8_t* bytes, size_t length);

// Tests only: forgets the variables read, the song classes and the filters'
// state (an open song log is closed first).
void capture_sound_reset();

// --- The encoder when the program ends at once -------------------------------------
// A second SIGINT or SIGTERM, or a crash the program reports, ends the
// program without its exit work (runner_before_sudden_end, which this sets
// before main): the encoder's input is closed, and an encoder still running
// 10 s after that is killed, so that it never outlives the program past that
// bound, nor holds its standard output; its watcher is ended after it.
// Async-signal-safe: it closes, polls, reads (and drops what the encoder
// prints), waits and kills only.
void capture_end_encoder_at_once();
