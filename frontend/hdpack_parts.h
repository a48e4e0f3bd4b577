// The pieces of the HD-pack worker (frontend/hdpack.h): the HTTPS client,
// the manifest and state readers, the checksum, the archive installer and
// the update check.  They run on the pack worker thread; nothing but the
// worker (and the tests) calls them.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// ---- Module state shared by the worker's files -----------------------------

// Raised by the player's cancel (and cleared when a download starts).
extern std::atomic<bool> g_HdPackCancel;
// Raised when the process ends while a worker still runs.
extern std::atomic<bool> g_HdPackStopping;
// True when the transfer or install in progress is to stop.
inline bool hdpack_stop_requested() {
    return g_HdPackCancel.load() || g_HdPackStopping.load();
}
// The pack folder given to hdpack_start_check.
const std::string& hdpack_pack_folder();

// ---- HTTPS download with resume ---------------------------------------------

// Results of hdpack_http_get besides 0 (body stored, or 416: already
// complete) and an HTTP status other than 200, 206 and 416.
constexpr int kHttpFailed = -1;     // no answer: address, connection, TLS, request, or the file cannot be opened
constexpr int kHttpBodyCut = -2;    // the body broke off part way
constexpr int kHttpWriteFailed = -3;
constexpr int kHttpCancelled = -4;

// The one certificate file the program trusts in place of the system's
// authorities, or null.  Every program defines it in its identity source
// (runner/program/): the shipped program trusts only the system's; programs
// built for the tests trust the tests' own authority.
const char* hdpack_trusted_ca_file();

// Fetches an https URL into a file.  resume_offset >= 1 asks for the bytes
// from there on and appends them when the server answers 206; a 200 answer
// starts the file over.  The file is opened only for a 200 or 206 answer,
// and a partial file is never deleted here.
int hdpack_http_get(const std::string& url, const std::string& file_path, int64_t resume_offset);

// Sets up the HTTP library once; false when it cannot be used.  Called on
// the menu's thread before the first worker starts.
bool hdpack_http_init();

// True for an address this program may fetch from: "https://" and a host.
bool hdpack_is_https(std::string_view url);

// ---- Manifest, JSON value scan, pack state ---------------------------------

struct PackPart {
    std::string name;    // key of ".pack_state"; "core" is installed without clearing
    std::string file;    // the archive's file name on the server and in ".dl"
    std::string sha256;  // 64 hexadecimal digits
    int64_t bytes = 0;   // the archive's size
};

// The value of the first occurrence of "key" anywhere in the text (a string
// value up to its next double quote, any other up to , } CR LF), or empty.
std::string hdpack_json_value(std::string_view text, std::string_view key);
// Why a part's name cannot be the key of ".pack_state" (which is read back
// as white-space separated words): it holds white space or a control byte;
// null when it can.
const char* hdpack_part_name_fault(std::string_view name);
// The parts for this program: every flat object after the quoted word
// "parts" whose platform is "pc" or "all" and that names a plain file.  A
// part whose name hdpack_part_name_fault refuses is left out with a
// "[hdpack]" line on stderr, and so is one whose sha256 hdpack_digest_ok
// refuses.
std::vector<PackPart> hdpack_parse_manifest(std::string_view text);
// A digest text: exactly 64 hexadecimal digits (either case).
bool hdpack_digest_ok(std::string_view digest);

// Installed parts: part name -> installed archive's sha256, in byte order.
// Reading keeps only the pairs whose name and digest pass the checks above.
using PackState = std::map<std::string, std::string>;
PackState hdpack_read_state(const std::filesystem::path& file);
// Writes the record whole (os_replace_file: a write that fails leaves the
// older record as it was); failures are not reported.
void hdpack_write_state(const std::filesystem::path& file, const PackState& state);
// The module's map and the pack folder's ".pack_state".
PackState& hdpack_installed();
void hdpack_load_state();
void hdpack_save_state();

// A whole file as text; empty when it cannot be read.
std::string hdpack_read_file(const std::filesystem::path& file);

// Two sha256 texts name the same digest (hexadecimal digits in either case).
bool hdpack_same_digest(std::string_view a, std::string_view b);

// ---- Checksum and archive install -----------------------------------------

struct Sha256 {
    uint32_t state[8];
    uint64_t length = 0;  // bytes fed so far
    uint8_t block[64];
    size_t fill = 0;
};
void sha256_init(Sha256& sha);
void sha256_update(Sha256& sha, const uint8_t* data, size_t size);
// The standard compression of one 64-byte block.
void sha256_block(uint32_t state[8], const uint8_t block[64]);
// The final padding block(s) and the digest as 64 lower-case hex digits.
std::string sha256_finish(Sha256& sha);
// The file's SHA-256 as 64 lower-case hex digits; empty when it cannot be read.
std::string hdpack_sha256_file(const std::string& path);

// Unpacks a stored-only ZIP into the pack folder (the module's for
// hdpack_install_zip).  With clear, the folders the archive brings (the
// first two components of names that have them) are removed first.  Every
// entry is checked before anything is removed or written; nothing is
// written outside the pack folder or through a link.
bool hdpack_install_zip(const std::string& archive, bool clear);
bool hdpack_unpack_zip(const std::filesystem::path& pack_folder, const std::string& archive,
                       bool clear);

// ---- Update check ----------------------------------------------------------

// Every maximal run of decimal digits as one number, in order.
std::vector<uint64_t> hdpack_parse_version(std::string_view text);
// Whether a release tag names a newer version than this build's.
bool hdpack_version_newer(std::string_view tag, std::string_view version);
// What a release record offers: true, with its "tag_name" and its https
// "html_url", when the tag names a newer version than `version`.
bool hdpack_read_release(std::string_view record, std::string_view version, std::string& tag, std::string& page);
// Fetches the release record from the built-in address into the download
// folder and raises the update flag when it names a newer release.
void hdpack_check_release(const std::string& download_folder);
void hdpack_check_release_from(const std::string& record_url, const std::string& download_folder);
// Stores the newer release's tag and page and raises the update flag.
void hdpack_offer_release(const std::string& tag, const std::string& page);

// ---- Tests ----------------------------------------------------------------

// Waits for any worker and puts the module back as it was at start, so that
// one test program can run several checks.
void hdpack_reset();
