#pragma once
// Picture sets: files of numbered frames whose pixel data share one coded form, named by the set's
// type letter ('A', 'E', 'S', 'X', 'Z', 'T'; see span_decoders.hpp), their alias tables (".fst")
// and 16-bit palettes (".p16"), and the drawing entries that hand a frame to the span decoders.
//
// Picture file, little-endian: byte 2 '.' marks the current depth format; u16 n at 4 and n bytes
// not read; the type letter at 6 + n (any case, kept upper-case); u16 F at 7 + n; then F frame
// records: u16 L, L anchor bytes (int16 values, hot x and hot y first when L > 0), u16 width,
// u16 height, int32 D and D bytes of coded data. The next record starts at p + 10 + L + D, or at
// p + 10 + L when D <= 0; a frame of width or height 0 has no data (D taken as 0).
// Alias table: int16 entries, entry i for frame i; a non-zero entry makes frame i show that frame.
// Palette: 256 16-bit colours in 5-6-5.
//
// Files come from mods and paks, so nothing in them is trusted: every length is checked against
// the file, and a record that runs past the end stops the load there (the frames before it stay,
// the rest stay unloaded) with the line "damaged picture set <name>" on channel 13. The coded data
// of each frame is checked once at load by the rules of its letter; a frame that fails (a frame of
// pixels without data among them) stays loaded with its hot spot and anchors but keeps no data
// and draws nothing, so the decoders need no checks of their own. Alias entries outside
// 1..F, and entries a short table lacks, count as 0.
//
// In the dedicated server, picture and alias files are not loaded (the load fails); palettes load
// as in the game. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/log_channels.hpp"
#include "gfx/rect.hpp"

namespace vnta {

struct tlayer;
class TPicSet;

// A palette block: 512 colours in the display's format; 0..255 from the file, 256..511 the dimmed
// forms that their users fill.
inline constexpr int32_t tpalette16_entries = 512;
using tpalette16 = std::unique_ptr<uint16_t[]>;

// The block with the file's bytes (at most 1,024) at its start, the rest 0; entries 0..255 turned
// to 5-5-5 when the display is 5-5-5, then passed through the software gamma. Nil when the file is
// missing.
tpalette16 load_palette16(std::string_view name);

// The 'A' colour words of a loaded frame that is no alias, turned to 5-5-5 in place.
class TPic;
void convert_a_frame_to_555(TPic& frame);

// True when coded data of the letter holds a drawable width x height frame: 'A', 'S', 'X' streams
// cover width x height pixels inside the data (a last run may reach beyond); 'E' has a byte per
// pixel; 'Z' and 'T' have a row table inside the data whose rows cover the width inside the data,
// and 'T' pixel words below width x height. Other letters and frames of no pixels are true.
bool pic_data_is_valid(char letter, const uint8_t* data, int32_t size, uint16_t width, uint16_t height);

// Draws hidden water-covered 'Z' pixels mixed with the water colour; false at start.
extern bool water_see_through;
void set_water_see_through(bool flag);

// A position in a frame's anchor block. Reads past the block's end give 0 and leave the cursor at
// the end; a cursor with no block gives 0.
struct tanchor_cursor {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
};

class TPic {
public:
    explicit TPic(TPicSet* owner = nullptr) : owner(owner) {}

    bool loaded = false;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t hot_x = 0;
    int16_t hot_y = 0;
    int32_t data_size = 0;
    int16_t alias = 0;
    std::unique_ptr<uint8_t[]> anchors;
    int32_t anchor_length = 0;
    std::unique_ptr<uint8_t[]> data;
    TPicSet* owner = nullptr;
    char type_letter = 0;

    // Reads the record at `position` of the file image and moves the position past it. In alias
    // mode the hot spot is kept, but no anchors and no data (data size 0). False, with nothing
    // kept, when the record runs past the end of the image.
    bool LoadFrame(std::string_view file, size_t& position, bool alias_mode);
    bool Loaded() const { return loaded; }
    // (x + hot x, y + hot y, x + hot x + width, y + hot y + height).
    void GetRect(int32_t x, int32_t y, trect& rect) const;
    void NextAnchor(tanchor_cursor& cursor, int16_t& x, int16_t& y) const;
    void NextAnchor3(tanchor_cursor& cursor, int16_t& a, int16_t& b, int16_t& c) const;
    void SkipAnchor(tanchor_cursor& cursor) const;

    // Drawing entries; none does anything for a frame that is not loaded or has no data. The
    // layer's clip (limited to the layer) goes to the decoders. Depth draws need a z-plane.
    void Draw(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const;
    void DrawZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const;
    void DrawZEffect(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z, uint16_t extra,
                     int32_t mode) const;
    void MeasureZ(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z, int32_t& drawn,
                  int32_t& hidden) const;
    void DrawHalfTransparent(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette) const;
    void DrawZWrapped(tlayer* layer, int32_t x, int32_t y, const uint16_t* palette, int32_t z) const;
    void DrawWithBackup(tlayer* layer, int32_t x, int32_t y) const;

private:
    bool drawable() const { return loaded && data != nullptr; }
};

// The anchor block of the frame (the hot spot is its first pair).
tanchor_cursor pic_anchor_points(const TPic& frame);

class TPicSet {
public:
    // Loads the alias table first, then the picture file (either name may be empty); a missing file
    // leaves the set empty and not loaded. Registers the set in picset_log.
    explicit TPicSet(std::string_view file_name, std::string_view alias_file_name = {});
    ~TPicSet();
    TPicSet(const TPicSet&) = delete;
    TPicSet& operator=(const TPicSet&) = delete;

    char type_letter = 0;
    std::string creation_name;  // at most 60 characters
    std::string file_name;      // at most 60 characters
    std::vector<TPic> frames;   // frame 0 is empty and never loaded
    std::unique_ptr<int16_t[]> alias_table;
    int32_t alias_entries = 0;
    std::unique_ptr<uint16_t[]> backup;  // 'T' sets: the background under the largest frame
    int32_t backup_size = 0;             // bytes
    bool current_depth_format = false;
    std::string log_name = "unknow";
    bool loaded = false;

    bool LoadAliases(std::string_view name);
    bool LoadFromFile(std::string_view name);
    void FreeFrames();
    void FreeAliases();

    int32_t Count() const { return frames.empty() ? 0 : static_cast<int32_t>(frames.size()) - 1; }
    // Frame i (unsigned 16-bit); beyond the last frame the last one; an alias frame gives the frame
    // it names (one step).
    TPic* GetPic(uint16_t index);
    const TPic* GetPic(uint16_t index) const { return const_cast<TPicSet*>(this)->GetPic(index); }

    void Draw(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette) const;
    void DrawZ(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z) const;
    void DrawZEffect(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z,
                     uint16_t extra, int32_t mode) const;
    void MeasureZ(tlayer* layer, int32_t x, int32_t y, uint16_t index, const uint16_t* palette, int32_t z,
                  int32_t& drawn, int32_t& hidden) const;
};

// The registry of live sets ("TPicSet"); each survivor is listed as "TPicSet: " + its log name on
// channel 9.
class TPSlog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void LogObject(const void* object) override;
};
extern TPSlog* picset_log;
// At program end: lists the sets never freed and frees the registry.
void close_picset_log();

}  // namespace vnta
