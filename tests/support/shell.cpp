/*
 * Runs the command through /bin/sh -c with a 300-second timeout, leaving the zarn environment
 * uncleaned, and trims trailing newlines and spaces.
 */
#include "tests/support/shell.h"

#include "tests/support/run_program.h"

namespace zt {

std::string shell(const std::string& command) {
    RunOptions o;
    o.program = "/bin/sh";
    o.clean_zarn_env = false;
    o.timeout_seconds = 300;
    std::string out = run_program({"-c", command}, o).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

}  // namespace zt
