// Stand-in until the exit report is written: nothing is reported.
#include "runner/exit_report.h"

void runner_exit_report() {}
void runner_write_counters(FILE*) {}
