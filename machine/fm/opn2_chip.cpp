#include "machine/fm/opn2.h"

#include <algorithm>

namespace opn2 {

namespace {

constexpr uint8_t kMagic[4] = {'O', 'P', 'N', '2'};
constexpr uint8_t kStateVersion = 1;

}  // namespace

Ym2612::Ym2612(Interface& iface, Variant variant) : iface_(iface), engine_(&iface), variant_(variant) {}

void Ym2612::reset() { engine_.reset(); }

uint8_t Ym2612::read_status() {
    // Timer flags in bits 0-1; bit 7 while the chip is still taking in a
    // write, as far as the host models that.
    return static_cast<uint8_t>(engine_.status() | (iface_.is_busy() ? 0x80 : 0));
}

// The YM2612's 9-bit DAC is not linear around zero: every channel's value
// comes out 4 steps further from the middle, positive values (and 0) up,
// negative values down, so that the step from -1 to 0 is 9 steps wide.
// Quiet sounds therefore carry a strong crossover distortion.  The YM3438's
// DAC has no such gap.
void Ym2612::generate(Output* out) { generate(out, 1); }

void Ym2612::generate(Output* out, size_t n) {
    const int32_t ladder = variant_ == Variant::Ym2612 ? 4 : 0;
    // No register changes within the call: the stereo masks are read once.
    int32_t pan_left[Engine::kChannels], pan_right[Engine::kChannels];
    for (int c = 0; c < Engine::kChannels; c++) {
        pan_left[c] = -int32_t(engine_.channel(c).pan_left);
        pan_right[c] = -int32_t(engine_.channel(c).pan_right);
    }
    auto mix = [&](const int16_t* v) {
        int32_t left = 0, right = 0;
        for (int c = 0; c < Engine::kChannels; c++) {
            int32_t x = v[c];
            x += x >= 0 ? ladder : -ladder;
            left += x & pan_left[c];
            right += x & pan_right[c];
        }
        return Output{left * 32, right * 32};
    };
    for (size_t i = 0; i < n;) {
        int16_t v[Engine::kChannels];
        if (engine_.resting()) {
            // A resting chip puts out the same sample stretch after stretch.
            const size_t k = engine_.rest(n - i, v);
            std::fill_n(out + i, k, mix(v));
            i += k;
            continue;
        }
        engine_.step(v);
        out[i++] = mix(v);
    }
}

void Ym2612::save_state(std::vector<uint8_t>& out) {
    SavedState s(out);
    uint8_t head[5] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], kStateVersion};
    s.bytes(head, sizeof head);
    engine_.save_restore(s);
}

namespace {

// The stream read into `next` (a copy of the chip's engine): true when it
// is whole and every value lies in its range.
bool read_state(const uint8_t* data, size_t size, Engine& next) {
    if (!data || size != Ym2612::state_size()) return false;
    SavedState s(data, size);
    uint8_t head[5];
    s.bytes(head, sizeof head);
    if (head[0] != kMagic[0] || head[1] != kMagic[1] || head[2] != kMagic[2] || head[3] != kMagic[3] ||
        head[4] != kStateVersion)
        return false;
    next.save_restore(s);
    return s.ok() && s.at_end() && next.valid();
}

}  // namespace

bool Ym2612::restore_state(const uint8_t* data, size_t size) {
    Engine next = engine_;
    if (!read_state(data, size, next)) return false;
    next.rebuild();
    engine_ = next;
    return true;
}

bool Ym2612::state_acceptable(const uint8_t* data, size_t size) const {
    Engine next = engine_;
    return read_state(data, size, next);
}

size_t Ym2612::state_size() {
    // magic and version, registers, 7 latch and counter bytes, two 16-bit
    // counters, channel 3's three frequencies, 6 bytes per channel and 9 per
    // operator.
    return 5 + 512 + 7 + 4 + 6 + 6 * 6 + 24 * 9;
}

}  // namespace opn2
