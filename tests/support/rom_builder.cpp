/*
 * Builds a zero-filled cartridge image of kSize bytes for tests. Every write ends in byte(), which
 * checks the address. word() and lng() split values high part first, and write() saves the image
 * to a file.
 */
#include "tests/support/rom_builder.h"

#include <fstream>
#include <stdexcept>

namespace zt {

RomBuilder::RomBuilder() : image_(kSize, 0) {}

RomBuilder& RomBuilder::stack_pointer(uint32_t a7) { return lng(0, a7); }
RomBuilder& RomBuilder::reset_vector(uint32_t address) { return lng(4, address); }
RomBuilder& RomBuilder::vint_vector(uint32_t address) { return lng(0x78, address); }
// The calls chain on the returned reference, so the stack pointer, reset vector and V-int vector
// are set in a single call.
RomBuilder& RomBuilder::game_vectors() { return stack_pointer(0x00FFFE00).reset_vector(0x001F43AE).vint_vector(0x001F4860); }

RomBuilder& RomBuilder::byte(uint32_t address, uint8_t value) {
    if (address >= image_.size()) throw std::out_of_range("RomBuilder: address past the image");
    image_[address] = value;
    return *this;
}

// word(10, 0x1234) puts 0x12 at 10 and 0x34 at 11. lng splits into two words, so 0x00FFFE00 at 0
// becomes 00 FF FE 00.
RomBuilder& RomBuilder::word(uint32_t address, uint16_t value) {
    return byte(address, static_cast<uint8_t>(value >> 8)).byte(address + 1, static_cast<uint8_t>(value));
}

RomBuilder& RomBuilder::lng(uint32_t address, uint32_t value) {
    return word(address, static_cast<uint16_t>(value >> 16)).word(address + 2, static_cast<uint16_t>(value));
}

// An out-of-range run writes its in-range bytes, then throws at the first address past the image.
RomBuilder& RomBuilder::bytes(uint32_t address, const std::vector<uint8_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) byte(address + static_cast<uint32_t>(i), values[i]);
    return *this;
}

RomBuilder& RomBuilder::text(uint32_t address, const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) byte(address + static_cast<uint32_t>(i), static_cast<uint8_t>(s[i]));
    return *this;
}

// trunc replaces any existing file. Failure is found from the stream's state after the write, and
// the error names the path.
std::filesystem::path RomBuilder::write(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image_.data()), static_cast<std::streamsize>(image_.size()));
    if (!out) throw std::runtime_error("RomBuilder: cannot write " + path.string());
    return path;
}

}  // namespace zt
