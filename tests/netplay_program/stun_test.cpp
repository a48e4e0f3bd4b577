// The STUN server of the "ice" transport: the build names a public one on
// port 19302 unless it names another (or none), ZARN2_STUN_SERVER in the
// environment replaces it (empty: none), and the agent is given it.  No
// test here asks the system's resolver: the lookup is the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "netplay/netplay_internal.h"
#include "netplay/rnet_ice.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {
namespace stun_test {

struct Expected {
    const char* setting;  // ZARN2_STUN_SERVER (null: unset)
    const char* host;
    uint16_t port;
};

TEST(NetplayStun, TheEnvironmentNamesTheServerAndEmptyMeansNone) {
    const Expected cases[] = {
        {"stun.example.org", "stun.example.org", 19302},
        {"192.0.2.1:3478", "192.0.2.1", 3478},
        {"", "", 0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.setting);
        rt::EnvVars env({{"ZARN2_STUN_SERVER", c.setting}});
        for (int seat = 0; seat < 2; ++seat) {
            g_NetplayOptions.seat = seat;
            const RNetIceConfig config = netplay_ice_config();
            EXPECT_STREQ(config.stun_host, c.host);
            EXPECT_EQ(config.stun_port, c.port);
            EXPECT_STREQ(config.bind_address, "");
            EXPECT_EQ(config.local_port, 0);
            EXPECT_EQ(config.gather_at_once, seat == 0 ? 1 : 0);
        }
        g_NetplayOptions = NetplayOptions{};
    }
    rt::EnvVars bad({{"ZARN2_STUN_SERVER", "stun.example.org:0"}});
    EXPECT_EXIT(netplay_ice_config(), testing::ExitedWithCode(6),
                "\\[netplay\\] ZARN2_STUN_SERVER must be HOST or HOST:PORT\n");
}

// The lookup of the test: the names asked, each answered with an address
// of the documentation range (nothing is ever sent to it: the agent does
// not gather here).
std::vector<std::string> asked;
bool lookup(const char* host, char* address, size_t room) {
    asked.push_back(host);  // one lookup at a time: the test waits for each
    std::snprintf(address, room, "192.0.2.7");
    return true;
}

// A build with default settings gives the agent a public STUN server on
// port 19302 (a build that names its own server or none is not tested here).
TEST(NetplayStun, ADefaultBuildGivesTheAgentAPublicServerOnPort19302) {
    if (std::string(ZARN2_STUN_SERVER_BUILT) != ZARN2_STUN_SERVER_DEFAULT)
        GTEST_SKIP() << "this build names its own STUN server: \"" << ZARN2_STUN_SERVER_BUILT << "\"";
    rt::EnvVars env({{"ZARN2_STUN_SERVER", nullptr}});
    const RNetIceConfig config = netplay_ice_config();
    EXPECT_STREQ(config.stun_host, "stun.l.google.com");
    EXPECT_EQ(config.stun_port, 19302);

    asked.clear();
    g_RnetIceLookup = lookup;
    RNetIce* ice = rnet_ice_create(&config, nullptr, nullptr);
    g_RnetIceLookup = rnet_ice_lookup_stun;
    ASSERT_NE(ice, nullptr);
    char address[64];
    unsigned port = 0;
    const bool given = zt::wait_until([&] {
        rnet_ice_drain(ice);
        return rnet_ice_stun_server(ice, address, sizeof address, &port);
    });
    rnet_ice_destroy(ice);
    ASSERT_TRUE(given);
    EXPECT_STREQ(address, "192.0.2.7");
    EXPECT_EQ(port, 19302u);
    EXPECT_EQ(asked, std::vector<std::string>{"stun.l.google.com"});
}

// The build's setting, configured in a small project of its own: a fresh
// tree takes the default, a tree configured while the default was empty
// takes the new one once, an empty value given on the command line (with a
// type or without) stays at every configure, and a value that is not
// HOST[:PORT] is refused.
TEST(NetplayStun, TheBuildSettingKeepsAnEmptyValueGivenOnTheCommandLine) {
    const std::string project = "cmake_minimum_required(VERSION 3.25)\nproject(stun NONE)\n";
    // What the tree's cache held before the default was a public server.
    const std::string before = project +
        "set(ZARN2_STUN_SERVER \"\" CACHE STRING \"STUN server of the ice transport, HOST or HOST:PORT "
        "(empty: none)\")\n";
    const std::string now = project + "include(\"" + (zt::source_dir() / "cmake" / "stun_server.cmake").string() +
                            "\")\nmessage(STATUS \"built with [${ZARN2_STUN_SERVER}]\")\n";
    const std::string fallback = "[" + std::string(ZARN2_STUN_SERVER_DEFAULT) + "]";
    struct Configure {
        const char* word;      // the -D word, if any
        std::string built;     // "[value]" the configure ends with; empty: refused
    };
    struct Case {
        const char* name;
        bool old_tree;
        std::vector<Configure> configures;
    };
    const Case cases[] = {
        {"fresh", false, {{"", fallback}}},
        {"fresh, none", false, {{"-DZARN2_STUN_SERVER=", "[]"}, {"", "[]"}}},
        {"fresh, malformed", false, {{"-DZARN2_STUN_SERVER=stun.example.org:3478:1", ""}}},
        {"old", true, {{"", fallback}, {"-DZARN2_STUN_SERVER=", "[]"}, {"", "[]"}}},
        {"old, none", true, {{"-DZARN2_STUN_SERVER=", "[]"}, {"", "[]"}}},
        {"old, none with a type", true, {{"-DZARN2_STUN_SERVER:STRING=", "[]"}, {"", "[]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zt::TempDir dir;
        zt::RunOptions o;
        o.program = ZARN2_CMAKE_COMMAND;
        const std::vector<std::string> tree = {"-S", (dir / "src").string(), "-B", (dir / "build").string(), "-G",
                                               ZARN2_CMAKE_GENERATOR};
        if (c.old_tree) {
            dir.write("src/CMakeLists.txt", before);
            const zt::RunResult r = zt::run_program(tree, o);
            ASSERT_EQ(r.exit_code, 0) << r.err;
        }
        dir.write("src/CMakeLists.txt", now);
        for (const Configure& configure : c.configures) {
            SCOPED_TRACE(configure.word);
            std::vector<std::string> words = tree;
            if (*configure.word) words.push_back(configure.word);
            const zt::RunResult r = zt::run_program(words, o);
            if (configure.built.empty()) {
                EXPECT_NE(r.exit_code, 0);
                EXPECT_NE(r.err.find("ZARN2_STUN_SERVER must be HOST or HOST:PORT"), std::string::npos) << r.err;
                continue;
            }
            ASSERT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.out.find("-- built with " + configure.built + "\n"), std::string::npos) << r.out;
        }
    }
}

}  // namespace stun_test
}  // namespace
