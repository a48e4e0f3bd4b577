// The set-up scripts refuse a cartridge digest that is not one before they
// install or configure anything: an empty value (sha1sum could not read the
// file the command named) would otherwise be configured and wipe the digest
// the tree was built with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

zt::RunResult run_script(const std::string& script, const std::string& step, const std::string& cmake_args,
                         const fs::path& build) {
    zt::RunOptions o;
    o.program = zt::source_dir() / "scripts" / script;
    o.env = {{"ZARN2_CMAKE_ARGS", cmake_args}, {"ZARN2_BUILD_DIR", build.string()}};
    o.timeout_seconds = 600;  // configuring the tree, should the check let a value through
    return zt::run_program(step.empty() ? std::vector<std::string>{} : std::vector<std::string>{step}, o);
}

TEST(SetUpScripts, RefuseAnEmptyOrMalformedRomDigestBeforeConfiguring) {
    const std::string good = "-DZARN2_ROM_SHA1=" + std::string(40, 'a');
    struct Case {
        const char* what;
        std::string args;
        bool refused;
    };
    const Case cases[] = {
        {"empty", "-DZARN2_ROM_SHA1=", true},
        {"empty, typed", "-DZARN2_ROM_SHA1:STRING=", true},
        {"cut", "-DZARN2_ROM_SHA1=" + std::string(39, 'a'), true},
        {"not hexadecimal", "-DZARN2_ROM_SHA1=" + std::string(39, 'a') + "g", true},
        {"among other words", "-DZARN2_ROM_SHA1= -DCMAKE_BUILD_TYPE=Release", true},
        {"40 digits", good, false},
        {"40 digits, capitals and another word", "-DZARN2_ROM_SHA1=" + std::string(40, 'F') + " -DX=1", false},
        {"no digest", "-DCMAKE_BUILD_TYPE=Release", false},
    };
    zt::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zt::RunResult r = run_script("check-cmake-args.sh", "", c.args, dir / "build");
        EXPECT_EQ(r.exit_code, c.refused ? 2 : 0) << r.err;
        EXPECT_EQ(r.err.find("ZARN2_ROM_SHA1 must be 40 hexadecimal digits") != std::string::npos, c.refused) << r.err;
    }
    // Configuring refuses before anything is written (the program's and the
    // tests' set-up commands check first too, before they install).
    const fs::path build = dir / "refused";
    const zt::RunResult r = run_script("build.sh", "configure", "-DZARN2_ROM_SHA1=", build);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("ZARN2_ROM_SHA1 must be 40 hexadecimal digits, not ''"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(build / "CMakeCache.txt"));
}

}  // namespace
