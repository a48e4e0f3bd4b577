// The message box's text in lines: SDL's box does not wrap it.
#include <string>
#include <string_view>

#include "platform/dialogs.h"

std::string message_box_lines(std::string_view text, size_t width) {
    std::string out;
    out.reserve(text.size());
    size_t line = 0;  // the characters of out's last line
    bool first = true;
    // Word by word, a word being what stands between two blanks (empty
    // between two blanks in a row) or between a blank and a line break.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        size_t chars = 0;
        for (const char c : word) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (first) {
            line = chars;
        } else if (line + 1 + chars <= width) {
            out += ' ';
            line += 1 + chars;
        } else {
            out += '\n';
            line = chars;
        }
        out += word;
        first = false;
        if (end == text.size()) break;
        if (text[end] == '\n') {
            out += '\n';
            first = true;
        }
        at = end + 1;
    }
    return out;
}
