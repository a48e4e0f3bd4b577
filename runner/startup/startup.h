// The program's start: one fixed order of steps from the picture menu to the
// run loop (or the netplay run loop), neither of which returns.
#pragma once

#include <string>

struct CommandLine;
struct LaunchPlan;

// Returns the exit code of a start that ends early (0, 2 or 3, or the pad
// self-test's); otherwise the program ends from inside the frames.
int startup_main(int argc, char** argv);

extern const char kUsageText[];

// Whether start-up shows the desktop launcher: --launcher shows it, and
// without a choice it is shown when nothing else names what to play (no ROM
// word, no netplay, no input script) and [launcher] show is not "0"; never
// with --no-launcher or --benchmark.
bool launcher_wanted(const CommandLine& cl, bool netplay, const std::string& settings_show);
// The dry run's plan line: ROM path, netplay words and effective options as JSON.
std::string launcher_plan_line(const LaunchPlan& plan);
