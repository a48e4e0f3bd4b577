// Delivery of one video frame's sound to the rate bridge.
#include <chrono>
#include <cstdio>

#include "machine/audio/audio_device.h"
#include "machine/audio/wav_capture.h"

namespace {

// Underrun events are reported only once the bridge had time to fill.
constexpr uint64_t kQuietDeliveries = 30;
constexpr uint32_t kReportsInFull = 20;
constexpr uint32_t kReportEvery = 100;

int16_t delivery[kAudioDeliveryFrames * 2];

uint64_t now_ns() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count());
}

int16_t clamp16(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

}  // namespace

const int16_t* audio_delivery_frames() { return delivery; }

void audio_deliver(uint32_t frame, const int16_t* fm, uint64_t fm_frames,
                   const int16_t* psg, uint64_t psg_count) {
    if (!audio_dev.id || !psg || psg_count == 0) return;
    const uint64_t n = psg_count < kAudioDeliveryFrames ? psg_count : kAudioDeliveryFrames;

    uint64_t now = now_ns();
    uint64_t dt_us = audio_dev.last_delivery_ns ? (now - audio_dev.last_delivery_ns) / 1000 : 0;
    audio_dev.last_delivery_ns = now;
    if (audio_dev.deliveries >= kQuietDeliveries) {
        uint64_t underruns = audio_bridge.underruns.load(std::memory_order_relaxed);
        if (underruns != audio_dev.underruns_seen) {
            audio_dev.underrun_reports++;
            uint32_t event = audio_dev.underrun_reports;
            if (event <= kReportsInFull || event % kReportEvery == 0)
                std::fprintf(stderr, "[AUDIO-DELIVERY] %s frame=%u flush=%u %s=%u (event %u)\n", "UNDERRUN",
                             frame, static_cast<unsigned>(audio_dev.deliveries), "dt_us",
                             static_cast<unsigned>(dt_us), event);
        }
        audio_dev.underruns_seen = underruns;
    } else {
        audio_dev.underruns_seen = audio_bridge.underruns.load(std::memory_order_relaxed);
    }

    // The FM chip makes one frame per 1,008 master clocks, the PSG one
    // sample per 240: each FM frame is held over the PSG samples in it.  The
    // PSG's full swing is scaled down by 8 to sit under the FM.
    const bool with_fm = fm && fm_frames > 0;
    for (uint64_t i = 0; i < n; i++) {
        int32_t p = psg[i] / 8;
        int32_t l = p, r = p;
        if (with_fm) {
            uint64_t k = i * fm_frames / n;
            l += fm[2 * k];
            r += fm[2 * k + 1];
        }
        delivery[2 * i] = clamp16(l);
        delivery[2 * i + 1] = clamp16(r);
    }

    if (audio_wav_active()) audio_wav_append(delivery, n);

    if (audio_dev.running && audio_dev.callback_active) {
        audio_device_lock();
        rab_push(&audio_bridge, delivery, n);
        audio_device_unlock();
    }
    audio_dev.deliveries++;
}
