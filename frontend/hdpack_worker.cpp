// The pack worker: one thread at a time, either the check (update check,
// manifest, which parts are new or changed) or the download (fetch with
// resume, SHA-256, unpack, record), driven by the picture menu through the
// calls of frontend/hdpack.h and reporting through the phase.
//
// A check the menu left running finishes by itself while the game runs.
// When the process ends first, an exit handler asks the worker to stop and
// waits for it a little; a worker that still has not ended is left behind.
// Its state is never destroyed, so it cannot trip over freed memory.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "frontend/hdpack.h"
#include "frontend/hdpack_parts.h"
#include "runner/startup/crash.h"

// The address under which the HD pack's newest release publishes its files
// ("manifest.json" and the part archives), a setting of the build; empty:
// there is no pack to fetch.  ZARN2_PACK_URL replaces it.
#ifndef ZARN2_PACK_BASE_URL
#define ZARN2_PACK_BASE_URL ""
#endif

std::atomic<bool> g_HdPackCancel{false};
std::atomic<bool> g_HdPackStopping{false};

namespace {

std::atomic<int32_t> g_HdPackPhase{kHdPackIdle};
std::atomic<bool> g_HdPackUpdate{false};
std::atomic<bool> g_HdPackArtPresent{false};
std::atomic<int64_t> g_HdPackBytesToFetch{0};
std::atomic<int64_t> g_HdPackBytesDone{0};
std::atomic<bool> g_HdPackWorkerBusy{false};

constexpr auto kExitWait = std::chrono::milliseconds(1500);

struct PackModule {
    std::mutex mutex;                   // guards the texts and the list below
    std::string folder;                 // the pack folder
    std::string base_url;               // ends with "/"
    std::vector<PackPart> to_fetch;
    std::string failure;
    std::string current_file;           // the archive being fetched
    std::string release_tag, release_page;
    pthread_t worker{};                 // touched on the menu's thread only
    bool joinable = false;
};

PackModule& pack() {
    static PackModule* module = new PackModule;  // never destroyed, see above
    return *module;
}

void set_phase(HdPackPhase phase) { g_HdPackPhase.store(phase); }

int64_t file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int64_t add_bytes(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

void hdpack_fail(const std::string& text) {
    {
        std::lock_guard lock(pack().mutex);
        pack().failure = text;
    }
    std::fprintf(stderr, "[hdpack] %s\n", text.c_str());
    set_phase(kHdPackFailed);
}

// The pack's base address: ZARN2_PACK_URL, else the build's.  An address
// without its final "/" gets one; one that is not https is refused (empty).
std::string pack_base_url() {
    const char* env = std::getenv("ZARN2_PACK_URL");
    const bool from_env = env && *env;
    std::string base = from_env ? env : ZARN2_PACK_BASE_URL;
    if (base.empty()) return base;
    if (!hdpack_is_https(base)) {
        std::fprintf(stderr, "[hdpack] %s is not an https address: %s\n",
                     from_env ? "ZARN2_PACK_URL" : "the pack address", base.c_str());
        return {};
    }
    if (base.back() != '/') base += '/';
    return base;
}

void check_worker() {
    PackModule& m = pack();
    const std::filesystem::path folder = m.folder;
    const std::string download_folder = (folder / ".dl").string();
    hdpack_check_release(download_folder);

    const std::string base = pack_base_url();
    if (base.empty()) {
        // No address, or one refused: nothing to fetch, no connection made.
        set_phase(kHdPackNoManifest);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(download_folder, ec);
    const std::filesystem::path manifest = std::filesystem::path(download_folder) / "manifest.json";
    std::filesystem::remove(manifest, ec);
    const int got = hdpack_http_get(base + "manifest.json", manifest.string(), 0);
    if (g_HdPackStopping) return;
    const std::vector<PackPart> parts = got == 0 ? hdpack_parse_manifest(hdpack_read_file(manifest))
                                                 : std::vector<PackPart>{};
    if (parts.empty()) {
        std::fprintf(stderr, "[hdpack] no manifest (%d): playing with what is there\n", got);
        set_phase(kHdPackNoManifest);
        return;
    }

    hdpack_load_state();
    g_HdPackArtPresent = std::filesystem::exists(std::filesystem::symlink_status(folder / "index.tsv", ec));
    std::vector<PackPart> to_fetch;
    int64_t bytes = 0;
    const PackState& installed = hdpack_installed();
    for (const PackPart& part : parts) {
        const auto it = installed.find(part.name);
        if (it != installed.end() && hdpack_same_digest(it->second, part.sha256)) continue;
        to_fetch.push_back(part);
        bytes = add_bytes(bytes, part.bytes);
    }
    const size_t count = to_fetch.size();
    {
        std::lock_guard lock(m.mutex);
        m.base_url = base;
        m.to_fetch = std::move(to_fetch);
    }
    g_HdPackBytesToFetch = bytes;
    std::fprintf(stderr, "[hdpack] %zu parts, %zu to download (%lld MB)\n", parts.size(), count,
                 static_cast<long long>(bytes / 1048576));
    set_phase(count ? kHdPackOffer : kHdPackNothing);
}

// Fetches (or resumes), verifies and installs one part.  False when the
// worker has ended: the phase is set.
bool fetch_part(const PackPart& part, const std::string& base) {
    PackModule& m = pack();
    const std::string local = m.folder + "/.dl/" + part.file;
    {
        std::lock_guard lock(m.mutex);
        m.current_file = local;
    }
    std::error_code ec;
    int64_t size = file_size(local);
    if (size > part.bytes) {
        std::filesystem::remove(local, ec);  // not this part's archive: start over
        size = -1;
    }
    if (size < part.bytes) {
        const int got = hdpack_http_get(base + part.file, local, size >= 1 ? size : 0);
        if (hdpack_stop_requested()) {
            set_phase(kHdPackOffer);  // the partial archive stays for a later resume
            return false;
        }
        if (got != 0) {
            hdpack_fail("download " + part.file + " (" + std::to_string(got) + ")");
            return false;
        }
    }
    if (!hdpack_same_digest(hdpack_sha256_file(local), part.sha256)) {
        std::filesystem::remove(local, ec);
        hdpack_fail("checksum " + part.file);
        return false;
    }
    if (!hdpack_install_zip(local, part.name != "core")) {
        if (hdpack_stop_requested()) {
            set_phase(kHdPackOffer);
        } else {
            // An archive that matches its checksum but cannot be unpacked
            // would fail the same way at every start: the next one fetches
            // it afresh.
            std::filesystem::remove(local, ec);
            hdpack_fail("extract " + part.file);
        }
        return false;
    }
    std::filesystem::remove(local, ec);
    hdpack_installed()[part.name] = part.sha256;
    hdpack_save_state();
    g_HdPackBytesDone = add_bytes(g_HdPackBytesDone, part.bytes);
    {
        std::lock_guard lock(m.mutex);
        m.current_file.clear();
    }
    std::fprintf(stderr, "[hdpack] %s installed\n", part.name.c_str());
    return true;
}

void download_worker() {
    PackModule& m = pack();
    std::vector<PackPart> parts;
    std::string base;
    {
        std::lock_guard lock(m.mutex);
        parts = m.to_fetch;
        base = m.base_url;
        m.failure.clear();
    }
    g_HdPackBytesDone = 0;
    for (const PackPart& part : parts) {
        // A part an earlier attempt already installed and recorded is not
        // fetched again.
        const auto it = hdpack_installed().find(part.name);
        if (it != hdpack_installed().end() && hdpack_same_digest(it->second, part.sha256)) {
            g_HdPackBytesDone = add_bytes(g_HdPackBytesDone, part.bytes);
            continue;
        }
        if (!fetch_part(part, base)) return;
    }
    set_phase(kHdPackDone);
}

void* run_worker(void* body) {
    crash_install_thread();  // a fault on this thread is reported too
    // A peer that closes the connection while the TLS layer writes must end
    // the transfer with an error, not the process with SIGPIPE: blocked on
    // this thread, the signal is never delivered and the write fails.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    reinterpret_cast<void (*)()>(body)();
    g_HdPackWorkerBusy = false;
    return nullptr;
}

bool start_worker(void (*body)()) {
    PackModule& m = pack();
    g_HdPackWorkerBusy = true;
    const int error = pthread_create(&m.worker, nullptr, run_worker, reinterpret_cast<void*>(body));
    if (error != 0) {
        g_HdPackWorkerBusy = false;
        std::fprintf(stderr, "[hdpack] cannot start the pack worker: %s\n", std::strerror(error));
        return false;
    }
    m.joinable = true;
    return true;
}

void release_worker() {
    PackModule& m = pack();
    if (!m.joinable) return;
    pthread_join(m.worker, nullptr);
    m.joinable = false;
}

// At exit: a worker still running is asked to stop and given a moment;
// past that it is left to the end of the process.
void stop_worker_at_exit() {
    if (!pack().joinable) return;
    g_HdPackStopping = true;
    const auto deadline = std::chrono::steady_clock::now() + kExitWait;
    while (g_HdPackWorkerBusy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!g_HdPackWorkerBusy) release_worker();
}

}  // namespace

const std::string& hdpack_pack_folder() { return pack().folder; }

void hdpack_offer_release(const std::string& tag, const std::string& page) {
    {
        std::lock_guard lock(pack().mutex);
        pack().release_tag = tag;
        pack().release_page = page;
    }
    g_HdPackUpdate = true;
}

void hdpack_start_check(const std::string& pack_folder) {
    int32_t idle = kHdPackIdle;
    if (!g_HdPackPhase.compare_exchange_strong(idle, kHdPackChecking)) return;
    pack().folder = pack_folder;
    // The HTTP library (and the TLS library under it) is set up before the
    // exit handler is registered, so that at exit the worker is stopped
    // before their own clean-up runs.
    hdpack_http_init();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(stop_worker_at_exit); });
    if (!start_worker(check_worker)) set_phase(kHdPackNoManifest);
}

HdPackPhase hdpack_phase() {
    const auto phase = static_cast<HdPackPhase>(g_HdPackPhase.load());
    if (phase != kHdPackChecking && phase != kHdPackDownloading) release_worker();
    return phase;
}

void hdpack_start_download() {
    const int32_t phase = g_HdPackPhase.load();
    if (phase != kHdPackOffer && phase != kHdPackFailed) return;
    release_worker();
    g_HdPackCancel = false;
    set_phase(kHdPackDownloading);
    if (!start_worker(download_worker)) hdpack_fail("the download cannot start");
}

void hdpack_cancel() {
    if (g_HdPackPhase.load() != kHdPackDownloading) return;
    g_HdPackCancel = true;
    release_worker();
    g_HdPackCancel = false;
}

void hdpack_skip() {
    const int32_t phase = g_HdPackPhase.load();
    if (phase == kHdPackOffer || phase == kHdPackFailed) set_phase(kHdPackNothing);
}

float hdpack_progress() {
    const int64_t total = g_HdPackBytesToFetch.load();
    if (total < 1) return 1.0f;
    std::string current;
    {
        std::lock_guard lock(pack().mutex);
        current = pack().current_file;
    }
    const int64_t on_disk = current.empty() ? 0 : std::max<int64_t>(file_size(current), 0);
    const double done = static_cast<double>(on_disk) + static_cast<double>(g_HdPackBytesDone.load());
    return static_cast<float>(std::min(done / static_cast<double>(total), 1.0));
}

int64_t hdpack_bytes_to_fetch() { return g_HdPackBytesToFetch.load(); }

bool hdpack_art_present() { return g_HdPackArtPresent.load(); }

bool hdpack_take_update() { return g_HdPackUpdate.exchange(false); }

std::optional<std::string> hdpack_release_tag() {
    if (!g_HdPackUpdate.load()) return std::nullopt;
    std::lock_guard lock(pack().mutex);
    return pack().release_tag;
}

std::string hdpack_release_page() {
    std::lock_guard lock(pack().mutex);
    return pack().release_page;
}

void hdpack_reset() {
    release_worker();
    g_HdPackPhase = kHdPackIdle;
    g_HdPackCancel = false;
    g_HdPackStopping = false;
    g_HdPackUpdate = false;
    g_HdPackArtPresent = false;
    g_HdPackBytesToFetch = 0;
    g_HdPackBytesDone = 0;
    PackModule& m = pack();
    std::lock_guard lock(m.mutex);
    m.folder.clear();
    m.base_url.clear();
    m.to_fetch.clear();
    m.failure.clear();
    m.current_file.clear();
    m.release_tag.clear();
    m.release_page.clear();
    hdpack_installed().clear();
}
