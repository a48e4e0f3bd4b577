#include "oslayer/png_file.h"

#include <stb_image.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Defined with the decoder (oslayer/stb_impl.cpp).
void os_stb_clear_failure_reason();

namespace {

// While a picture loads, the last large block the decoder freed is kept
// for its next large allocation of about that size: the decoder frees its
// copy of the image data just before it makes the picture's pixels, about
// as large, and a fresh block of that size costs a page fault per page.
// A block kept never raises what the load holds at its peak: an
// allocation that cannot take it frees it first.
thread_local bool keeping_blocks = false;
thread_local void* kept_block = nullptr;
constexpr size_t kLargeBlock = size_t(1) << 20;

// The decoder takes the distance codes 30 and 31, which deflate does not
// have and zlib refuses, as a distance of 0: it copies a match from the
// bytes it is about to write.  While it reads a stream zlib refuses, its
// memory starts zeroed, so that such a copy gives zeros and not what the
// memory held before (another picture's pixels, say).
thread_local bool zeroing_blocks = false;

void free_kept_block() {
    std::free(kept_block);
    kept_block = nullptr;
}

// Keeps blocks for the life of a picture's load.
struct KeptBlocks {
    KeptBlocks() { keeping_blocks = true; }
    ~KeptBlocks() {
        keeping_blocks = false;
        free_kept_block();
    }
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
};

// Zeroes the decoder's memory while it lives.
struct ZeroedBlocks {
    ZeroedBlocks() {
        zeroing_blocks = true;
        free_kept_block();
    }
    ~ZeroedBlocks() { zeroing_blocks = false; }
    ZeroedBlocks(const ZeroedBlocks&) = delete;
    ZeroedBlocks& operator=(const ZeroedBlocks&) = delete;
};

}  // namespace

void* os_stb_malloc(size_t size) {
    if (zeroing_blocks) return std::calloc(1, size);
    if (kept_block && size >= kLargeBlock) {
        const size_t room = malloc_usable_size(kept_block);
        if (room >= size && room - size <= size / 8) {
            void* block = kept_block;
            kept_block = nullptr;
            return block;
        }
        free_kept_block();
    }
    return std::malloc(size);
}

void* os_stb_realloc(void* block, size_t old_size, size_t size) {
    if (size >= kLargeBlock) free_kept_block();
    void* grown = std::realloc(block, size);
    if (grown && zeroing_blocks && size > old_size) std::memset(static_cast<char*>(grown) + old_size, 0, size - old_size);
    return grown;
}

void os_stb_free(void* block) {
    if (keeping_blocks && !zeroing_blocks && block && malloc_usable_size(block) >= kLargeBlock) {
        free_kept_block();
        kept_block = block;
        return;
    }
    std::free(block);
}

namespace {

constexpr const char* kTooMuchData = "too much image data";
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The decoder takes the file's length, its image data's length and the
// image data's inflated size as an int.
constexpr size_t kMostBytes = INT_MAX;
// What the decoder's bounded inflate reports when the stream does not fit
// the buffer it is given.
constexpr const char* kInflateOverflow = "output buffer limit";
// The decoder reads a stream's codes ahead of where they end, and refuses a
// stream whose last code ends less than about two bytes before the image
// data does (one cut in its Adler-32, say), which zlib reads whole: past
// the stream's end the image data must go on by the Adler-32's 4 bytes
// for zlib's reading to be the decoder's.
constexpr uint64_t kDecoderSlack = 4;
// A stored deflate block's most bytes, and the bytes of its header.
constexpr size_t kMostStored = 65535;
constexpr size_t kStoredHeader = 5;

constexpr uint32_t chunk_type(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint8_t(name[3]);
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void put_be32(uint8_t* to, uint32_t v) {
    to[0] = uint8_t(v >> 24);
    to[1] = uint8_t(v >> 16);
    to[2] = uint8_t(v >> 8);
    to[3] = uint8_t(v);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Appends up to `count` more bytes of the file; false when the file ended
// (or failed) first, or when the bytes would pass kMostBytes (*too_large).
bool read_more(std::FILE* f, std::vector<uint8_t>& bytes, uint64_t count, bool* too_large) {
    while (count > 0) {
        const size_t step = size_t(std::min<uint64_t>(count, 1 << 16));
        if (bytes.size() + step > kMostBytes) {
            *too_large = true;
            return false;
        }
        const size_t at = bytes.size();
        bytes.resize(at + step);
        const size_t got = std::fread(bytes.data() + at, 1, step, f);
        bytes.resize(at + got);
        if (got < step) return false;
        count -= step;
    }
    return true;
}

// Reads the file chunk by chunk up to its IEND chunk's header, past which
// the decoder reads nothing, or up to its end.  A file that is no PNG is
// read no further than its first 8 bytes.
bool read_png_file(const std::string& path, std::vector<uint8_t>& bytes, const char** reason) {
    const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        *reason = "can't fopen";  // the decoder's words for a file it cannot open
        return false;
    }
    bool too_large = false;
    if (!read_more(f.get(), bytes, 8, &too_large) || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;
    for (;;) {
        const size_t at = bytes.size();
        if (!read_more(f.get(), bytes, 8, &too_large) || be32(&bytes[at + 4]) == chunk_type("IEND")) break;
        if (!read_more(f.get(), bytes, uint64_t(be32(&bytes[at])) + 4, &too_large)) break;
    }
    if (too_large) *reason = "too large";
    return !too_large;
}

// The filtered bytes a picture with this IHDR inflates to: per row of each
// pass (the whole picture, or Adam7's seven, an empty pass having none) a
// filter byte and the row's pixels.  0 for a header the decoder refuses
// before it inflates anything: a length other than 13, no pixels, or a bit
// depth, colour type or interlace method of no PNG.
uint64_t filtered_size(const uint8_t* ihdr, uint32_t length) {
    if (length != 13) return 0;
    const uint64_t width = be32(ihdr), height = be32(ihdr + 4);
    const unsigned depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    if (width == 0 || height == 0 || interlace > 1) return 0;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    unsigned channels = 0;
    switch (colour) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = depth <= 8 ? 1 : 0; break;  // palette indices
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: break;
    }
    if (channels == 0) return 0;
    // Past kMostBytes the size is only known to be too large.
    const auto pass_size = [&](uint64_t w, uint64_t h) -> uint64_t {
        if (w == 0 || h == 0) return 0;
        const uint64_t row = 1 + (w * channels * depth + 7) / 8;
        return h > kMostBytes / row ? kMostBytes + 1 : h * row;
    };
    if (!interlace) return pass_size(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total += pass_size((width + dx[p] - 1 - x0[p]) / dx[p], (height + dy[p] - 1 - y0[p]) / dy[p]);
    return total;
}

struct Span {
    size_t offset, length;
};

// What the walk over the chunks found.
struct Chunks {
    bool ends_early = true;  // the file ends before its IEND chunk's header
    uint64_t needed = 0;     // 0: the decoder refuses the file before it inflates anything
    bool zlib_header = true;
    size_t first_image_data = 0;  // where the first IDAT chunk begins
    std::vector<Span> image_data;  // each IDAT's data
    std::vector<Span> after;       // the chunks after the first IDAT but the IDATs, IEND's header last
};

// Walks the chunks as the decoder does: a CgBI chunk (the image data has
// no zlib header then) anywhere before IEND, IHDR first of the others and
// once, the IDAT chunks' data in order, and IEND, where the decoder
// inflates.  A file that breaks this shape (no IHDR first, a second IHDR,
// a chunk running past the file's end, no IEND or no IDAT) is refused by
// the decoder before it inflates anything, and is left to it.
Chunks walk_chunks(const std::vector<uint8_t>& bytes) {
    Chunks found;
    uint64_t needed = 0;
    bool header = false, shaped = true;
    for (size_t at = 8; bytes.size() >= at + 8;) {
        const uint32_t length = be32(&bytes[at]), type = be32(&bytes[at + 4]);
        if (type == chunk_type("IEND")) {
            found.ends_early = false;
            if (shaped && !found.image_data.empty()) found.needed = needed;
            found.after.push_back({at, 8});
            break;
        }
        if (bytes.size() - at - 8 < uint64_t(length) + 4) break;
        const uint8_t* body = &bytes[at + 8];
        if (type == chunk_type("CgBI")) {
            found.zlib_header = false;
        } else if (!header) {
            if (type != chunk_type("IHDR")) shaped = false;
            header = true;
            needed = filtered_size(body, length);
            if (needed == 0) shaped = false;
        } else if (type == chunk_type("IHDR")) {
            shaped = false;
        } else if (type == chunk_type("IDAT")) {
            if (found.image_data.empty()) found.first_image_data = at;
            found.image_data.push_back({at + 8, length});
        }
        if (type != chunk_type("IDAT") && !found.image_data.empty()) found.after.push_back({at, 12 + size_t(length)});
        at += 12 + size_t(length);
    }
    if (!shaped) found.needed = 0;
    return found;
}

// Whether the decoder takes the stream's zlib header and goes on to
// inflate: its rules, and a third byte after the header (the image data's
// first bytes may lie in several IDAT chunks).
bool decoder_takes_zlib_header(const std::vector<uint8_t>& bytes, const Chunks& c) {
    uint8_t head[3];
    size_t got = 0;
    for (const Span& s : c.image_data)
        for (size_t i = 0; i < s.length && got < 3; ++i) head[got++] = bytes[s.offset + i];
    if (got < 3) return false;
    const unsigned cmf = head[0], flg = head[1];
    return (cmf * 256 + flg) % 31 == 0 && !(flg & 32) && (cmf & 15) == 8;
}

// The image data inflated by zlib, as raw deflate (the decoder reads the
// zlib header itself and checks no Adler-32), fed chunk by chunk.
class ImageDataInflate {
public:
    enum class State {
        going,
        ended,    // the stream's last block ended
        damaged,  // zlib refuses the stream, or its data ran out first
    };

    ImageDataInflate(const std::vector<uint8_t>& bytes, const Chunks& chunks)
        : bytes_(bytes), chunks_(chunks), skip_(chunks.zlib_header ? 2 : 0) {
        if (inflateInit2(&z_, -15) != Z_OK) throw std::bad_alloc();
    }
    ~ImageDataInflate() { inflateEnd(&z_); }
    ImageDataInflate(const ImageDataInflate&) = delete;
    ImageDataInflate& operator=(const ImageDataInflate&) = delete;

    State state() const { return state_; }

    // Inflates up to `room` bytes into `to`: how many it wrote.  Fewer
    // than `room` only once the state is no longer `going`.
    size_t into(uint8_t* to, size_t room) {
        size_t written = 0;
        while (written < room && state_ == State::going) {
            // Past the data's end zlib goes on with the bits it holds.
            const bool more_input = z_.avail_in > 0 || next_input();
            z_.next_out = to + written;
            z_.avail_out = uInt(std::min<size_t>(room - written, UINT_MAX));
            const uInt before = z_.avail_out;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            written += before - z_.avail_out;
            if (rc == Z_STREAM_END) {
                state_ = State::ended;
            } else if (rc == Z_MEM_ERROR) {
                throw std::bad_alloc();
            } else if (rc == Z_BUF_ERROR ? !more_input : rc != Z_OK) {
                // No way on without more data, or a stream zlib refuses.
                state_ = State::damaged;
            }
        }
        return written;
    }

    // Whether the stream goes on to a byte more (its state says why not).
    bool goes_on() {
        uint8_t more;
        return into(&more, 1) == 1;
    }

    // The image data's bytes after the stream's end.
    uint64_t left_after_end() const {
        uint64_t left = z_.avail_in;
        for (size_t i = chunk_; i < chunks_.image_data.size(); ++i) left += chunks_.image_data[i].length;
        return left;
    }

private:
    // The next IDAT chunk's data as input, past the zlib header: false when
    // there is no more.
    bool next_input() {
        while (chunk_ < chunks_.image_data.size()) {
            const Span& s = chunks_.image_data[chunk_++];
            const size_t skipped = std::min(skip_, s.length);
            skip_ -= skipped;
            if (s.length == skipped) continue;
            z_.next_in = const_cast<Bytef*>(&bytes_[s.offset + skipped]);
            z_.avail_in = uInt(s.length - skipped);
            return true;
        }
        return false;
    }

    const std::vector<uint8_t>& bytes_;
    const Chunks& chunks_;
    z_stream z_{};
    size_t chunk_ = 0;
    size_t skip_;
    State state_ = State::going;
};

enum class Verdict {
    within,    // the data inflates to no more than the picture needs, or is damaged first
    too_much,  // it inflates past that
};

// The decoder's own inflate of the image data into a buffer of the size
// the picture needs, which it does not grow: for a stream zlib refuses
// (or that runs out) before the picture's size, which the decoder may
// read otherwise.  The buffer's pages are touched only as far as the
// stream inflates.
Verdict decoder_verdict(const std::vector<uint8_t>& bytes, const Chunks& c) {
    std::vector<uint8_t> joined;
    for (const Span& s : c.image_data) joined.insert(joined.end(), &bytes[s.offset], &bytes[s.offset] + s.length);
    const std::unique_ptr<char[]> out(new char[c.needed]);
    const char* const from = reinterpret_cast<const char*>(joined.data());
    // A stream of a block type deflate does not have fails without a reason.
    os_stb_clear_failure_reason();
    const int room = int(c.needed), given = int(joined.size());
    const int inflated = c.zlib_header ? stbi_zlib_decode_buffer(out.get(), room, from, given)
                                       : stbi_zlib_decode_noheader_buffer(out.get(), room, from, given);
    if (inflated >= 0) return Verdict::within;
    const char* failure = stbi_failure_reason();
    return failure && std::strcmp(failure, kInflateOverflow) == 0 ? Verdict::too_much : Verdict::within;
}

// The file as the decoder reads it when the image data is checked on the
// way: its bytes up to the first IDAT chunk, then one IDAT chunk holding
// the image data as zlib inflates it, in stored (uncompressed) deflate
// blocks of the picture's size, then the chunks after it.  The decoder
// copies stored blocks rather than inflating them, so the data is
// inflated once, by zlib, straight into the decoder's buffer, and the
// decoder unfilters the same bytes it would have inflated itself.  When
// the stream does not inflate to exactly the picture's size the reading
// stops short, which fails the decoder: `outcome` says why.  The decoder
// reads no chunk's CRC (the file's own go unchecked too), nor the
// Adler-32: the new ones are left 0.
class CheckedFeed {
public:
    enum class Outcome {
        read,      // as far as the decoder read, the data was its size
        too_much,  // the data inflates past the picture's size
        other,     // zlib refuses the stream, or it ends early or with too little after it
    };

    CheckedFeed(std::vector<uint8_t>& bytes, const Chunks& chunks)
        : bytes_(bytes),
          chunks_(chunks),
          inflate_(bytes, chunks),
          stream_(stream_size(chunks)),
          head_(chunks.first_image_data),
          idat_(8 + stream_ + 4) {
        for (const Span& s : chunks.after) tail_.insert(tail_.end(), &bytes[s.offset], &bytes[s.offset] + s.length);
    }

    // Whether the decoder can take the image data as one chunk.
    static bool fits_decoder(const Chunks& chunks) { return stream_size(chunks) <= kMostBytes; }

    Outcome outcome() const { return outcome_; }

    // The decoder's reading, in order from the file's start.
    bool at_end() const { return outcome_ != Outcome::read || at_ >= head_ + idat_ + tail_.size(); }

    void skip(size_t n) {
        uint8_t scratch[4096];
        while (n > 0 && !at_end()) {
            const size_t got = read(scratch, std::min(n, sizeof scratch));
            if (got == 0) break;
            n -= got;
        }
    }

    size_t read(void* into, size_t size) {
        auto* to = static_cast<uint8_t*>(into);
        size_t done = 0;
        while (done < size && !at_end()) {
            const size_t n = size - done;
            if (at_ < head_) {
                done += copy(to + done, &bytes_[at_], std::min(n, head_ - at_));
            } else if (at_ < head_ + idat_) {
                const size_t got = image_data(to + done, n, at_ - head_);
                done += got;
                if (got == 0) break;
            } else {
                const size_t from = at_ - head_ - idat_;
                done += copy(to + done, &tail_[from], std::min(n, tail_.size() - from));
            }
        }
        return done;
    }

private:
    // The stored blocks, with the zlib header and Adler-32 when the data
    // has them.
    static uint64_t stream_size(const Chunks& chunks) {
        const uint64_t blocks = (chunks.needed + kMostStored - 1) / kMostStored;
        return (chunks.zlib_header ? 2 + 4 : 0) + blocks * kStoredHeader + chunks.needed;
    }

    size_t copy(uint8_t* to, const uint8_t* from, size_t n) {
        std::memcpy(to, from, n);
        at_ += n;
        return n;
    }

    // Up to `n` bytes of the IDAT chunk from `pos` in it.
    size_t image_data(uint8_t* to, size_t n, uint64_t pos) {
        const uint64_t data_from = 8 + (chunks_.zlib_header ? 2 : 0);
        const uint64_t blocks_end = data_from + stream_ - (chunks_.zlib_header ? 2 + 4 : 0);
        if (pos < data_from) {
            uint8_t head[10];
            put_be32(head, uint32_t(stream_));
            put_be32(head + 4, chunk_type("IDAT"));
            head[8] = 0x78;  // deflate, a 32 KiB window, no dictionary
            head[9] = 0x01;
            return copy(to, head + pos, size_t(std::min<uint64_t>(n, data_from - pos)));
        }
        if (pos >= blocks_end) {
            // The Adler-32 and the CRC.
            const size_t zeros = size_t(std::min<uint64_t>(n, idat_ - pos));
            std::memset(to, 0, zeros);
            at_ += zeros;
            return zeros;
        }
        const uint64_t block = (pos - data_from) / (kStoredHeader + kMostStored);
        const uint64_t in_block = (pos - data_from) % (kStoredHeader + kMostStored);
        const uint64_t block_data = std::min<uint64_t>(kMostStored, chunks_.needed - block * kMostStored);
        if (in_block < kStoredHeader) {
            const bool last = (block + 1) * kMostStored >= chunks_.needed;
            const uint8_t header[kStoredHeader] = {uint8_t(last ? 1 : 0), uint8_t(block_data), uint8_t(block_data >> 8),
                                                   uint8_t(~block_data), uint8_t(~block_data >> 8)};
            return copy(to, header + in_block, size_t(std::min<uint64_t>(n, kStoredHeader - in_block)));
        }
        const size_t want = size_t(std::min<uint64_t>(n, block_data - (in_block - kStoredHeader)));
        const size_t got = inflate_.into(to, want);
        at_ += got;
        inflated_ += got;
        if (got < want) {
            outcome_ = Outcome::other;
        } else if (inflated_ == chunks_.needed) {
            // The picture's size is there: the stream must end with it.
            if (inflate_.goes_on())
                outcome_ = Outcome::too_much;
            else if (inflate_.state() != ImageDataInflate::State::ended || inflate_.left_after_end() < kDecoderSlack)
                outcome_ = Outcome::other;
            else
                release_file();
        }
        return got;
    }

    // Past the image data only the tail is read, and the file's bytes are
    // no longer needed: the decoder's buffers take their place.
    void release_file() {
        bytes_.clear();
        bytes_.shrink_to_fit();
    }

    std::vector<uint8_t>& bytes_;
    const Chunks& chunks_;
    ImageDataInflate inflate_;
    const uint64_t stream_;  // the IDAT chunk's data
    const size_t head_;      // the file's bytes before the first IDAT chunk
    const uint64_t idat_;    // the IDAT chunk's bytes, its header and CRC included
    std::vector<uint8_t> tail_;
    uint64_t at_ = 0;
    uint64_t inflated_ = 0;
    Outcome outcome_ = Outcome::read;
};

const stbi_io_callbacks kCheckedFeedCalls = {
    [](void* feed, char* to, int size) { return int(static_cast<CheckedFeed*>(feed)->read(to, size_t(size))); },
    [](void* feed, int n) { static_cast<CheckedFeed*>(feed)->skip(size_t(n)); },
    [](void* feed) { return static_cast<CheckedFeed*>(feed)->at_end() ? 1 : 0; },
};

// Counts what the image data inflates to through a small window, for a
// picture whose stored blocks the decoder cannot take as one chunk.
Verdict count_image_data(const std::vector<uint8_t>& bytes, const Chunks& c) {
    ImageDataInflate inflate(bytes, c);
    std::vector<uint8_t> window(1 << 16);
    uint64_t inflated = 0;
    while (inflated <= c.needed && inflate.state() == ImageDataInflate::State::going)
        inflated += inflate.into(window.data(), window.size());
    if (inflated > c.needed) return Verdict::too_much;
    return inflate.state() == ImageDataInflate::State::ended ? Verdict::within : decoder_verdict(bytes, c);
}

uint8_t* decode_file(const std::vector<uint8_t>& bytes, int* w, int* h) {
    int channels = 0;
    return stbi_load_from_memory(bytes.data(), int(bytes.size()), w, h, &channels, 4);
}

// The file as the decoder reads it alone, for image data zlib refuses.
uint8_t* decode_unchecked_data(const std::vector<uint8_t>& bytes, int* w, int* h) {
    const ZeroedBlocks zeroed;
    os_stb_clear_failure_reason();
    return decode_file(bytes, w, h);
}

// The decoder's reason for a failure.  A file cut short at a chunk's start
// reads as a chunk of an unknown type whose name is empty: the decoder's
// word for data that ends early names it instead.
const char* decoder_failure(const Chunks& c) {
    const char* why = stbi_failure_reason();
    if (why && *why) return why;
    if (c.ends_early) return "outofdata";
    return why ? "unknown chunk type" : "unknown";
}

// The picture's pixels in *pixels, or the reason in *why.
void load(const std::string& path, int* width, int* height, uint8_t** pixels, const char** why) {
    std::vector<uint8_t> bytes;
    if (!read_png_file(path, bytes, why)) return;
    const Chunks chunks = walk_chunks(bytes);
    if (chunks.needed > kMostBytes) {
        *why = "too large";
        return;
    }
    const bool checked = chunks.needed > 0 && (!chunks.zlib_header || decoder_takes_zlib_header(bytes, chunks));
    int w = 0, h = 0, channels = 0;
    os_stb_clear_failure_reason();
    if (checked && CheckedFeed::fits_decoder(chunks)) {
        CheckedFeed feed(bytes, chunks);
        *pixels = stbi_load_from_callbacks(&kCheckedFeedCalls, &feed, &w, &h, &channels, 4);
        if (*pixels && feed.outcome() != CheckedFeed::Outcome::read) {
            // The decoder never reaches IEND past a reading that stopped.
            stbi_image_free(*pixels);
            *pixels = nullptr;
        }
        if (feed.outcome() == CheckedFeed::Outcome::too_much) {
            *why = kTooMuchData;
            return;
        }
        if (feed.outcome() == CheckedFeed::Outcome::other) {
            if (decoder_verdict(bytes, chunks) == Verdict::too_much) {
                *why = kTooMuchData;
                return;
            }
            *pixels = decode_unchecked_data(bytes, &w, &h);
        }
    } else if (checked) {
        // The decoder refuses some such headers, before it inflates.
        if (stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) &&
            count_image_data(bytes, chunks) == Verdict::too_much) {
            *why = kTooMuchData;
            return;
        }
        *pixels = decode_unchecked_data(bytes, &w, &h);
    } else {
        *pixels = decode_file(bytes, &w, &h);
    }
    if (!*pixels) {
        *why = decoder_failure(chunks);
        return;
    }
    *width = w;
    *height = h;
}

}  // namespace

uint8_t* os_png_load(const std::string& path, int* width, int* height, const char** reason) {
    const char* why = nullptr;
    uint8_t* pixels = nullptr;
    const KeptBlocks keep;
    // Memory that cannot be had refuses the picture, as it does in the
    // decoder.
    try {
        load(path, width, height, &pixels, &why);
    } catch (const std::bad_alloc&) {
        why = "outofmem";
    }
    if (reason) *reason = pixels ? nullptr : why;
    return pixels;
}

void os_png_free(uint8_t* pixels) { stbi_image_free(pixels); }
