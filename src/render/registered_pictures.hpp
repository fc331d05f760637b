#pragma once
// Registered pictures and the background register of the map view.
//
// A registered picture (TRegPic) describes one map object's drawing for one frame: picture-set
// frames placed at map-pixel points with depth and palette, plus how they are drawn. Object
// drawing rebuilds it every frame and compares it with the previous one, so an unchanged object
// costs no redraw. Parts cycle through regpic_item_pool, so the steady state allocates nothing.
//
// The background register (TRegBack) draws short-lived overlays (status bars, ghosts, lines,
// texts, ambient animations) over the finished object layer after saving the pixels under them,
// and puts those pixels back at the start of the next frame; every rectangle it saves or
// restores goes to the change list. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/log_channels.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/rect.hpp"

namespace vnta {

// How far the view content moved in this map-view frame; written by the map view (its scroll
// decision), read by the background register's restore. A move that redraws the whole view is
// no scroll.
struct tview_scroll_delta {
    int32_t dx = 0;
    int32_t dy = 0;
    bool scrolled = false;
};
extern tview_scroll_delta view_scroll_delta;

// One part of a registered picture.
struct TRegPicItem {
    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;  // -1: drawn without depth test
    int16_t frame = 0;
    const TPicSet* set = nullptr;
    const uint16_t* palette = nullptr;  // 512 entries: 256 colours, then their dimmed forms
    trect bounds = empty_rect;          // the frame's rectangle at (x, y), map pixels
    char type = 0;                      // the set's type letter

    void Init(int32_t x, int32_t y, int32_t depth, const TPicSet* set, int16_t frame, const uint16_t* palette);
};

// The pool of free parts: room for 1,000 at start, grows as needed.
class TRegPicItemStorage {
public:
    TRegPicItemStorage();
    // The last free part, or a new one when the pool is empty.
    std::unique_ptr<TRegPicItem> Get();
    void Put(std::unique_ptr<TRegPicItem> item);
    size_t Size() const { return items_.size(); }

private:
    std::vector<std::unique_ptr<TRegPicItem>> items_;
};
extern TRegPicItemStorage regpic_item_pool;

class TRegPic {
public:
    explicit TRegPic(std::string_view name);
    ~TRegPic();
    TRegPic(const TRegPic&) = delete;
    TRegPic& operator=(const TRegPic&) = delete;

    int32_t bounds_tick = -1;  // game_tick at the last bounds computation
    bool bounds_stale = false;
    trect bounds = null_rect;
    trect previous_bounds = null_rect;  // the bounds of the picture this one replaced
    int32_t drawn_count = 0;            // visible and hidden 'Z' pixels of the last DrawTo
    int32_t hidden_count = 0;
    std::string name;  // at most 100 characters
    std::vector<std::unique_ptr<TRegPicItem>> parts;
    uint8_t palette_mode = 0;  // 0: own palette, 1: its dimmed half, 2: the replacement palette
    bool silhouette = false;
    int32_t effect_mode = 0;  // 0 none; 1-3 dithered effects; 4 not drawn
    bool changed = false;
    bool water_see_through_flag = false;
    bool leave_out_alpha = false;

    // Parts back to the pool; changed and stale set; leave-out-alpha cleared.
    void Clear();
    // Nothing for a nil or unloaded set, or a shadow ('S') set while shadows are off.
    void AddPart(int32_t x, int32_t y, int32_t depth, const TPicSet* set, int16_t frame, const uint16_t* palette);
    int32_t Count() const { return static_cast<int32_t>(parts.size()); }
    void KeepPreviousBounds(const TRegPic& other) { previous_bounds = other.bounds; }
    void UpdateBounds();
    // The union of the bounds (recomputed when stale) and the previous bounds.
    void GetDirtyRect(trect& rect);
    bool SameAs(const TRegPic* other) const;
    // Draws the parts at their map position minus the view origin.
    void DrawTo(tlayer* layer, int32_t view_x, int32_t view_y);
    // The silhouette of mostly hidden 'Z' parts and the picture's own effect, extra depth added.
    void DrawEffects(tlayer* layer, int32_t view_x, int32_t view_y, int32_t extra_depth);

private:
    bool skipped_or_palette(const TRegPicItem& p, const uint16_t*& palette) const;
};

// The log of live registered pictures ("TRegPic: " + name on channel 9).
class TRplog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void LogObject(const void* object) override;
};
// The log of live background items ("TBackReg: unknow item").
class TBRplog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void LogObject(const void* object) override;
};
extern TRplog* regpic_log;
extern TBRplog* regback_item_log;
// Unit end: each log lists its survivors (LogAll) and is freed; the part pool is emptied.
void finish_registered_pictures();

// The presentation calls of overlay items. Texts use the message font unless replaced (tests);
// ambient animations draw only through draw_animation.
struct tregback_hooks {
    std::function<void(int32_t x, int32_t y, std::u16string_view text, trect& rect)> measure_text;
    std::function<void(tlayer* layer, int32_t x, int32_t y, std::u16string_view text, uint16_t colour)> draw_text;
    std::function<void(tlayer* layer, int32_t number)> draw_animation;
};
extern tregback_hooks regback_hooks;

inline constexpr uint8_t rb_picture = 0;
inline constexpr uint8_t rb_backup_picture = 1;
inline constexpr uint8_t rb_half_transparent = 2;
inline constexpr uint8_t rb_z_picture = 3;
inline constexpr uint8_t rb_line = 6;
inline constexpr uint8_t rb_animation = 7;
inline constexpr uint8_t rb_text = 8;
inline constexpr uint8_t rb_unset = 9;

class TRegBackItem {
public:
    TRegBackItem();
    ~TRegBackItem();
    TRegBackItem(const TRegBackItem&) = delete;
    TRegBackItem& operator=(const TRegBackItem&) = delete;

    int32_t x = 0;
    int32_t y = 0;
    int32_t depth = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int16_t frame = 0;
    const TPicSet* set = nullptr;
    const uint16_t* palette = nullptr;
    trect bounds = empty_rect;
    uint16_t colour = 0;
    std::u16string text;
    uint8_t kind = rb_unset;

    void InitPicture(int32_t x, int32_t y, const TPicSet* set, int16_t frame, const uint16_t* palette);
    void InitBackupPicture(int32_t x, int32_t y, const TPicSet* set, int16_t frame);
    void InitHalfTransparent(int32_t x, int32_t y, const TPicSet* set, int16_t frame, const uint16_t* palette);
    void InitZPicture(int32_t x, int32_t y, int32_t depth, const TPicSet* set, int16_t frame,
                      const uint16_t* palette);
    void InitLine(int32_t x, int32_t y, int32_t x2, int32_t y2, uint16_t colour);
    void InitAnimation(int32_t number, const trect& rect);
    // The measured text grown by 2 on every side and centred on (x, y).
    void InitText(int32_t x, int32_t y, uint16_t colour, std::u16string_view text);
    void Draw(tlayer* layer) const;

private:
    void set_frame(int32_t x, int32_t y, const TPicSet* set, int16_t frame, uint8_t kind);
};

inline constexpr int32_t regback_max_items = 1000;

class TRegBack {
public:
    TRegBack();
    ~TRegBack();
    TRegBack(const TRegBack&) = delete;
    TRegBack& operator=(const TRegBack&) = delete;

    // The layer the items are drawn into; the backup follows its size (another size remakes the
    // backup and clears the register).
    void SetLayer(tlayer* layer);
    void Clear();
    std::unique_ptr<TRegBackItem> NewItem();
    void FreeItem(std::unique_ptr<TRegBackItem> item);
    // Takes the item into this frame's list, or recycles it when it cannot be registered.
    void AddItem(std::unique_ptr<TRegBackItem> item);
    // Clipped to the layer and merged economically; false when it cannot be recorded.
    bool AddDirtyRect(const trect& rect);
    void SaveBackground();
    void DrawItems();
    void RestoreBackground();

    tlayer* target() const { return target_; }
    tlayer* backup() const { return backup_.get(); }
    const trect& layer_rect() const { return layer_rect_; }
    const std::vector<std::unique_ptr<TRegBackItem>>& items() const { return items_; }
    size_t pool_size() const { return pool_.size(); }
    const std::vector<trect>& dirty_rects() const { return dirty_; }

private:
    tlayer* target_ = nullptr;
    std::unique_ptr<tlayer> backup_;
    trect layer_rect_{0, 0, 0, 0};
    std::vector<std::unique_ptr<TRegBackItem>> items_;
    std::vector<std::unique_ptr<TRegBackItem>> pool_;
    std::vector<trect> dirty_;
};

// Walks the line from (x1, y1) to (x2, y2) (Bresenham, a tie x-major, always towards the
// increasing major coordinate). With draw set it writes the points inside clip in the colour;
// otherwise it collects them into pieces whose box area passes 400 pixels and hands each to the
// callback (the last one at the end). Width 2 or more plots four points per step (not the first
// point). False when a callback refused a piece.
bool trace_line(tlayer* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t width,
                const trect& clip, bool draw, const std::function<bool(const trect&)>& callback);

}  // namespace vnta
