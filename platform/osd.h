// The one-line on-screen message.
#pragma once

// Shows at most the first 47 characters for 2,000 ms.
void osd_show(const char* text);
