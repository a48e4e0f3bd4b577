// The crash handler: reports an unhandled fault once, with its stack.
#pragma once

void crash_install();
