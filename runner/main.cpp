/*
 * Hands the command line to startup_main and returns its result as the exit status.
 */
#include "runner/startup.h"

int main(int argc, char** argv) { return startup_main(argc, argv); }
