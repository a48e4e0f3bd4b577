// Interlude data for tests, written from the formats' descriptions: text
// scripts of 4-byte commands with their texts, and font art whose pixels
// use the three pens the font copies recolour.
//
//   zt::TextScript script;
//   script.cursor(0, 2).text(6, "HELLO").wait(60).page(0, 0).end();
//   zt::put_bytes(0x0683C4, script.bytes(0x0683C4));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// A script: commands {code, 0, operand} and, after the end command, the
// texts of its text commands (each ended by 0).  A text command's operand
// is the signed offset from the operand to its text.
class TextScript {
public:
    TextScript& cursor(int8_t dx, int8_t dy);    // code 1
    TextScript& wait(uint16_t frames);           // code 2 (0 counts 65,536)
    TextScript& page(int8_t dx, int8_t dy);      // code 3
    TextScript& fade_out(uint16_t delay);        // code 4
    TextScript& play(uint16_t song);             // code 5
    TextScript& stop(uint16_t song);             // code 6
    TextScript& text(int mode, const std::string& s);  // code 7 + mode
    TextScript& end();                           // code 0
    // The script laid out for the address it is placed at.
    std::vector<uint8_t> bytes(uint32_t address) const;

private:
    struct Command {
        uint8_t code;
        uint16_t operand;
        int text = -1;
    };
    std::vector<Command> commands_;
    std::vector<std::string> texts_;
};

// A zero-ended text.
std::vector<uint8_t> text_bytes(const std::string& s);

// A packed art entry of `tiles` 8 x 8 tiles ({kind 4, pixel rows, Nemesis
// data}); tile t's pixel i is pen 0, 14, 15 or 3 in a pattern that moves
// with t, so every recoloured pen shows in every tile.
std::vector<uint8_t> font_art(int tiles);
// The pens of that art's pixel i of tile t before recolouring.
uint8_t font_art_pen(int tile, int pixel);

}  // namespace zt
