// Synthetic cartridge images for tests: 2,097,152 bytes of zeros with the
// vectors and bytes a test asks for, in the 68000's big-endian order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class RomBuilder {
public:
    static constexpr std::size_t kSize = 2'097'152;

    RomBuilder();

    RomBuilder& stack_pointer(uint32_t a7);          // long at 0
    RomBuilder& reset_vector(uint32_t address);      // long at 4
    RomBuilder& vint_vector(uint32_t address);       // long at $78
    // The vectors of the game: reset $001F43AE (EntryPoint), V-int $001F4860.
    RomBuilder& game_vectors();

    RomBuilder& byte(uint32_t address, uint8_t value);
    RomBuilder& word(uint32_t address, uint16_t value);
    RomBuilder& lng(uint32_t address, uint32_t value);
    RomBuilder& bytes(uint32_t address, const std::vector<uint8_t>& values);
    RomBuilder& text(uint32_t address, const std::string& s);

    const std::vector<uint8_t>& image() const { return image_; }
    std::vector<uint8_t>& image() { return image_; }
    // Writes the image to a file and returns the path.
    std::filesystem::path write(const std::filesystem::path& path) const;

private:
    std::vector<uint8_t> image_;
};

}  // namespace zt
