// Every fatal condition of the console machine ends here.
#pragma once

[[noreturn]] void machine_fatal(const char* text);
