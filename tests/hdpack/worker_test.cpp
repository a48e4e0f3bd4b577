// The check and download workers as the picture menu drives them, against
// the tests' HTTPS server publishing real part archives and manifests.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "frontend/hdpack.h"
#include "frontend/hdpack_parts.h"
#include "oslayer/signal_stack.h"
#include "tests/support/https_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_stacks.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// name is the part's name in the manifest, the log lines and .pack_state. file is the archive's
// file name under www/pack and .dl, and files are the zip entries.
struct PartSpec {
    std::string name;
    std::string file;
    std::vector<zt::ZipFile> files;
};

// Published records what publish wrote for one part: the archive bytes and its lowercase digest,
// for use in expectations.
struct Published {
    std::string archive;
    std::string sha256;
};

// The bytes are deterministic, so read-back can be compared with a second call. i * 31 alone would
// repeat every 256 bytes; the i >> 9 term shifts the pattern by one every 512 bytes.
std::string filler(size_t size, char seed) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 31 + (i >> 9));
    return data;
}

class HdPackWorker : public ::testing::Test {
protected:
    void SetUp() override {
        hdpack_reset();
        // The test certificate lets the worker's HTTPS requests trust the local server.
        setenv("ZARN2_TEST_CA_FILE", zt::test_ca_file().c_str(), 1);
        // Without the final "/": the worker adds it.
        setenv("ZARN2_PACK_URL", server.url("/pack").c_str(), 1);
    }
    void TearDown() override {
        // Cancelling first stops a worker that may still be running before the state is reset and
        // before the server and folder members are destroyed.
        hdpack_cancel();
        hdpack_reset();
        unsetenv("ZARN2_PACK_URL");
    }

    // Writes the archives and the manifest below www/pack.
    void publish(const std::vector<PartSpec>& parts, bool upper_case = false) {
        // Parts are listed in the order given, which is also the order the download installs them
        // in.
        std::string manifest = "{\n \"parts\": [\n";
        for (const PartSpec& p : parts) {
            Published& out = published[p.name];
            out.archive = zt::make_zip(p.files);
            const fs::path file = dir.write("www/pack/" + p.file, out.archive);
            // The digest is taken from the file as written, with the same function the worker's
            // check uses.
            out.sha256 = hdpack_sha256_file(file.string());
            std::string sha = out.sha256;
            // Only the manifest gets capitals. published keeps the lowercase digest that
            // .pack_state expectations compare against.
            if (upper_case) {
                for (char& c : sha) c = static_cast<char>(std::toupper(c));
            }
            // "bytes" is the archive size, and hdpack_bytes_to_fetch sums it over the parts that
            // still need fetching.
            manifest += "  {\"platform\": \"pc\", \"name\": \"" + p.name + "\", \"file\": \"" + p.file +
                        "\", \"sha256\": \"" + sha + "\", \"bytes\": " + std::to_string(out.archive.size()) +
                        "},\n";
        }
        // Expectations count only the pc parts ("3 parts"), so this android entry shows that parts
        // for other platforms are left out.
        manifest += "  {\"platform\": \"android\", \"name\": \"mobile\", \"file\": \"m.zip\", \"sha256\": \"" +
                    std::string(64, '0') + "\", \"bytes\": 5}\n ]\n}\n";
        dir.write("www/pack/manifest.json", manifest);
    }
    int64_t total_bytes() const {
        int64_t total = 0;
        // The total covers every published part, so it equals hdpack_bytes_to_fetch only when all
        // of them need fetching.
        for (const auto& [name, p] : published) total += static_cast<int64_t>(p.archive.size());
        return total;
    }

    // This polls every 2 ms while the worker is checking or downloading. It gives up after 20 s
    // and returns the last phase read, so a hung worker fails the expectations instead of hanging
    // the test.
    HdPackPhase settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        HdPackPhase phase;
        while (((phase = hdpack_phase()) == kHdPackChecking || phase == kHdPackDownloading) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return phase;
    }
    // Runs the check (or the download) to its end; returns what it printed.
    std::string check() {
        // Capture spans the whole run because the worker prints its log lines to stderr.
        testing::internal::CaptureStderr();
        hdpack_start_check(pack.string());
        settle();
        return testing::internal::GetCapturedStderr();
    }
    std::string download() {
        testing::internal::CaptureStderr();
        hdpack_start_download();
        settle();
        return testing::internal::GetCapturedStderr();
    }
    // This returns the Range header of the nth request (counting from 0) to path, in logged order.
    // It gives "" when that request had none, and a marker text when no such request exists, so a
    // missing request never equals "".
    std::string range_of(const std::string& path, size_t nth) const {
        size_t seen = 0;
        for (const auto& r : server.log()) {
            if (r.path == path && seen++ == nth) return r.header("range");
        }
        return "(no such request)";
    }

    zt::TempDir dir;
    // The server is declared after dir because it is built from dir / "www" and serves it.
    zt::HttpsServer server{dir / "www"};
    fs::path pack = dir / "hdtex";
    std::map<std::string, Published> published;
};

// stage1's 1,200,000 bytes make up most of the total that the check logs as "1 MB".
const std::vector<PartSpec> kThreeParts = {
    {"core", "core.zip", {{"index.tsv", "tiles\n"}, {"tiles/a.png", "core art"}}},
    {"stage1", "stage1.zip", {{"tiles/stage1/x.png", filler(1200000, 'x')}}},
    {"enemies", "enemies.zip", {{"_spr/enemies/e.png", filler(150000, 'e')}}},
};

TEST_F(HdPackWorker, ChecksDownloadsAndInstallsEveryPart) {
    publish(kThreeParts);
    // Delaying the manifest once keeps the first check running, so the second start is seen to add
    // no request.
    server.set_rule("/pack/manifest.json", {.slow_delay_ms = 100, .times = 1});
    testing::internal::CaptureStderr();
    hdpack_start_check(pack.string());
    hdpack_start_check(pack.string());  // only one worker
    EXPECT_EQ(hdpack_phase(), kHdPackChecking);
    EXPECT_EQ(settle(), kHdPackOffer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hdpack] 3 parts, 3 to download (1 MB)\n");
    EXPECT_EQ(server.requests("/pack/manifest.json"), 1);
    EXPECT_EQ(hdpack_bytes_to_fetch(), total_bytes());
    EXPECT_FALSE(hdpack_art_present());
    EXPECT_EQ(hdpack_progress(), 0.0f);
    EXPECT_FALSE(hdpack_take_update());  // this build has no release address

    testing::internal::CaptureStderr();
    hdpack_start_download();
    EXPECT_EQ(hdpack_phase(), kHdPackDownloading);
    EXPECT_EQ(settle(), kHdPackDone);
    // Parts are installed in manifest order.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[hdpack] core installed\n[hdpack] stage1 installed\n[hdpack] enemies installed\n");
    EXPECT_EQ(zt::read_file(pack / "index.tsv"), "tiles\n");
    EXPECT_EQ(zt::read_file(pack / "tiles/a.png"), "core art");
    EXPECT_EQ(zt::read_file(pack / "tiles/stage1/x.png"), filler(1200000, 'x'));
    EXPECT_EQ(zt::read_file(pack / "_spr/enemies/e.png"), filler(150000, 'e'));
    // .pack_state lists parts sorted by name (core, enemies, stage1), not in install order.
    EXPECT_EQ(zt::read_file(pack / ".pack_state"), "core " + published["core"].sha256 + "\nenemies " +
                                                        published["enemies"].sha256 + "\nstage1 " +
                                                        published["stage1"].sha256 + "\n");
    // Installed archives are removed from .dl, while the fetched manifest is kept.
    EXPECT_FALSE(fs::exists(pack / ".dl/core.zip"));
    EXPECT_FALSE(fs::exists(pack / ".dl/stage1.zip"));
    EXPECT_TRUE(fs::exists(pack / ".dl/manifest.json"));
    EXPECT_EQ(hdpack_progress(), 1.0f);
    // No request carried a Range header, since no partial file existed.
    for (const auto& r : server.log()) EXPECT_EQ(r.header("range"), "") << r.path;
}

TEST_F(HdPackWorker, EverythingRecordedLeavesNothingToFetch) {
    // The lowercase digests in .pack_state match the uppercase ones in the manifest. Nothing is
    // left to fetch, the phase is kHdPackNothing, and progress is already 1.
    publish(kThreeParts, /*upper_case=*/true);  // recorded digests match in any case
    dir.write("hdtex/index.tsv", "tiles\n");
    dir.write("hdtex/.pack_state", "core " + published["core"].sha256 + "\nenemies " + published["enemies"].sha256 +
                                       "\nstage1 " + published["stage1"].sha256 + "\n");
    EXPECT_EQ(check(), "[hdpack] 3 parts, 0 to download (0 MB)\n");
    EXPECT_EQ(hdpack_phase(), kHdPackNothing);
    EXPECT_EQ(hdpack_bytes_to_fetch(), 0);
    EXPECT_EQ(hdpack_progress(), 1.0f);
    EXPECT_TRUE(hdpack_art_present());
    hdpack_start_download();  // nothing to start in phase 2
    EXPECT_EQ(hdpack_phase(), kHdPackNothing);
}

TEST_F(HdPackWorker, ArchivesAlreadyInTheDownloadFolder) {
    publish({{"a", "a.zip", {{"a/x/1.png", filler(40000, 'a')}}},
             {"b", "b.zip", {{"b/x/1.png", filler(40000, 'b')}}},
             {"c", "c.zip", {{"c/x/1.png", filler(40000, 'c')}}}},
            /*upper_case=*/true);
    // a is complete (the program stopped before installing it), b's file is
    // larger than the part (not its archive), c holds the first half of its.
    dir.write("hdtex/.dl/a.zip", published["a"].archive);
    dir.write("hdtex/.dl/b.zip", published["b"].archive + "trailing junk");
    const size_t half = published["c"].archive.size() / 2;
    dir.write("hdtex/.dl/c.zip", published["c"].archive.substr(0, half));
    // Three archives of about 40,000 bytes each are logged as "0 MB".
    EXPECT_EQ(check(), "[hdpack] 3 parts, 3 to download (0 MB)\n");
    EXPECT_EQ(download(), "[hdpack] a installed\n[hdpack] b installed\n[hdpack] c installed\n");
    EXPECT_EQ(hdpack_phase(), kHdPackDone);
    // a's file already matches, so a is installed without a request. b's oversized file is fetched
    // again whole, with no Range. c resumes from its half, so a 40,100-byte archive would be
    // requested with "bytes=20050-".
    EXPECT_EQ(server.requests("/pack/a.zip"), 0);
    EXPECT_EQ(range_of("/pack/b.zip", 0), "");
    EXPECT_EQ(range_of("/pack/c.zip", 0), "bytes=" + std::to_string(half) + "-");
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(zt::read_file(pack / name / "x/1.png"), filler(40000, name[0])) << name;
    }
}

TEST_F(HdPackWorker, CancelKeepsWhatIsDoneAndTheNextStartResumes) {
    publish(kThreeParts);
    // stage1 arrives in 4096-byte chunks every 4 ms, so the loop below sees 64 KiB on disk while
    // stage1 is still downloading.
    server.set_rule("/pack/stage1.zip", {.slow_chunk = 4096, .slow_delay_ms = 4});
    EXPECT_EQ(check(), "[hdpack] 3 parts, 3 to download (1 MB)\n");
    testing::internal::CaptureStderr();
    hdpack_start_download();
    const fs::path partial = pack / ".dl/stage1.zip";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!fs::exists(partial) || fs::file_size(partial) < 65536) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The progress follows the archive growing on disk, after the part done.
    const double total = static_cast<double>(total_bytes());
    const double core = static_cast<double>(published["core"].archive.size());
    const auto before = static_cast<double>(fs::file_size(partial));
    const float progress = hdpack_progress();
    const auto after = static_cast<double>(fs::file_size(partial));
    // Progress counts finished parts' archive sizes plus the partial file's current size. Reading
    // it between two file_size calls bounds it on both sides.
    EXPECT_GE(progress, static_cast<float>((core + before) / total));
    EXPECT_LE(progress, static_cast<float>((core + after) / total));

    hdpack_cancel();
    // Cancel returns to kHdPackOffer at once, without settle. It keeps core's install and state
    // line and the partial stage1 file, and enemies is never requested.
    EXPECT_EQ(hdpack_phase(), kHdPackOffer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hdpack] core installed\n");
    EXPECT_EQ(zt::read_file(pack / ".pack_state"), "core " + published["core"].sha256 + "\n");
    EXPECT_TRUE(fs::exists(pack / "tiles/a.png"));
    const size_t kept = fs::file_size(partial);
    EXPECT_GE(kept, 65536u);
    EXPECT_LT(kept, published["stage1"].archive.size());
    EXPECT_EQ(server.requests("/pack/enemies.zip"), 0);

    // Again: core is not fetched anew, stage1 goes on where it stopped.
    server.clear_rule("/pack/stage1.zip");
    EXPECT_EQ(download(), "[hdpack] stage1 installed\n[hdpack] enemies installed\n");
    EXPECT_EQ(hdpack_phase(), kHdPackDone);
    // core was requested once, in the first run only, and stage1's second request asks for the
    // bytes after those kept.
    EXPECT_EQ(server.requests("/pack/core.zip"), 1);
    EXPECT_EQ(range_of("/pack/stage1.zip", 1), "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(zt::read_file(pack / "tiles/stage1/x.png"), filler(1200000, 'x'));
    EXPECT_EQ(hdpack_progress(), 1.0f);
}

TEST_F(HdPackWorker, BodyCutShortFailsAndTheNextStartResumes) {
    publish({kThreeParts[1]});
    // The body is cut after 300,000 bytes, for one request only.
    server.set_rule("/pack/stage1.zip", {.cut_after = 300000, .times = 1});
    check();
    EXPECT_EQ(download(), "[hdpack] download stage1.zip (-2)\n");
    EXPECT_EQ(hdpack_phase(), kHdPackFailed);
    // A failed transfer keeps exactly the bytes received, so the next start resumes with
    // "bytes=300000-".
    EXPECT_EQ(fs::file_size(pack / ".dl/stage1.zip"), 300000u);
    EXPECT_EQ(download(), "[hdpack] stage1 installed\n");
    EXPECT_EQ(hdpack_phase(), kHdPackDone);
    EXPECT_EQ(range_of("/pack/stage1.zip", 1), "bytes=300000-");
}

TEST_F(HdPackWorker, WrongChecksumInstallsNothing) {
    publish({{"core", "core.zip", {{"index.tsv", "x"}}}});
    std::string manifest = zt::read_file(dir / "www/pack/manifest.json");
    const std::string& sha = published["core"].sha256;
    // The lowercase digest is found in the manifest text and replaced, so the downloaded archive
    // cannot match it.
    manifest.replace(manifest.find(sha), 64, std::string(64, 'f'));
    dir.write("www/pack/manifest.json", manifest);
    check();
    EXPECT_EQ(download(), "[hdpack] checksum core.zip\n");
    EXPECT_EQ(hdpack_phase(), kHdPackFailed);
    // A checksum failure deletes the archive and installs nothing. hdpack_skip then turns the
    // failed phase into kHdPackNothing.
    EXPECT_FALSE(fs::exists(pack / ".dl/core.zip"));
    EXPECT_FALSE(fs::exists(pack / "index.tsv"));
    EXPECT_FALSE(fs::exists(pack / ".pack_state"));
    hdpack_skip();
    EXPECT_EQ(hdpack_phase(), kHdPackNothing);
}

TEST_F(HdPackWorker, HostileArchiveFailsToExtract) {
    // The ".." entry fails the whole extraction, so even the harmless first entry's folder is
    // never made.
    publish({{"tiles", "tiles.zip", {{"tiles/stage1/a.png", "a"}, {"tiles/../../escaped", "x"}}}});
    check();
    EXPECT_EQ(download(), "[hdpack] extract tiles.zip\n");
    EXPECT_EQ(hdpack_phase(), kHdPackFailed);
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    EXPECT_FALSE(fs::exists(pack / "tiles"));
    // The archive is not kept: a later try fetches it again instead of
    // failing on the same bytes for ever.
    EXPECT_FALSE(fs::exists(pack / ".dl/tiles.zip"));
    EXPECT_EQ(download(), "[hdpack] extract tiles.zip\n");
    // Because the refused archive was deleted, the second try requests it again, for two requests
    // in all.
    EXPECT_EQ(server.requests("/pack/tiles.zip"), 2);
}

TEST_F(HdPackWorker, NoManifest) {
    // A 404 is reported with its status. A manifest holding only an android part also counts as no
    // manifest, with 0 in place of a status.
    EXPECT_EQ(check(), "[hdpack] no manifest (404): playing with what is there\n");
    EXPECT_EQ(hdpack_phase(), kHdPackNoManifest);

    hdpack_reset();
    dir.write("www/pack/manifest.json", R"({"parts": [{"platform": "android", "name": "m"}]})");
    EXPECT_EQ(check(), "[hdpack] no manifest (0): playing with what is there\n");
    EXPECT_EQ(hdpack_phase(), kHdPackNoManifest);
    // Without a manifest there is no art, since nothing was installed into the pack folder.
    EXPECT_FALSE(hdpack_art_present());
}

TEST_F(HdPackWorker, PackAddressMustBeHttps) {
    publish(kThreeParts);
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/pack/";
    setenv("ZARN2_PACK_URL", plain.c_str(), 1);
    // A plain http address is refused with a message even though the manifest is published, and
    // the phase is kHdPackNoManifest.
    EXPECT_EQ(check(), "[hdpack] ZARN2_PACK_URL is not an https address: " + plain + "\n");
    EXPECT_EQ(hdpack_phase(), kHdPackNoManifest);

    // No address at all (this build has none built in): nothing is fetched
    // and nothing is made in the pack folder.
    hdpack_reset();
    unsetenv("ZARN2_PACK_URL");
    EXPECT_EQ(check(), "");
    EXPECT_EQ(hdpack_phase(), kHdPackNoManifest);
    EXPECT_FALSE(fs::exists(pack));
    EXPECT_TRUE(server.log().empty());
}

// A fault on the worker's thread is reported like one on the main thread:
// the worker takes a signal stack of its own, given back as it ends.
TEST_F(HdPackWorker, TheWorkerHasItsOwnSignalStack) {
    // Serving 64 bytes at one byte per 5 ms keeps the check fetching for about 320 ms. That is
    // long enough to count its signal stack while the worker lives.
    dir.write("www/pack/manifest.json", std::string(64, ' '));
    server.set_rule("/pack/manifest.json", {.slow_chunk = 1, .slow_delay_ms = 5});
    const int before = os_thread_signal_stacks();
    testing::internal::CaptureStderr();
    hdpack_start_check(pack.string());
    EXPECT_EQ(zt::wait_for_signal_stacks(before + 1), before + 1);
    settle();
    hdpack_reset();  // waits for the worker
    testing::internal::GetCapturedStderr();
    // After reset has waited for the worker, the count is back to where it started.
    EXPECT_EQ(os_thread_signal_stacks(), before);
}

TEST_F(HdPackWorker, ProcessEndsWhileTheCheckRuns) {
    // A manifest that takes minutes: the check is still fetching it when
    // the probe's main returns.
    dir.write("www/pack/manifest.json", std::string(4096, ' '));
    // At one byte per 200 ms, the 4096 bytes would take about 819 s, so the probe's main returns
    // long before the check could finish.
    server.set_rule("/pack/manifest.json", {.slow_chunk = 1, .slow_delay_ms = 200});
    zt::RunOptions options;
    options.program = HDPACK_EXIT_PROBE;
    options.env = {{"ZARN2_PACK_URL", server.url("/pack/")}, {"ZARN2_TEST_CA_FILE", zt::test_ca_file().string()}};
    options.timeout_seconds = 30;
    const auto start = std::chrono::steady_clock::now();
    const zt::RunResult run = zt::run_program({pack.string()}, options);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The probe's stderr is streamed on failure. The process must exit with 0, no signal and no
    // output, within 5 s, after the single manifest request.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.term_signal, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(server.requests("/pack/manifest.json"), 1);
}

}  // namespace
