/*
 * Passes argc and argv to startup_main, whose result becomes the exit code.
 */
#include "runner/startup/startup.h"

int main(int argc, char** argv) { return startup_main(argc, argv); }
