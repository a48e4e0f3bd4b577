// The launcher's record: the settings it reads and writes in "zarn2.ini",
// the ROM status, the netplay words of each press and the address list.
#include "frontend/launcher_options.h"
#include "frontend/launcher_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/options/options.h"
#include "runner/options/options_startup.h"
#include "runner/options/settings_file.h"
#include "runner/startup/sha1.h"
#include "tests/runner/option_fixture.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Points the program folder at a temporary directory, so every settings file and ROM lookup stays
// inside it. Exporting the digest of a built image makes that image the accepted ROM.
class LauncherStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Options are global, so they are reset to keep values from an earlier test out of this
        // one.
        reset_options();
        options_set_program_dir(dir.path().string());
        zt::RomBuilder rom;
        rom.game_vectors();
        uint8_t d[20];
        sha1_digest(rom.image().data(), rom.image().size(), d);
        // The final argument 1 overwrites any value already in the environment; TearDown removes
        // the variable again.
        setenv("ZARN2_TEST_ROM_SHA1", sha1_hex(d).c_str(), 1);
        rom_path = rom.write(dir / "game.bin").string();
    }
    void TearDown() override { unsetenv("ZARN2_TEST_ROM_SHA1"); }

    // Reads `ini` as the program would at start and opens the launcher on it.
    LauncherState load(const std::string& ini, const std::string& rom = "") {
        // An empty `ini` writes nothing, so a file saved earlier in the same test is read back.
        // The HOST GAME and JOIN GAME blocks below rely on this.
        if (!ini.empty()) dir.write("zarn2.ini", ini);
        // The options are read from the file first, then the launcher record is filled from the
        // same settings.
        options_ini_read();
        LauncherState s;
        // An empty `rom` means the fixture's accepted image.
        launcher_load_settings(s, rom.empty() ? rom_path : rom);
        return s;
    }

    zt::TempDir dir;
    std::string rom_path;
};

TEST_F(LauncherStateTest, SettingsAreReadWithTheirRules) {
    // With no file, the record takes its defaults: launcher shown, host mode, two players, guest
    // seat 1, direct connection, port 7000, first page, and no tab request (-1).
    LauncherState d = load("");
    EXPECT_TRUE(d.show);
    EXPECT_EQ(d.join, 0);
    EXPECT_EQ(d.host_players, 2);
    EXPECT_EQ(d.seat, 1);
    EXPECT_EQ(d.connection, 0);
    EXPECT_STREQ(d.port, "7000");
    EXPECT_EQ(d.page, 0);
    EXPECT_EQ(d.tab_request, -1);

    // A single `players` key fills both the host count and the join count.
    LauncherState s = load("[launcher]\nshow = 0\n[netplay]\nmode = join\nplayers = 4\nseat = 3\n"
                           "connection = ice\nport = 7100\nhost = 10.0.0.5\nfolder = /mnt/share\n");
    EXPECT_FALSE(s.show);
    EXPECT_EQ(s.join, 1);
    EXPECT_EQ(s.host_players, 4);
    EXPECT_EQ(s.join_players, 4);
    EXPECT_EQ(s.seat, 3);
    EXPECT_EQ(s.connection, 1);
    EXPECT_STREQ(s.port, "7100");
    EXPECT_STREQ(s.host, "10.0.0.5");
    EXPECT_STREQ(s.folder, "/mnt/share");

    // Out of range numbers fall back, and only the exact lower-case words count.
    LauncherState odd = load("[launcher]\nshow = no\n[netplay]\nplayers = 7\nseat = 5\nconnection = ICE\nmode = Join\n");
    EXPECT_TRUE(odd.show);
    EXPECT_EQ(odd.host_players, 2);
    EXPECT_EQ(odd.join_players, 2);
    EXPECT_EQ(odd.seat, 1);
    EXPECT_EQ(odd.connection, 0);
    EXPECT_EQ(odd.join, 0);
    // With three players, seats 0 and 3 both fall back to 1, so only 1 to players − 1 are kept;
    // seat 0 is the host's.
    EXPECT_EQ(load("[netplay]\nplayers = 3\nseat = 0\n").seat, 1);
    EXPECT_EQ(load("[netplay]\nplayers = 3\nseat = 3\n").seat, 1);

    // Long texts are cut to their fields.
    LauncherState cut = load("[netplay]\nport = 123456789\nhost = " + std::string(300, 'h') + "\nfolder = " +
                             std::string(900, 'f') + "\n");
    // The fields hold 7, 127 and 511 characters; longer values are cut to those lengths.
    EXPECT_STREQ(cut.port, "1234567");
    EXPECT_EQ(std::string(cut.host), std::string(127, 'h'));
    EXPECT_EQ(std::string(cut.folder), std::string(511, 'f'));
}

TEST_F(LauncherStateTest, RomStatusNamesWhatIsWrong) {
    // A file of that size filled with 'x' is readable, but its digest is not the accepted one, so
    // it is the wrong ROM.
    dir.write("wrong.bin", std::string(2'097'152, 'x'));
    // A folder named like a ROM counts as unreadable, just as a missing file does.
    std::filesystem::create_directory(dir / "folder.bin");
    const struct {
        std::string path;
        const char* status;
    } cases[] = {
        {"", kLauncherRomEmpty},
        {(dir / "missing.bin").string(), kLauncherRomUnreadable},
        {(dir / "folder.bin").string(), kLauncherRomUnreadable},
        {(dir / "wrong.bin").string(), kLauncherRomWrong},
        {rom_path, ""},
    };
    for (const auto& c : cases) {
        // `load` turns an empty path into the fixture's ROM, so the field is set to the case's
        // path afterwards to keep the empty case empty.
        LauncherState s = load("", c.path.empty() ? "" : c.path);
        launcher_set_field(s.rom_path, c.path);
        // An empty status means the ROM was verified.
        launcher_check_rom(s);
        EXPECT_EQ(s.rom_status, c.status) << c.path;

        // An unverified ROM refuses every press with its status as the notice.
        s.action = kLauncherPlay;
        LaunchPlan plan;
        // The plan is accepted only with an empty status, and the status becomes the notice (empty
        // when accepted).
        EXPECT_EQ(launcher_build_plan(s, plan), c.status[0] == 0) << c.path;
        EXPECT_EQ(s.notice, c.status);
    }
}

// One press, given as the record's fields and the netplay words the plan must produce.
struct PlanCase {
    const char* what;
    int32_t action;
    int32_t join, host_players, join_players, seat, connection;
    const char *port, *host, *folder;
    std::vector<std::string> words;   // empty with a notice: refused
    const char* notice;
};

TEST_F(LauncherStateTest, EachPressGivesItsWords) {
    // Two seats give lan, three or four give hub, and ICE gives ice with the signal folder and no
    // bind or peer. A guest binds port + seat; a host without a port gets 7000 appended. Only the
    // leading digits of the port count ("70x" binds 70). Only spaces are trimmed from the host, so
    // a tab stays. Ports 0, 70000 and -5 are refused, and so is a bind past 65535.
    const PlanCase cases[] = {
        {"play", kLauncherPlay, 0, 2, 2, 1, 0, "7000", "", "", {}, ""},
        {"host 2 direct", kLauncherHost, 0, 2, 2, 1, 0, "7000", "", "",
         {"--netplay", "lan", "--seat", "0", "--seats", "2", "--bind", "0.0.0.0:7000"}, ""},
        {"host 3 direct", kLauncherHost, 0, 3, 2, 1, 0, "7000", "", "",
         {"--netplay", "hub", "--seat", "0", "--seats", "3", "--bind", "0.0.0.0:7000"}, ""},
        {"host 4 direct, port 70x", kLauncherHost, 0, 4, 2, 1, 0, "70x", "", "",
         {"--netplay", "hub", "--seat", "0", "--seats", "4", "--bind", "0.0.0.0:70"}, ""},
        {"join seat 2 of 4", kLauncherJoin, 1, 2, 4, 2, 0, "7000", " 10.0.0.5 ", "",
         {"--netplay", "hub", "--seat", "2", "--seats", "4", "--bind", "0.0.0.0:7002", "--peer", "10.0.0.5:7000"}, ""},
        {"join with the host's port", kLauncherJoin, 1, 2, 2, 1, 0, "7000", "10.0.0.5:7100", "",
         {"--netplay", "lan", "--seat", "1", "--seats", "2", "--bind", "0.0.0.0:7001", "--peer", "10.0.0.5:7100"}, ""},
        {"join, a tab stays", kLauncherJoin, 1, 2, 2, 1, 0, "7000", "\thost ", "",
         {"--netplay", "lan", "--seat", "1", "--seats", "2", "--bind", "0.0.0.0:7001", "--peer", "\thost:7000"}, ""},
        {"host ice", kLauncherHost, 0, 2, 2, 1, 1, "", "", "/mnt/share",
         {"--netplay", "ice", "--seat", "0", "--seats", "2", "--ice-signal-dir", "/mnt/share"}, ""},
        {"join ice", kLauncherJoin, 1, 2, 2, 1, 1, "", "", "/mnt/share",
         {"--netplay", "ice", "--seat", "1", "--seats", "2", "--ice-signal-dir", "/mnt/share"}, ""},
        {"ice without a folder", kLauncherHost, 0, 2, 2, 1, 1, "7000", "", "", {}, kLauncherNoticeFolder},
        {"empty port", kLauncherHost, 0, 2, 2, 1, 0, "", "", "", {}, kLauncherNoticePort},
        {"port 0", kLauncherHost, 0, 2, 2, 1, 0, "0", "", "", {}, kLauncherNoticePort},
        {"port 70000", kLauncherHost, 0, 2, 2, 1, 0, "70000", "", "", {}, kLauncherNoticePort},
        {"port -5", kLauncherHost, 0, 2, 2, 1, 0, "-5", "", "", {}, kLauncherNoticePort},
        {"join checks the hidden port", kLauncherJoin, 1, 2, 2, 1, 0, "70000", "10.0.0.5", "", {},
         kLauncherNoticePort},
        {"host on 65535", kLauncherHost, 0, 2, 2, 1, 0, "65535", "", "",
         {"--netplay", "lan", "--seat", "0", "--seats", "2", "--bind", "0.0.0.0:65535"}, ""},
        // A guest binds port + seat, which must be a port too.
        {"join seat 1 on 65535", kLauncherJoin, 1, 2, 2, 1, 0, "65535", "10.0.0.5", "", {}, kLauncherNoticePort},
        {"join seat 3 on 65532", kLauncherJoin, 1, 2, 4, 3, 0, "65532", "10.0.0.5", "",
         {"--netplay", "hub", "--seat", "3", "--seats", "4", "--bind", "0.0.0.0:65535", "--peer", "10.0.0.5:7000"}, ""},
        {"join without a host", kLauncherJoin, 1, 2, 2, 1, 0, "7000", "   ", "", {}, kLauncherNoticeHost},
    };
    // Each case starts from a freshly loaded record, so no field set by an earlier case carries
    // over.
    for (const PlanCase& c : cases) {
        LauncherState s = load("");
        s.action = c.action;
        s.join = c.join;
        s.host_players = c.host_players;
        s.join_players = c.join_players;
        s.seat = c.seat;
        s.connection = c.connection;
        launcher_set_field(s.port, c.port);
        launcher_set_field(s.host, c.host);
        launcher_set_field(s.folder, c.folder);
        // A stale notice proves the build always rewrites it, clearing it on success.
        s.notice = "an old notice";
        LaunchPlan plan;
        const bool accepted = launcher_build_plan(s, plan);
        EXPECT_EQ(accepted, c.notice[0] == 0) << c.what;
        EXPECT_EQ(s.notice, c.notice) << c.what;
        if (accepted) {
            // The plan's ROM is the one the record verified at load.
            EXPECT_EQ(plan.rom_path, rom_path) << c.what;
            EXPECT_EQ(plan.netplay_words, c.words) << c.what;
        }
    }
}

TEST_F(LauncherStateTest, HostingMorePlayersRaisesThePlayersOption) {
    // Hosting raises the option to the hosted count but never lowers it: 4 hosting 3 stays 4, and
    // 3 hosting 2 stays 3.
    const int players = launcher_option_index("players");
    ASSERT_GE(players, 0);
    const struct {
        const char* before;
        int32_t hosting;
        const char* after;
    } cases[] = {{"2", 3, "3"}, {"2", 4, "4"}, {"3", 4, "4"}, {"4", 3, "4"}, {"2", 2, "2"}, {"3", 2, "3"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(options_set(players, c.before));
        // The record is loaded after the option is set, matching a start that reads the option
        // first.
        LauncherState s = load("");
        s.action = kLauncherHost;
        s.host_players = c.hosting;
        LaunchPlan plan;
        ASSERT_TRUE(launcher_build_plan(s, plan));
        EXPECT_EQ(options_value(players), c.after) << c.before << " hosting " << c.hosting;
    }
    // Joining a bigger game leaves the option alone: the host's options apply.
    ASSERT_TRUE(options_set(players, "2"));
    // A guest's larger count (4) does not touch the option, which stays at 2.
    LauncherState s = load("");
    s.action = kLauncherJoin;
    s.join_players = 4;
    launcher_set_field(s.host, "10.0.0.5");
    LaunchPlan plan;
    ASSERT_TRUE(launcher_build_plan(s, plan));
    EXPECT_EQ(options_value(players), "2");
}

TEST_F(LauncherStateTest, SavingMovesTheWrittenSectionsToTheEnd) {
    // Sections the launcher writes are removed and appended at the end as [options], [launcher],
    // [netplay] and [rom]; other text keeps its place.
    const std::string before = "# mine\n[rom]\npath = old.bin\n\n[netplay]\nmode = join\nplayers = 3\n\n[other]\nkey = 1\n";
    // PLAY leaves [netplay] where it was.  (A section is taken out with the
    // blank line before the next one.)
    {
        // PLAY does not write [netplay], so it stays in place; [rom] is removed along with its
        // trailing blank line and rewritten last.
        LauncherState s = load(before);
        s.show = false;
        s.action = kLauncherPlay;
        ASSERT_TRUE(launcher_save_settings(s));
        EXPECT_EQ(zt::read_file(dir / "zarn2.ini"),
                  "# mine\n[netplay]\nmode = join\nplayers = 3\n\n[other]\nkey = 1\n\n"
                  "[launcher]\n# show = 0: the game starts without the launcher (start it with --launcher to see it "
                  "again)\nshow = 0\n\n"
                  "[rom]\n# the ROM the game plays when started without one (set when you chose it)\npath = " +
                      rom_path + "\n");
    }
    // HOST GAME with a changed option: [options], [launcher], [netplay], [rom].
    {
        LauncherState s = load(before);
        // A changed option brings in an [options] section holding only lives, the one value that
        // differs from its default.
        ASSERT_TRUE(options_set(launcher_option_index("lives"), "inf"));
        s.action = kLauncherHost;
        s.host_players = 3;
        s.seat = 2;
        launcher_set_field(s.host, "10.0.0.5");
        ASSERT_TRUE(launcher_save_settings(s));
        // Hosting also moves [netplay] to the end with mode host and the host count of 3.
        EXPECT_EQ(zt::read_file(dir / "zarn2.ini"),
                  "# mine\n[other]\nkey = 1\n\n"
                  "[options]\n# changed from the defaults (the launcher writes this section; the README lists every "
                  "option)\nlives = inf\n\n"
                  "[launcher]\n# show = 0: the game starts without the launcher (start it with --launcher to see it "
                  "again)\nshow = 1\n\n"
                  "[netplay]\n# the launcher's online settings, as last used\nmode = host\nplayers = 3\nseat = 2\n"
                  "connection = direct\nport = 7000\nhost = 10.0.0.5\nfolder = \n\n"
                  "[rom]\n# the ROM the game plays when started without one (set when you chose it)\npath = " +
                      rom_path + "\n");
        // What was written is what the next start reads.
        LauncherState again = load("");
        // The file just written is read by a load that writes nothing.
        EXPECT_EQ(again.host_players, 3);
        EXPECT_EQ(again.seat, 2);
        EXPECT_STREQ(again.host, "10.0.0.5");
    }
    // JOIN GAME writes the join count.
    {
        // This record is read from the file saved by the previous block.
        LauncherState s = load("");
        s.action = kLauncherJoin;
        s.host_players = 2;
        s.join_players = 4;
        s.seat = 1;
        s.connection = 1;
        ASSERT_TRUE(launcher_save_settings(s));
        const std::string file = zt::read_file(dir / "zarn2.ini");
        // A guest's save writes the join count (4), not the host count (2), and connection 1 is
        // written as `ice`.
        EXPECT_NE(file.find("mode = join\nplayers = 4\nseat = 1\nconnection = ice\n"), std::string::npos) << file;
    }
}

TEST_F(LauncherStateTest, AFileThatCannotBeWrittenIsReported) {
    // A folder in place of the file makes the save fail, and failure is reported as false.
    std::filesystem::create_directory(dir / "zarn2.ini");
    LauncherState s = load("");
    s.action = kLauncherPlay;
    EXPECT_FALSE(launcher_save_settings(s));
}

TEST_F(LauncherStateTest, AddressesAreClassifiedAndFiltered) {
    // Packs a.b.c.d into one 32-bit value with `a` in the top byte.
    auto ip = [](unsigned a, unsigned b, unsigned c, unsigned d) { return uint32_t(a << 24 | b << 16 | c << 8 | d); };
    // Loopback and link-local addresses are dropped, and so is the one entry whose last field is
    // false. The names docker0, vEthernet, virbr0, veth* and br-* are filtered as virtual
    // adapters.
    const std::vector<OsInterfaceAddress> interfaces = {
        {"lo", ip(127, 0, 0, 1), true},
        {"eth0", ip(192, 168, 1, 20), true},
        {"eth0", ip(169, 254, 10, 20), true},
        {"tailscale0", ip(100, 101, 102, 103), true},
        {"wan", ip(100, 128, 0, 1), true},
        {"wan", ip(100, 63, 255, 255), true},
        {"lan", ip(172, 31, 255, 255), true},
        {"lan", ip(172, 32, 0, 1), true},
        {"lan", ip(10, 0, 0, 5), true},
        {"wlan0", ip(192, 168, 2, 2), false},
        {"docker0", ip(172, 17, 0, 1), true},
        {"vEthernet (WSL)", ip(172, 20, 0, 1), true},
        {"virbr0", ip(192, 168, 122, 1), true},
        {"veth12ab", ip(10, 1, 1, 1), true},
        {"br-5f3a", ip(10, 2, 2, 2), true},
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"192.168.1.20", "this network (eth0)"},
        {"100.101.102.103", "a VPN such as Tailscale (tailscale0)"},
        {"100.128.0.1", "the internet (wan; needs the port forwarded)"},
        {"100.63.255.255", "the internet (wan; needs the port forwarded)"},
        {"172.31.255.255", "this network (lan)"},
        {"172.32.0.1", "the internet (lan; needs the port forwarded)"},
        {"10.0.0.5", "this network (lan)"},
    };
    std::vector<std::pair<std::string, std::string>> got;
    for (const LocalAddress& a : launcher_addresses_from(interfaces)) got.emplace_back(a.address, a.description);
    EXPECT_EQ(got, expected);

    // Each of these Windows-style adapter names is treated as virtual.
    for (const char* name : {"Hyper-V Virtual", "VirtualBox Host-Only", "VMware Network Adapter", "Loopback Pseudo"})
        EXPECT_TRUE(launcher_is_virtual_adapter(name)) << name;
    // Only the exact name "docker" counts as virtual here; "ethernet", "eth0" and "wlan0" do not.
    for (const char* name : {"eth0", "wlan0", "docker", "ethernet"})
        EXPECT_EQ(launcher_is_virtual_adapter(name), std::string(name) == "docker") << name;

    // The machine's own list never shows loopback or link-local addresses.
    for (const LocalAddress& a : launcher_local_addresses()) {
        // rfind with position 0 is a starts-with test on the real machine's own address list.
        EXPECT_NE(a.address.rfind("127.", 0), 0u) << a.address;
        EXPECT_NE(a.address.rfind("169.254.", 0), 0u) << a.address;
    }
}

}  // namespace
