#include "tests/hd/hd_bench_frames.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "hd/hd_hooks.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"

namespace hb {

namespace {

struct RecordedLine {
    uint32_t argb[512];
    uint32_t tags[512];
    uint8_t layer2_index[512];
    uint32_t layer2_tag[512];
    int width;
};

std::vector<RecordedLine> recorded(kLines);
uint32_t record_tags[512];
uint8_t* record_layer2_index = nullptr;
uint32_t* record_layer2_tag = nullptr;
uint8_t replay_layer2_index[512];
uint32_t replay_layer2_tag[512];

uint32_t* record_begin(int, const uint8_t*, const uint32_t*) { return record_tags; }
void record_layers(uint8_t* index, uint32_t* tags) {
    record_layer2_index = index;
    record_layer2_tag = tags;
}
void record_line(int row, const uint32_t* argb, const uint32_t* tags, int width, const uint32_t*) {
    RecordedLine& r = recorded[row];
    std::memcpy(r.argb, argb, sizeof r.argb);
    std::memcpy(r.tags, tags, sizeof r.tags);
    std::memcpy(r.layer2_index, record_layer2_index, sizeof r.layer2_index);
    std::memcpy(r.layer2_tag, record_layer2_tag, sizeof r.layer2_tag);
    r.width = width;
}
void record_end(int, int) {}
void no_bars(int, uint32_t*, int) {}

}  // namespace

void record_frame() {
    VdpFrameHooks hooks{record_begin, record_layers, record_line, record_end, no_bars};
    vdp_set_frame_hooks(&hooks);
    machine_render_frame();
    vdp_set_frame_hooks(nullptr);
}

void replay_frame() {
    uint32_t* tags = hd_frame_begin(kLines, machine.vdp.vram, vdp_palette.entries);
    hd_set_layer_buffers(replay_layer2_index, replay_layer2_tag);
    for (int y = 0; y < kLines; ++y) {
        const RecordedLine& r = recorded[y];
        std::memcpy(replay_layer2_index, r.layer2_index, r.width);
        std::memcpy(replay_layer2_tag, r.layer2_tag, sizeof(uint32_t) * r.width);
        std::memcpy(tags, r.tags, sizeof(uint32_t) * r.width);
        hd_line(y, r.argb, tags, r.width, vdp_palette.entries);
    }
    hd_frame_end(recorded[kLines - 1].width, kLines);
}

}  // namespace hb
