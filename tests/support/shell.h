// Runs a shell command for a test and returns what it printed.
#pragma once

#include <string>

namespace zt {

// What the command wrote on stdout (stderr dropped), without trailing line
// ends and spaces.
std::string shell(const std::string& command);

}  // namespace zt
