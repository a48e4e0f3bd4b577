/*
 * Defines the one settings object, starting from the header's default values.
 */
#include "machine/machine_settings.h"

MachineSettings machine_settings;
