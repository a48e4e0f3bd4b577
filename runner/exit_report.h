// The exit report: one "[zarn2] counters {...}" line at every normal exit
// after start-up registered it.
#pragma once

void runner_exit_report();
