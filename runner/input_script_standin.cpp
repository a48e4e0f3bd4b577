// Stand-in until the harness's line files are read: each reader only makes
// sure its file can be opened (with the readers' own refusal) and records
// nothing, so no script gives pads and no state is saved.
#include <cstdio>
#include <cstdlib>

#include "runner/input_script.h"

std::vector<ScriptStep> input_script;
std::vector<BranchPlanEntry> branch_plan;
std::vector<StateListEntry> state_list;

namespace {

void must_open(const std::string& path, const char* what) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "[native] cannot open the %s %s\n", what, path.c_str());
        std::exit(2);
    }
    std::fclose(f);
}

}  // namespace

void input_script_read(const std::string& path) { must_open(path, "input script"); }
void branch_plan_read(const std::string& path) { must_open(path, "branch plan"); }
void state_list_read(const std::string& path) { must_open(path, "state list"); }

bool input_script_active(uint64_t) { return !input_script.empty(); }
void state_list_step() {}
