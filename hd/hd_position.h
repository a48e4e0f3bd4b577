// Position art: HD pictures fixed to places of a scroll plane's map rather
// than to tiles.  An artist paints over a whole map of one screen; the
// renderer recognises the map by the hash of its block words, loads the
// folder of picture pairs (art and the reference it was painted over) in
// the background, and draws each plane pixel from the patch covering the
// map position it shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// Position patches.

// What the loader is given: the art folder, the size of the plane's map in
// blocks of 32 x 32 pixels, and the folder's key (for messages, and to
// recognise the Cognara screen's plane B art).
struct HdPatchRequest {
    std::string folder;
    int32_t map_width = 0;
    int32_t map_height = 0;
    std::string key;
};

// One picture pair "X_Y_S.png" / "X_Y_S_ref.png".  A cell is one map pixel
// of the area the patch covers; cell (cx, cy) covers map pixel (x + cx,
// y + cy); there are cols x rows cells (width / scale by height / scale).
struct PositionPatch {
    int32_t x = 0;       // map x of the top-left cell, in map pixels
    int32_t y = 0;
    int32_t width = 0;   // the art picture's size in its own pixels
    int32_t height = 0;
    int32_t scale = 1;   // art pixels per map pixel, 1..8
    std::vector<uint32_t> pixels;  // the art, width x height ARGB
    std::vector<uint32_t> ref;     // the reference: width x height, or cols x rows when ref_low
    bool ref_low = false;          // the reference is at map resolution
    // Per cell: -1 nothing to fill from, -2 sky, else the index of the cell
    // whose art stands in for this one (a transparent reference cell).
    std::vector<int32_t> fill;
    std::vector<uint8_t> lamp;     // empty, or per cell 0 or 200 (a static lamp)

    int32_t cols() const { return width / scale; }
    int32_t rows() const { return height / scale; }
    // The reference pixel of a cell: the cell's own at map resolution, else
    // the top-left art pixel of the cell.
    uint32_t ref_at(int cx, int cy) const {
        return ref_low ? ref[size_t(cy) * cols() + cx] : ref[size_t(cy) * scale * width + size_t(cx) * scale];
    }
};

inline constexpr int32_t kPatchNoFill = -1;
inline constexpr int32_t kPatchSky = -2;

// Loads every valid pair of the folder, with its fill, sky and lamp tables,
// sorted by y then x.  Never fails as a whole.  `stop` (may be null) is
// checked between files: once set, the loader returns what it has.
std::vector<PositionPatch> HdPatch_LoadFolder(const HdPatchRequest& request,
                                              const std::atomic<bool>* stop = nullptr);

// ---------------------------------------------------------------------------
// Art by map.

// A loading task: HdPatch_LoadFolder on a thread of its own.  Readiness is
// asked without waiting; the result is taken once.  Destroying a task asks
// it to stop between files and waits for its thread, so no loader outlives
// its handle.
class HdPatchTask {
public:
    explicit HdPatchTask(HdPatchRequest request);
    ~HdPatchTask();
    HdPatchTask(const HdPatchTask&) = delete;
    HdPatchTask& operator=(const HdPatchTask&) = delete;

    bool ready() const { return done_.load(std::memory_order_acquire); }
    // Only once ready().
    std::vector<PositionPatch> take() { return std::move(result_); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::vector<PositionPatch> result_;
    std::thread thread_;
};

// The art-by-map state of one plane.
struct HdPlaneArt {
    std::vector<PositionPatch> patches;  // the art in use; empty = none
    std::string key;                     // its key; empty = none
    uint32_t map_address = 0;            // game address of the map's block words
    uint32_t block_defs = 0;             // game address of the block definitions
    int32_t map_width = 0;               // in blocks
    int32_t map_height = 0;
    uint32_t tile_base = 0;              // name-word base of the plane
    std::string screen;                  // the screen's name when the key was taken
    std::string reported_key;            // last key reported as changed in play
    std::vector<uint16_t> recorded_map;  // block words when the key was taken
    bool cognara = false;                // the art belongs to a Cognara screen
    std::unordered_map<uint16_t, int32_t> first_index;  // block word -> first index in recorded_map
    std::unique_ptr<HdPatchTask> task;   // running or finished loading task
    std::string pending_key;             // the key the task was started for

    // Which patches may cover a map pixel: per square of 32 x 32 map pixels
    // the patches that meet it, in list order (so the first that covers a
    // pixel is the one a scan of the whole list would find).
    int32_t index_columns = 0, index_rows = 0;
    std::vector<uint32_t> index_start;   // index_columns x index_rows + 1 offsets
    std::vector<uint32_t> index_patches;

    // The game's stream variables of the plane, read at frame begin.
    int16_t stream_x = 0, stream_y = 0, adjust_x = 0, adjust_y = 0;
    bool wrap_x = false, wrap_y = false;
};

// The state of plane `plane` (1 = A, 0 = B).
HdPlaneArt& hd_plane_art(int plane);
// Rebuilds a plane's patch index after its list changed.
void hd_index_patches(HdPlaneArt& art);
// The first patch of the plane's list covering map pixel (x, y), or null.
const PositionPatch* hd_patch_at(const HdPlaneArt& art, int x, int y);

// The key of a map: FNV-1a-64 over its block words, folded to 32 bits.
uint32_t hd_map_hash(uint32_t map_address, int width, int height);

// A plane's map as the game describes it in work RAM.
struct HdMapDescriptor {
    uint32_t map_address = 0;  // the block words, one per 32 x 32 block
    uint32_t block_defs = 0;   // 16 tile words per block
    int32_t width = 0;         // in blocks
    int32_t height = 0;
    uint32_t tile_base = 0;    // name-word base added to every tile word
};
// Reads plane `plane`'s map (1 = A, 0 = B); false when the plane has no
// usable map (not present, no addresses, or a size outside 1..512 x 1..128).
bool hd_read_map_descriptor(int plane, HdMapDescriptor& out);

// ---------------------------------------------------------------------------
// Tests only.

// Holds every loading task before its next file while `hold` is set (a slow
// folder on demand); a task asked to stop is let go.
void hd_position_hold_loading(bool hold);
// Forgets both planes' art (waiting for their tasks) and the run's readings
// of the folder and the environment.
void hd_position_reset();
