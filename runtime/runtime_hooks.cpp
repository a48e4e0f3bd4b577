/*
 * Defines the one hook table that the program fills and the runtime reads.
 */
#include "runtime/runtime_hooks.h"

RuntimeHooks runtime_hooks = {};
