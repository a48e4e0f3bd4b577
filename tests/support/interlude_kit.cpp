/*
 * Builds interlude data for tests. TextScript collects commands in call order and sets each text
 * command's string aside; bytes() then lays the script out as 4-byte commands followed by the
 * zero-ended texts. It resolves each text command's operand only at that point, because the
 * operand depends on the address the script is placed at. font_art makes pixel tiles from
 * font_art_pen, packs them with pk::nemesis_pack and puts a 4-byte entry header in front.
 */
#include "tests/support/interlude_kit.h"

#include "tests/support/packers.h"

namespace zt {

TextScript& TextScript::cursor(int8_t dx, int8_t dy) {
    // dx goes in the operand's high byte and dy in its low byte, each as its two's-complement
    // byte, so cursor(-1, 2) stores 0xFF02.
    commands_.push_back({1, static_cast<uint16_t>(static_cast<uint8_t>(dx) << 8 | static_cast<uint8_t>(dy))});
    return *this;
}
TextScript& TextScript::wait(uint16_t frames) {
    commands_.push_back({2, frames});
    return *this;
}
TextScript& TextScript::page(int8_t dx, int8_t dy) {
    commands_.push_back({3, static_cast<uint16_t>(static_cast<uint8_t>(dx) << 8 | static_cast<uint8_t>(dy))});
    return *this;
}
TextScript& TextScript::fade_out(uint16_t delay) {
    commands_.push_back({4, delay});
    return *this;
}
TextScript& TextScript::play(uint16_t song) {
    commands_.push_back({5, song});
    return *this;
}
TextScript& TextScript::stop(uint16_t song) {
    commands_.push_back({6, song});
    return *this;
}
TextScript& TextScript::text(int mode, const std::string& s) {
    texts_.push_back(s);
    // The operand stays 0 here; the index into texts_ marks the command so that bytes() can later
    // replace the operand with the offset to this text.
    commands_.push_back({static_cast<uint8_t>(7 + mode), 0, static_cast<int>(texts_.size()) - 1});
    return *this;
}
TextScript& TextScript::end() {
    commands_.push_back({0, 0});
    return *this;
}

std::vector<uint8_t> TextScript::bytes(uint32_t address) const {
    std::vector<uint32_t> text_at;
    // Texts start right after the commands, which take 4 bytes each, and each text takes its
    // length plus its ending 0. For a script at 0x1000 with 3 commands, the first text lies at
    // 0x100C, and if it has 5 letters the next one lies at 0x1012.
    uint32_t at = address + 4 * static_cast<uint32_t>(commands_.size());
    for (const auto& t : texts_) {
        text_at.push_back(at);
        at += static_cast<uint32_t>(t.size()) + 1;
    }
    std::vector<uint8_t> out;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        uint16_t operand = c.operand;
        // The offset is measured from the operand itself, which sits 2 bytes into command i. A
        // text at 0x100C, referenced by command 1 of a script at 0x1000, gives 0x100C - 0x1006 =
        // 6.
        if (c.text >= 0) operand = static_cast<uint16_t>(text_at[c.text] - (address + 4 * i + 2));
        // Each command is its code, a zero byte, then the operand with the high byte first.
        out.insert(out.end(), {c.code, 0, static_cast<uint8_t>(operand >> 8), static_cast<uint8_t>(operand)});
    }
    for (const auto& t : texts_) {
        const std::vector<uint8_t> b = text_bytes(t);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

std::vector<uint8_t> text_bytes(const std::string& s) {
    std::vector<uint8_t> out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

uint8_t font_art_pen(int tile, int pixel) {
    static const uint8_t pens[] = {0, 14, 15, 3};
    // The pen index steps every three pixels and starts one later for each tile. Tile 1's pixel 0
    // therefore gets pens[1] = 14, and its pixel 3 gets pens[2] = 15.
    return pens[((pixel / 3) + tile) % 4];
}

std::vector<uint8_t> font_art(int tiles) {
    std::vector<uint8_t> pixels;
    for (int t = 0; t < tiles; ++t)
        for (int i = 0; i < 64; ++i) pixels.push_back(font_art_pen(t, i));
    const std::vector<uint8_t> packed = pk::nemesis_pack(pixels);
    const int rows = 8 * tiles;
    // The header is 0, 4, then the row count 8 * tiles with the high byte first, so 3 tiles give
    // {0, 4, 0, 24}.
    std::vector<uint8_t> entry = {0, 4, static_cast<uint8_t>(rows >> 8), static_cast<uint8_t>(rows)};
    entry.insert(entry.end(), packed.begin(), packed.end());
    return entry;
}

}  // namespace zt
