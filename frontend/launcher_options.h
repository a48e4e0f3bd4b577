// The launcher's Options tab: every runner option in its group with a plain
// label, a value list or an On/Off check box, a mark for values that differ
// from the default, and a help box for the option last pointed at.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct LauncherState;

struct OptionInfo {
    std::string name;     // the option's key
    std::string group;    // "Picture", "Sound", "Gameplay" or "Cheats"
    std::string label;    // the row's label and the help box's title
    std::string help;
    std::vector<std::pair<std::string, std::string>> value_labels;   // value -> label
    bool check_box = false;   // an On/Off check box for the values "1" and "0"
};

// The table, in page order; built once.
const std::vector<OptionInfo>& launcher_option_infos();
// The index of the option named exactly `name`, or -1.
int launcher_option_index(const std::string& name);
// The row of the option named exactly `name`, or null.
const OptionInfo* launcher_option_info(const std::string& name);

// The label of an option's value: the table's, else a stage's or a rate's
// composed label, else the value itself.
std::string launcher_value_label(int option_index, const std::string& value);
// A `start_stage` value's label ("tarnids_b1" -> "Tarnids B1").
std::string launcher_stage_label(const std::string& value);
// The row label of an option: its table label, else its name.
std::string launcher_option_label(int option_index);
// True when the option's value differs from its default (its first allowed value).
bool launcher_option_changed(int option_index);
// The values a row's list offers: the allowed values, and the current value
// at the end when it is not among them.
std::vector<std::string> launcher_option_items(int option_index);

struct LauncherOptionGroup {
    const char* name;
    std::vector<int> options;   // option indices, in page order
};
// The groups that have at least one listed row, in page order.
std::vector<LauncherOptionGroup> launcher_option_groups();
// The option the help box shows: the last one named as the hovered option, or -1.
int launcher_help_option(const LauncherState& state);

// "label: value" of every option that differs from its default, in option
// order (the Play page's "Changed from the defaults").
std::vector<std::string> launcher_changed_lines();
// Every option back to its default.
void launcher_reset_options();

// Draws the Options tab into a region `height` pixels high.
void launcher_options_page(LauncherState& state, float height);
// One row of the tab.
void launcher_option_row(LauncherState& state, int option_index);
