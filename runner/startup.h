// The program's start: one fixed order of steps from the picture menu to the
// run loop (or the netplay run loop), neither of which returns.
#pragma once

// Returns the exit code of a start that ends early (0, 2 or 3, or the pad
// self-test's); otherwise the program ends from inside the frames.
int startup_main(int argc, char** argv);

extern const char kUsageText[];
