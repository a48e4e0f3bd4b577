// Stand-in until the harness's line files are read: each reader only makes
// sure its file can be opened (with the readers' own refusal) and records
// nothing, so no script gives pads and no state is saved; a script that a
// test puts in place gives its pads.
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

uint64_t input_script_pads(uint64_t frame) {
    if (input_script.empty()) return 0;
    const ScriptStep* step = &input_script.back();
    uint64_t total = 0;
    for (const ScriptStep& s : input_script) {
        total += s.frames;
        if (total >= frame) {
            step = &s;
            break;
        }
    }
    return uint64_t(step->pads[0]) | uint64_t(step->pads[1]) << 16 | uint64_t(step->pads[2]) << 32 |
           uint64_t(step->pads[3]) << 48;
}
void state_list_step() {}
