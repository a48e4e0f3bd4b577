// hdpack_http_get against the tests' own HTTPS server on the loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frontend/hdpack_parts.h"
#include "tests/support/https_server.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A linear congruential sequence that keeps each state's top byte, whose bits repeat far less
// quickly than the low ones. The same seed always gives the same bytes.
std::string pattern(size_t size, uint32_t seed) {
    std::string data(size, '\0');
    for (char& c : data) {
        seed = seed * 1664525 + 1013904223;
        c = static_cast<char>(seed >> 24);
    }
    return data;
}

// Each test gets a temporary folder, an HTTPS server serving its "www" folder, and an output path.
// The members are built in declaration order, so dir exists before server and out use it.
class HdPackHttp : public ::testing::Test {
protected:
    // The test authority lets the loopback server's certificate verify. The cancel flag is global
    // and one test sets it, so it is cleared at both ends.
    void SetUp() override {
        setenv("ZARN2_TEST_CA_FILE", zt::test_ca_file().c_str(), 1);
        g_HdPackCancel = false;
    }
    void TearDown() override { g_HdPackCancel = false; }

    std::string publish(const std::string& name, size_t size) {
        // Seeding by size gives differently sized files different bytes.
        std::string data = pattern(size, static_cast<uint32_t>(size));
        dir.write("www/" + name, data);
        return data;
    }
    int get(const std::string& path, int64_t offset = 0) {
        // hdpack_http_get returns 0 on success, the HTTP status for other statuses, or one of the
        // kHttp codes.
        return hdpack_http_get(server.url(path), out.string(), offset);
    }

    zt::TempDir dir;
    zt::HttpsServer server{dir / "www"};
    fs::path out = dir / "out.bin";
};

TEST_F(HdPackHttp, WholeFileWithoutRangeAndWithTheUserAgent) {
    const std::string data = publish("a.bin", 200000);
    // Older, longer content in out.bin must be replaced rather than kept past the new end.
    dir.write("out.bin", "old content that is longer than nothing");
    ASSERT_EQ(get("/a.bin"), 0);
    EXPECT_EQ(zt::read_file(out), data);
    const auto log = server.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].header("user-agent"), "Zarn2Lustrade/1");
    EXPECT_EQ(log[0].headers.count("range"), 0u);
}

TEST_F(HdPackHttp, ResumeAppendsTheRest) {
    constexpr size_t kMiB = 1 << 20;
    const std::string data = publish("big.bin", 10 * kMiB);
    dir.write("out.bin", data.substr(0, 4 * kMiB));
    ASSERT_EQ(get("/big.bin", 4 * kMiB), 0);
    // An offset of 4 MiB is sent as the open range "bytes=4194304-", and the reply is appended to
    // the 4 MiB already there.
    EXPECT_EQ(server.log().back().header("range"), "bytes=4194304-");
    EXPECT_EQ(fs::file_size(out), 10 * kMiB);
    EXPECT_TRUE(zt::read_file(out) == data);
}

TEST_F(HdPackHttp, RangeAtTheEndLeavesTheFileAlone) {
    const std::string data = publish("a.bin", 5000);
    dir.write("out.bin", data);
    // Asking from offset 5000 of a 5000-byte file gets 416, which counts as success and leaves the
    // file as it was.
    EXPECT_EQ(get("/a.bin", 5000), 0);  // 416: already complete
    EXPECT_EQ(zt::read_file(out), data);
}

TEST_F(HdPackHttp, OtherStatusesCreateNoFile) {
    EXPECT_EQ(get("/missing.bin"), 404);
    server.set_rule("/broken", {.status = 503});
    EXPECT_EQ(get("/broken"), 503);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(HdPackHttp, ServerIgnoringTheRangeStartsTheFileOver) {
    const std::string data = publish("a.bin", 30000);
    server.set_rule("/a.bin", {.ignore_range = true});
    dir.write("out.bin", data.substr(0, 10000));
    ASSERT_EQ(get("/a.bin", 10000), 0);
    // The server answers the range with the whole body, so the client starts the file over rather
    // than appending it after the 10000 bytes.
    EXPECT_EQ(zt::read_file(out), data);  // not 10000 bytes twice
}

TEST_F(HdPackHttp, BodyCutShortKeepsThePartForAResume) {
    const std::string data = publish("a.bin", 500000);
    // Only the first request is cut at 123457 bytes. The resume from that size gets the rest,
    // completing the 500000 bytes.
    server.set_rule("/a.bin", {.cut_after = 123457, .times = 1});
    EXPECT_EQ(get("/a.bin"), kHttpBodyCut);
    const auto partial = static_cast<int64_t>(fs::file_size(out));
    EXPECT_EQ(partial, 123457);
    ASSERT_EQ(get("/a.bin", partial), 0);
    EXPECT_EQ(zt::read_file(out), data);
}

TEST_F(HdPackHttp, RedirectsAreFollowedOnlyOverHttps) {
    const std::string data = publish("real.bin", 1000);
    server.set_rule("/moved.bin", {.location = "/real.bin"});
    ASSERT_EQ(get("/moved.bin"), 0);
    EXPECT_EQ(zt::read_file(out), data);
    EXPECT_EQ(server.requests("/real.bin"), 1);

    fs::remove(out);
    server.set_rule("/plain.bin", {.location = "http://127.0.0.1:" + std::to_string(server.port()) + "/real.bin"});
    // A redirect to plain http fails before any request reaches /real.bin, so the count stays at
    // the one earlier fetch.
    EXPECT_EQ(get("/plain.bin"), kHttpFailed);
    EXPECT_EQ(server.requests("/real.bin"), 1);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(HdPackHttp, CancelDuringTheBodyKeepsThePartialFile) {
    publish("slow.bin", 400000);
    // 2048 bytes every 5 ms makes the 400000-byte body take about a second. That leaves time to
    // cancel once 8192 bytes are on disk; the wait gives up after 10 s.
    server.set_rule("/slow.bin", {.slow_chunk = 2048, .slow_delay_ms = 5});
    int result = 1;
    std::thread fetch([&] { result = get("/slow.bin"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!fs::exists(out) || fs::file_size(out) < 8192) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    g_HdPackCancel = true;
    fetch.join();
    EXPECT_EQ(result, kHttpCancelled);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_GE(fs::file_size(out), 8192u);
    EXPECT_LT(fs::file_size(out), 400000u);
}

TEST_F(HdPackHttp, RefusesWhatCannotBeFetchedSafely) {
    publish("a.bin", 100);
    // The certificate is checked: without the test authority it is not trusted.
    unsetenv("ZARN2_TEST_CA_FILE");
    EXPECT_EQ(get("/a.bin"), kHttpFailed);
    setenv("ZARN2_TEST_CA_FILE", zt::test_ca_file().c_str(), 1);
    // Plain http is not spoken, and a file that cannot be opened fails.
    EXPECT_EQ(hdpack_http_get("http://127.0.0.1:" + std::to_string(server.port()) + "/a.bin", out.string(), 0),
              kHttpFailed);
    EXPECT_EQ(hdpack_http_get("not a url", out.string(), 0), kHttpFailed);
    EXPECT_EQ(hdpack_http_get(server.url("/a.bin"), (dir / "no/such/folder/out").string(), 0), kHttpFailed);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(server.requests("/a.bin"), 1);  // only the last: the others never sent a request
}

}  // namespace
