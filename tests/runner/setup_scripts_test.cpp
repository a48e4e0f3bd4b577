// The set-up scripts refuse a cartridge digest that is not one before they
// install or configure anything: an empty value (sha1sum could not read the
// file the command named) would otherwise be configured and wipe the digest
// the tree was built with.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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
        {"empty, after a blank", "-DCMAKE_BUILD_TYPE=Release -D ZARN2_ROM_SHA1=", true},
        {"empty, typed, after a blank", "-D ZARN2_ROM_SHA1:STRING=", true},
        {"cut, after a blank", "-D ZARN2_ROM_SHA1=" + std::string(39, 'a'), true},
        {"40 digits after a blank", "-D ZARN2_ROM_SHA1=" + std::string(40, 'a') + " -D X=1", false},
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

// The README's set-up line, run as a person would run it from the tree's
// root (by bash, and by sh) with the file's name pasted over the
// placeholder, inside the quotes the line gives it, and with a stand-in for
// scripts/run.sh that checks what it is handed as the real one does and
// then prints it: the digest is the file's whatever its name (blanks,
// parentheses and an apostrophe, as cartridge images are often named, or a
// backslash, before whose digest sha1sum puts one), and a file that cannot
// be read ends with the scripts' refusal, nothing configured.
TEST(SetUpScripts, TheReadmeLineGivesTheDigestOfAnyFileName) {
    std::istringstream readme(zt::read_file(zt::source_dir() / "README.md"));
    const std::string placeholder = "path/to/zarn2.bin";
    std::string line;
    for (std::string candidate; std::getline(readme, candidate);)
        if (candidate.find("ZARN2_CMAKE_ARGS=") != std::string::npos &&
            candidate.find("./scripts/run.sh \"" + placeholder + "\"") != std::string::npos)
            line = candidate;
    ASSERT_FALSE(line.empty()) << "no set-up line in README.md";

    zt::TempDir dir;
    const fs::path check = zt::source_dir() / "scripts" / "check-cmake-args.sh";
    const fs::path run = dir.write("scripts/run.sh", "#!/bin/sh\nset -e\n'" + check.string() +
                                                         "'\nprintf '%s\\n' \"$ZARN2_CMAKE_ARGS\" \"$@\"\n");
    fs::permissions(run, fs::perms::owner_all);
    const fs::path rom = dir.write("my\\rom.bin", "abc");  // SHA-1 a9993e36...
    const fs::path named = dir.write("Zarn 2 - Vorthane's Rise (USA, Europe) [!].bin", "abc");
    const fs::path missing = dir / "missing\\rom.bin";
    for (const char* shell : {"/bin/bash", "/bin/sh"}) {
        for (const fs::path& file : {rom, named, missing}) {
            SCOPED_TRACE(std::string(shell) + " " + file.string());
            std::string command = line;
            for (size_t at; (at = command.find(placeholder)) != std::string::npos;)
                command.replace(at, placeholder.size(), file.string());
            zt::RunOptions o;
            o.program = shell;
            o.cwd = dir.path();
            const zt::RunResult r = zt::run_program({"-c", command}, o);
            if (file != missing) {
                EXPECT_EQ(r.exit_code, 0) << r.err;
                EXPECT_EQ(r.out, "-DZARN2_ROM_SHA1=a9993e364706816aba3e25717850c26c9cd0d89d\n" + file.string() + "\n");
            } else {
                EXPECT_EQ(r.exit_code, 2) << r.err;
                EXPECT_NE(r.err.find(missing.string() + ": No such file"), std::string::npos) << r.err;
                EXPECT_NE(r.err.find("ZARN2_ROM_SHA1 must be 40 hexadecimal digits, not ''"), std::string::npos)
                    << r.err;
                EXPECT_EQ(r.out, "");
            }
        }
    }
}

}  // namespace
