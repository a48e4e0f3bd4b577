// The exit report: one "[zarn2] counters {...}" line at every normal exit
// after start-up registered it.
#pragma once

#include <cstdio>

void runner_exit_report();
// Writes the counters line to a file.
void runner_write_counters(FILE* file);
