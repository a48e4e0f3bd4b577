#include "machine/fm/opn2.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    // The six channel values go through the ladder and the stereo masks as
    // eight 16-bit lanes (the last two 0): no sum leaves 16 bits.  No
    // register changes within the call, so the masks are read once.
    const __m128i ladder = _mm_set1_epi16(variant_ == Variant::Ym2612 ? 4 : 0);
    alignas(16) int16_t left_mask[8] = {}, right_mask[8] = {};
    for (int c = 0; c < Engine::kChannels; c++) {
        left_mask[c] = static_cast<int16_t>(-int(engine_.channel(c).pan_left));
        right_mask[c] = static_cast<int16_t>(-int(engine_.channel(c).pan_right));
    }
    const __m128i lmask = _mm_load_si128(reinterpret_cast<const __m128i*>(left_mask));
    const __m128i rmask = _mm_load_si128(reinterpret_cast<const __m128i*>(right_mask));
    const __m128i ones = _mm_set1_epi16(1);
    auto mix = [&](const int16_t* v) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
        // x + ladder when x >= 0, x - ladder when x < 0.
        const __m128i negative = _mm_cmplt_epi16(x, _mm_setzero_si128());
        x = _mm_add_epi16(x, _mm_sub_epi16(_mm_xor_si128(ladder, negative), negative));
        // Left sums in the low 32-bit lanes' pairs, right in the high: two
        // pair sums each, then added across.
        const __m128i l = _mm_madd_epi16(_mm_and_si128(x, lmask), ones);
        const __m128i r = _mm_madd_epi16(_mm_and_si128(x, rmask), ones);
        __m128i sum = _mm_add_epi32(_mm_unpacklo_epi64(l, r), _mm_unpackhi_epi64(l, r));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        const int32_t left = _mm_cvtsi128_si32(sum), right = _mm_cvtsi128_si32(_mm_srli_si128(sum, 8));
        return Output{left * 32, right * 32};
    };
    alignas(16) int16_t v[8] = {};
    for (size_t i = 0; i < n;) {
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

bool Ym2612::generate_resting(size_t n, Output* held) {
    if (n == 0 || !engine_.resting()) return false;
    Output first;
    generate(&first, 1);
    for (size_t i = 1; i < n;) {
        int16_t v[Engine::kChannels];
        i += engine_.rest(n - i, v);
    }
    *held = first;
    return true;
}

namespace {

constexpr size_t kHeadBytes = 5;  // magic and version

// The walk moves exactly the bytes of the stream after its head: checked
// once, before the first unchecked walk.
void check_walk_length(Engine& engine) {
    static const bool agrees = [&engine] {
        StateCounter counter;
        engine.walk_state(counter);
        return counter.count() == Ym2612::state_size() - kHeadBytes;
    }();
    if (!agrees) std::abort();
}

}  // namespace

void Ym2612::save_state(uint8_t* out) {
    check_walk_length(engine_);
    const uint8_t head[kHeadBytes] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3], kStateVersion};
    std::memcpy(out, head, kHeadBytes);
    StateWriter s(out + kHeadBytes);
    engine_.walk_state(s);
}

void Ym2612::save_state(std::vector<uint8_t>& out) {
    const size_t at = out.size();
    out.resize(at + state_size());
    save_state(out.data() + at);
}

namespace {

// The stream read into `next` (a copy of the chip's engine): true when it
// is whole and every value lies in its range.
bool read_state(const uint8_t* data, size_t size, Engine& next) {
    if (!data || size != Ym2612::state_size()) return false;
    if (data[0] != kMagic[0] || data[1] != kMagic[1] || data[2] != kMagic[2] || data[3] != kMagic[3] ||
        data[4] != kStateVersion)
        return false;
    check_walk_length(next);
    StateReader s(data + kHeadBytes);
    next.walk_state(s);
    return next.valid();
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
