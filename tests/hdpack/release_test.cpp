// The update check: version numbers, and the release record fetched from
// the tests' HTTPS server.
#include <gtest/gtest.h>

#include "frontend/hdpack.h"
#include "frontend/hdpack_parts.h"
#include "tests/support/https_server.h"
#include "tests/support/temp_dir.h"

namespace {

// hdpack_parse_version keeps each run of digits as one number and drops everything between them.
// So "v1.3-rc2" gives 1, 3, 2, and "a012b7" gives 12, 7 because leading zeros vanish. A tag with
// no digits at all gives an empty vector.
TEST(HdPackVersion, ParsesDigitRuns) {
    EXPECT_EQ(hdpack_parse_version("v1.3-rc2"), (std::vector<uint64_t>{1, 3, 2}));
    EXPECT_EQ(hdpack_parse_version("a012b7"), (std::vector<uint64_t>{12, 7}));
    EXPECT_TRUE(hdpack_parse_version("latest").empty());
}

// Tags are compared as number lists, not as text. "1.10" beats "1.3" because 10 > 3, and "v1.3.1"
// beats "1.3" because it is longer with an equal start, while "1" does not. "1.3-rc2" parses to 1,
// 3, 2, so it counts as newer. A tag without digits is never newer, even against an empty version,
// yet "v0.0" is newer than an empty version.
TEST(HdPackVersion, NewerByNumbers) {
    const struct {
        const char* tag;
        const char* version;
        bool newer;
    } cases[] = {
        {"v1.3", "1.3", false},  {"v1.3.1", "1.3", true}, {"1.10", "1.3", true},
        {"1.2.9", "1.3", false}, {"2", "1.3", true},      {"1.3-rc2", "1.3", true},
        {"1", "1.3", false},     {"latest", "1.3", false}, {"", "", false},
        {"v0.0", "", true},      {"v1.3", "0.1", true},    {"nightly", "", false},
    };
    for (const auto& c : cases) {
        // The streamed pair names the failing case, since the loop alone would only report the two
        // booleans.
        EXPECT_EQ(hdpack_version_newer(c.tag, c.version), c.newer) << c.tag << " against " << c.version;
    }
}

class HdPackRelease : public ::testing::Test {
protected:
    // ZARN2_TEST_CA_FILE lets the HTTPS fetch accept the test server's certificate. hdpack_reset
    // clears any release a previous test left pending.
    void SetUp() override {
        hdpack_reset();
        setenv("ZARN2_TEST_CA_FILE", zt::test_ca_file().c_str(), 1);
        // ZARN2_VERSION_TEST is cleared so the build's own version, 1.3 in the expected messages,
        // is the one compared.
        unsetenv("ZARN2_VERSION_TEST");
    }
    // Teardown repeats the unset because a test sets the variable partway through. It resets so no
    // pending update reaches the next test.
    void TearDown() override {
        unsetenv("ZARN2_VERSION_TEST");
        hdpack_reset();
    }
    // Publishes a record and runs the check; returns what it printed.
    std::string check(const std::string& record) {
        // The server serves dir/www, so the URL path /releases/latest reads exactly this file.
        dir.write("www/releases/latest", record);
        testing::internal::CaptureStderr();
        // The second argument is the download folder, where the fetched record is stored as
        // app_release.json.
        hdpack_check_release_from(server.url("/releases/latest"), (dir / "hdtex/.dl").string());
        return testing::internal::GetCapturedStderr();
    }
    // The page and tag sit at the top level, while the asset carries its own "tag_name" of
    // "other". The expected tag "v1.4" therefore shows that the top-level field is the one read.
    static std::string record(const std::string& tag, const std::string& page) {
        return R"({"url": "https://api.example/1", "html_url": ")" + page + R"(", "tag_name": ")" + tag +
               R"(", "assets": [{"tag_name": "other"}]})";
    }

    zt::TempDir dir;
    zt::HttpsServer server{dir / "www"};
};

// The record is saved byte for byte, and the tag and page stay readable until hdpack_take_update
// first returns true. After that it returns false and the tag is gone, so taking the update
// consumes it.
TEST_F(HdPackRelease, NewerReleaseIsOfferedUntilTaken) {
    const std::string text = record("v1.4", "https://code.example/zarn2/releases/v1.4");
    EXPECT_EQ(check(text), "[hdpack] a newer release: v1.4 (this is 1.3)\n");
    EXPECT_EQ(zt::read_file(dir / "hdtex/.dl/app_release.json"), text);
    EXPECT_EQ(hdpack_release_tag(), "v1.4");
    EXPECT_EQ(hdpack_release_page(), "https://code.example/zarn2/releases/v1.4");
    EXPECT_TRUE(hdpack_take_update());
    EXPECT_FALSE(hdpack_take_update());
    EXPECT_EQ(hdpack_release_tag(), std::nullopt);
}

// When the tag equals the build version, nothing is printed or offered. Overriding the version
// with 0.1 makes v1.3 newer, since 1 > 0 at the first number.
TEST_F(HdPackRelease, TestVersionOffersAnyRealRelease) {
    const std::string text = record("v1.3", "https://code.example/r");
    EXPECT_EQ(check(text), "");
    EXPECT_FALSE(hdpack_take_update());
    setenv("ZARN2_VERSION_TEST", "0.1", 1);
    EXPECT_EQ(check(text), "[hdpack] a newer release: v1.3 (this is 0.1)\n");
    EXPECT_TRUE(hdpack_take_update());
}

// Each bad record makes the check silent and offers nothing. The page must be an https address and
// the tag must contain digits.
TEST_F(HdPackRelease, FailuresAreSilent) {
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"page not https", record("v9", "http://code.example/r")},
        {"page of another scheme", record("v9", "javascript:alert(1)")},
        {"no page", R"({"tag_name": "v9"})"},
        {"no tag", R"({"html_url": "https://code.example/r"})"},
        {"tag without digits", record("latest", "https://code.example/r")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check(c.record), "") << c.what;
        EXPECT_FALSE(hdpack_take_update()) << c.what;
    }
    // Here the server answers 404 for the path, so the fetch fails before any record is read.
    server.set_rule("/releases/latest", {.status = 404});
    EXPECT_EQ(check(record("v9", "https://code.example/r")), "");
    EXPECT_FALSE(hdpack_take_update());
    EXPECT_FALSE(std::filesystem::exists(dir / "hdtex/.dl/app_release.json"));  // the old record went first
}

}  // namespace
