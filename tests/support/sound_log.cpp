/*
 * Turns the synthetic driver's log into text. The constructor records the driver's log count. Each
 * take reads from that point to the current count and then parses the $FF-prefixed commands.
 */
#include "tests/support/sound_log.h"

#include <vector>

#include "machine/machine_block.h"
#include "tests/support/sound_driver_image.h"

namespace zt {

namespace {

uint8_t logged() { return machine.z80_ram[SoundDriverImage::kLogCount]; }

}  // namespace

SoundLog::SoundLog() : seen_(logged()) {}

std::string SoundLog::take() {
    std::vector<uint8_t> bytes;
    // The index is a byte, so with seen_ at 250 and a count of 4 it reads entries 250 to 255 and
    // then 0 to 3.
    for (uint8_t i = seen_; i != logged(); ++i) bytes.push_back(machine.z80_ram[SoundDriverImage::kLog + i]);
    seen_ = logged();
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 0xFF || i + 1 >= bytes.size()) continue;
        const uint8_t command = bytes[i + 1];
        // If the two operands of command 27 have not both arrived, it falls through and prints as
        // "cmd 27".
        if (command == 27 && i + 3 < bytes.size()) {
            out += (out.empty() ? "set " : ", set ") + std::to_string(bytes[i + 2]) + "=" + std::to_string(bytes[i + 3]);
            i += 3;
            continue;
        }
        std::string word = command == 16 ? "play" : command == 18 ? "stop" : "cmd " + std::to_string(command);
        // A play or stop whose song byte has not arrived yet is printed without a number.
        if ((command == 16 || command == 18) && i + 2 < bytes.size()) word += " " + std::to_string(bytes[i + 2]);
        out += (out.empty() ? "" : ", ") + word;
        i += (command == 16 || command == 18) ? 2 : 1;
    }
    return out;
}

}  // namespace zt
