// Runner state files ("ZNSTATE1"): the whole run saved at a frame and loaded
// again with --state-load.
#pragma once

#include <string>

// Loads a state file: sets the frame counter and run_loaded_frame.  A refused
// file ends the program with 2.
void state_file_load(const std::string& path);
// Writes a state file of the current moment; a failure ends the program with 2.
void state_file_save(const std::string& path);
