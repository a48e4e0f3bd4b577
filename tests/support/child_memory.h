// How much memory a piece of code takes at its peak: it runs in a child
// process of its own (forked), whose peak resident size is read before and
// after it, so that nothing else the test program did or does counts.
#pragma once

#include <functional>
#include <string>

namespace zt {

struct ChildRun {
    bool finished = false;  // the child returned from `body` and exited
    long peak_growth_kb = 0;  // how far its peak resident size grew meanwhile
    std::string result;       // what `body` returned
};

ChildRun run_in_child(const std::function<std::string()>& body);

}  // namespace zt
