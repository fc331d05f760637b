/*
 * Keeps two kinds of picture register. TRegPic gathers the parts of one object, compares them with
 * another register, and draws them against the layer's depth, with optional effects afterwards.
 * TRegBack lays items over a layer and can take them off again: AddItem collects dirty rectangles,
 * SaveBackground copies them aside, DrawItems paints, RestoreBackground copies them back, and
 * Clear forgets them. Both recycle their items through pools. trace_line serves the second
 * register twice, first to find the rectangles a line touches and later to draw it.
 */
#include "render/registered_pictures.hpp"

#include <algorithm>
#include <cstdlib>

#include "gfx/change_list.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/effect_options.hpp"
#include "render/graphics_sets.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tview_scroll_delta view_scroll_delta;
// Shared by the TRegPic objects, whose Clear returns parts here, so it must outlive any register
// that still holds some.
TRegPicItemStorage regpic_item_pool;
// Both logs are owned through plain pointers and deleted by finish_registered_pictures; the null
// tests in constructors and destructors let objects live on after that.
TRplog* regpic_log = new TRplog("TRegPic");
TBRplog* regback_item_log = new TBRplog("TBackReg");
tregback_hooks regback_hooks;

namespace {

constexpr size_t regpic_name_limit = 100;
// Room reserved at the start, not a limit: the pool grows past it when more items come back.
constexpr size_t regpic_pool_room = 1000;
// The area in pixels beyond which trace_line closes one dirty rectangle of a line and begins the
// next.
constexpr int32_t line_piece_area = 400;

// Palette mode 2 draws every paletted pixel in value 0: the replacement palette, or an all-zero
// one while the game graphics (and so the replacement palette) are not loaded.
const uint16_t* replacement_or_zero() {
    static const uint16_t zero_palette[tpalette16_entries] = {};
    return replacement_palette ? replacement_palette.get() : zero_palette;
}

const TPic* frame_of(const TPicSet* set, int16_t frame) {
    return set ? set->GetPic(static_cast<uint16_t>(frame)) : nullptr;
}

trect frame_rect(const TPicSet* set, int16_t frame, int32_t x, int32_t y) {
    // Without a set or frame the result is empty_rect.
    trect r = empty_rect;
    if (const TPic* pic = frame_of(set, frame)) pic->GetRect(x, y, r);
    return r;
}

}  // namespace

// --- registered pictures -----------------------------------------------------------------

void TRegPicItem::Init(int32_t px, int32_t py, int32_t pdepth, const TPicSet* pset, int16_t pframe,
                       const uint16_t* ppalette) {
    x = px;
    y = py;
    depth = pdepth;
    set = pset;
    frame = pframe;
    palette = ppalette;
    // Bounds and type are worked out once here, so a part whose position or frame changes has to
    // be initialised again.
    bounds = frame_rect(pset, pframe, px, py);
    type = pset ? pset->type_letter : char(0);
}

TRegPicItemStorage::TRegPicItemStorage() { items_.reserve(regpic_pool_room); }

std::unique_ptr<TRegPicItem> TRegPicItemStorage::Get() {
    // A recycled item still carries its last values; AddPart calls Init before using it.
    if (items_.empty()) return std::make_unique<TRegPicItem>();
    std::unique_ptr<TRegPicItem> item = std::move(items_.back());
    items_.pop_back();
    return item;
}

void TRegPicItemStorage::Put(std::unique_ptr<TRegPicItem> item) {
    if (item) items_.push_back(std::move(item));
}

TRegPic::TRegPic(std::string_view pname) : name(pname.substr(0, std::min(pname.size(), regpic_name_limit))) {
    if (regpic_log) regpic_log->Add(this);
}

TRegPic::~TRegPic() {
    Clear();
    if (regpic_log) {
        const auto& live = regpic_log->objects();
        // The search makes sure that only an object the log really holds is removed from it.
        if (std::find(live.begin(), live.end(), this) != live.end()) regpic_log->Remove(this);
    }
}

void TRegPic::Clear() {
    // Parts go back to the pool instead of being freed, ready for the next AddPart.
    for (auto& p : parts) regpic_item_pool.Put(std::move(p));
    parts.clear();
    changed = true;
    bounds_stale = true;
    // This flag falls back to false and must be set again after each Clear, while palette_mode,
    // silhouette and effect_mode keep their values.
    leave_out_alpha = false;
}

void TRegPic::AddPart(int32_t x, int32_t y, int32_t depth, const TPicSet* set, int16_t frame,
                      const uint16_t* palette) {
    // Nothing here marks the bounds stale, so parts belong between Clear, which does, and the next
    // UpdateBounds.
    if (!set || !set->loaded) return;
    if (set->type_letter == 'S' && !effect_options[eo_shadows]) return;
    std::unique_ptr<TRegPicItem> item = regpic_item_pool.Get();
    item->Init(x, y, depth, set, frame, palette);
    parts.push_back(std::move(item));
}

void TRegPic::UpdateBounds() {
    // Starting from null_rect means a register without counted parts ends with null_rect as its
    // bounds.
    bounds = null_rect;
    for (const auto& p : parts) {
        if (leave_out_alpha && p->type == 'A') continue;
        rect_union(bounds, p->bounds, bounds);
    }
    bounds_stale = false;
    bounds_tick = game_tick;
}

void TRegPic::GetDirtyRect(trect& rect) {
    if (bounds_stale) UpdateBounds();
    // Joining the previous bounds covers the place the object has left as well as the one it now
    // takes.
    rect_union(bounds, previous_bounds, rect);
}

bool TRegPic::SameAs(const TRegPic* other) const {
    // The counts must match even when alpha parts are left out of the comparison below.
    if (!other || other->Count() != Count() || other->palette_mode != palette_mode ||
        other->silhouette != silhouette || other->effect_mode != effect_mode) {
        return false;
    }
    // Parts are compared place by place, so the same parts in another order count as different.
    for (size_t i = 0; i < parts.size(); ++i) {
        const TRegPicItem& a = *parts[i];
        const TRegPicItem& b = *other->parts[i];
        if (leave_out_alpha && a.type == 'A' && b.type == 'A') continue;
        if (a.set != b.set || a.frame != b.frame || a.palette != b.palette || a.x != b.x || a.y != b.y ||
            a.depth != b.depth) {
            return false;
        }
    }
    return true;
}

// True when the part is not drawn in this palette mode; otherwise the palette to draw with.
bool TRegPic::skipped_or_palette(const TRegPicItem& p, const uint16_t*& palette) const {
    if (p.palette) {
        // Mode 1 takes its colours from entry 256 on, so a part's palette needs 512 entries before
        // that mode may be used.
        palette = palette_mode == 1 ? p.palette + 256 : palette_mode == 2 ? replacement_or_zero() : p.palette;
        return false;
    }
    palette = nullptr;
    if (palette_mode == 2) return true;
    // Without a palette of its own a part cannot be recoloured: mode 2 leaves it out altogether,
    // mode 1 only when it is of type A or S.
    return palette_mode == 1 && (p.type == 'A' || p.type == 'S');
}

void TRegPic::DrawTo(tlayer* layer, int32_t view_x, int32_t view_y) {
    set_water_see_through(water_see_through_flag);
    // The two counts cover one DrawTo of the whole register, and DrawEffects reads them, so it has
    // to run afterwards.
    drawn_count = 0;
    hidden_count = 0;
    for (const auto& part : parts) {
        const TRegPicItem& p = *part;
        if (leave_out_alpha && p.type == 'A') continue;
        const uint16_t* palette = nullptr;
        if (skipped_or_palette(p, palette)) continue;
        const int32_t x = p.x - view_x;
        const int32_t y = p.y - view_y;
        const uint16_t frame = static_cast<uint16_t>(p.frame);
        // Depth -1 means that the part is drawn flat, without the depth test.
        if (p.depth == -1) {
            p.set->Draw(layer, x, y, frame, palette);
        } else if (silhouette && p.type == 'Z') {
            int32_t drawn = 0;
            int32_t hidden = 0;
            // Draws like DrawZ but also reports how many pixels were shown and how many were
            // hidden.
            p.set->MeasureZ(layer, x, y, frame, palette, p.depth, drawn, hidden);
            drawn_count += drawn;
            hidden_count += hidden;
        } else {
            p.set->DrawZ(layer, x, y, frame, palette, p.depth);
        }
    }
}

void TRegPic::DrawEffects(tlayer* layer, int32_t view_x, int32_t view_y, int32_t extra_depth) {
    const uint16_t extra = static_cast<uint16_t>(extra_depth);
    for (const auto& part : parts) {
        const TRegPicItem& p = *part;
        const uint16_t* palette = nullptr;
        if (skipped_or_palette(p, palette)) continue;
        // Only parts of type Z with a positive depth take effects, so a flat part at -1 gets none.
        if (p.type != 'Z' || p.depth <= 0) continue;
        const int32_t x = p.x - view_x;
        const int32_t y = p.y - view_y;
        const uint16_t frame = static_cast<uint16_t>(p.frame);
        // The silhouette appears when more than two thirds of the measured pixels are hidden. With
        // 30 drawn and 70 hidden, 60 < 70 holds; with 34 and 66, 68 < 66 does not. The counts
        // belong to the register, so its parts get the effect together. The 64-bit product cannot
        // overflow.
        if (silhouette && int64_t(drawn_count) * 2 < hidden_count) {
            p.set->DrawZEffect(layer, x, y, frame, palette, p.depth, extra, 2);
        }
        if (effect_mode > 0) p.set->DrawZEffect(layer, x, y, frame, palette, p.depth, extra, effect_mode);
    }
}

void TRplog::LogObject(const void* object) {
    // The cast is unchecked: only TRegPic objects may be added to this log.
    log_write(log_channel_objects, name() + ": " + static_cast<const TRegPic*>(object)->name);
}

void TBRplog::LogObject(const void*) { log_write(log_channel_objects, name() + ": unknow item"); }

void finish_registered_pictures() {
    while (regpic_item_pool.Size() > 0) regpic_item_pool.Get().reset();
    // Objects still registered at this point are written out, which must happen before the logs
    // are deleted.
    if (regpic_log) regpic_log->LogAll();
    if (regback_item_log) regback_item_log->LogAll();
    delete regpic_log;
    regpic_log = nullptr;
    delete regback_item_log;
    regback_item_log = nullptr;
}

// --- background items --------------------------------------------------------------------

TRegBackItem::TRegBackItem() {
    // An item is logged from construction to destruction, so those waiting in a pool are in the
    // log too.
    if (regback_item_log) regback_item_log->Add(this);
}

TRegBackItem::~TRegBackItem() {
    if (regback_item_log) {
        const auto& live = regback_item_log->objects();
        if (std::find(live.begin(), live.end(), this) != live.end()) regback_item_log->Remove(this);
    }
}

void TRegBackItem::set_frame(int32_t px, int32_t py, const TPicSet* pset, int16_t pframe, uint8_t pkind) {
    // Only the fields common to the picture kinds are set. A recycled item keeps its other old
    // values, so each Init must also fill what its own kind draws with.
    x = px;
    y = py;
    set = pset;
    frame = pframe;
    kind = pkind;
    bounds = frame_rect(pset, pframe, px, py);
}

void TRegBackItem::InitPicture(int32_t px, int32_t py, const TPicSet* pset, int16_t pframe,
                               const uint16_t* ppalette) {
    set_frame(px, py, pset, pframe, rb_picture);
    palette = ppalette;
}

void TRegBackItem::InitBackupPicture(int32_t px, int32_t py, const TPicSet* pset, int16_t pframe) {
    set_frame(px, py, pset, pframe, rb_backup_picture);
    palette = nullptr;
}

void TRegBackItem::InitHalfTransparent(int32_t px, int32_t py, const TPicSet* pset, int16_t pframe,
                                       const uint16_t* ppalette) {
    set_frame(px, py, pset, pframe, rb_half_transparent);
    palette = ppalette;
}

void TRegBackItem::InitZPicture(int32_t px, int32_t py, int32_t pdepth, const TPicSet* pset, int16_t pframe,
                                const uint16_t* ppalette) {
    set_frame(px, py, pset, pframe, rb_z_picture);
    depth = pdepth;
    palette = ppalette;
}

void TRegBackItem::InitLine(int32_t px, int32_t py, int32_t px2, int32_t py2, uint16_t pcolour) {
    x = px;
    y = py;
    x2 = px2;
    y2 = py2;
    colour = pcolour;
    kind = rb_line;
    // The right and bottom edges are exclusive, hence the + 1. A line from (10, 5) to (4, 5) gets
    // 4, 5, 11, 6 and so keeps a height of one pixel.
    bounds = trect{std::min(px, px2), std::min(py, py2), std::max(px, px2) + 1, std::max(py, py2) + 1};
}

void TRegBackItem::InitAnimation(int32_t number, const trect& rect) {
    // For an animation x holds its number, not a coordinate; Draw passes it to the hook.
    x = number;
    kind = rb_animation;
    bounds = rect;
}

void TRegBackItem::InitText(int32_t px, int32_t py, uint16_t pcolour, std::u16string_view ptext) {
    trect r{px, py, px, py};
    if (regback_hooks.measure_text) {
        // The hook must measure the way draw_text draws, or the saved rectangle will not fit the
        // text.
        regback_hooks.measure_text(px, py, ptext, r);
    } else {
        measure_coloured_text(px, py, ptext, r);
    }
    rect_inflate(r, 2);
    // Negative halves, rounded toward zero (C++ division truncates).
    const int32_t hw = (r.left - r.right) / 2;
    const int32_t hh = (r.top - r.bottom) / 2;
    x = px + hw;
    y = py + hh;
    rect_offset(r, hw, hh);
    bounds = r;
    colour = pcolour;
    text.assign(ptext);
    kind = rb_text;
}

void TRegBackItem::Draw(tlayer* layer) const {
    const TPic* pic = nullptr;
    switch (kind) {
        case rb_picture:
            // A set or frame that is missing draws nothing; the same holds for the other picture
            // kinds.
            if ((pic = frame_of(set, frame))) pic->Draw(layer, x, y, palette);
            break;
        case rb_backup_picture:
            if ((pic = frame_of(set, frame))) pic->DrawWithBackup(layer, x, y);
            break;
        case rb_half_transparent:
            if ((pic = frame_of(set, frame))) pic->DrawHalfTransparent(layer, x, y, palette);
            break;
        case rb_z_picture:
            if ((pic = frame_of(set, frame))) pic->DrawZ(layer, x, y, palette, depth);
            break;
        case rb_line:
            // Here the tracer only plots, clipped to the layer, and so needs no callback.
            trace_line(layer, x, y, x2, y2, colour, 1, trect{0, 0, layer->width, layer->height}, true, {});
            break;
        case rb_animation:
            if (regback_hooks.draw_animation) regback_hooks.draw_animation(layer, x);
            break;
        case rb_text: {
            // The box is halved in brightness, then the text drawn over it.
            clip_and_draw_layer_rect(layer, bounds);
            if (regback_hooks.draw_text) {
                regback_hooks.draw_text(layer, x, y, text, colour);
            } else {
                draw_coloured_text(layer, x, y, text, colour, true);
            }
            break;
        }
        default: break;
    }
}

// --- the background register -------------------------------------------------------------

TRegBack::TRegBack() {
    items_.reserve(regback_max_items);
    pool_.reserve(regback_max_items);
    dirty_.reserve(regback_max_items);
    Clear();
}

TRegBack::~TRegBack() {
    Clear();
    items_.clear();
    pool_.clear();
    if (backup_) free_layer(backup_);
}

void TRegBack::SetLayer(tlayer* layer) {
    // With a null layer, saving, drawing and restoring do nothing until another is set; the backup
    // layer is kept for that one.
    target_ = layer;
    layer_rect_ = layer ? trect{0, 0, layer->width, layer->height} : trect{0, 0, 0, 0};
    if (!layer) return;
    if (!backup_) {
        backup_ = create_layer(layer->width, layer->height, "RegBack: backup layer");
        return;
    }
    // A layer of the same size can go on using the backup, and the items stay registered.
    if (backup_->width == layer->width && backup_->height == layer->height) return;
    free_layer(backup_);
    backup_ = create_layer(layer->width, layer->height, "RegBack: backup layer");
    // The new backup holds none of the old pixels, so rectangles taken for the former size must
    // not be restored from it.
    Clear();
}

void TRegBack::Clear() {
    // The rectangles are dropped without being copied back; if the items are to vanish from the
    // layer, RestoreBackground has to come first.
    dirty_.clear();
    for (auto& item : items_) FreeItem(std::move(item));
    items_.clear();
}

std::unique_ptr<TRegBackItem> TRegBack::NewItem() {
    if (pool_.empty()) return std::make_unique<TRegBackItem>();
    std::unique_ptr<TRegBackItem> item = std::move(pool_.back());
    pool_.pop_back();
    return item;
}

void TRegBack::FreeItem(std::unique_ptr<TRegBackItem> item) {
    if (!item) return;
    // A full pool lets the item go out of scope, which destroys it.
    if (static_cast<int32_t>(pool_.size()) >= regback_max_items) return;  // freed here
    pool_.push_back(std::move(item));
}

void TRegBack::AddItem(std::unique_ptr<TRegBackItem> item) {
    if (!item) return;
    // Ownership passes in either way: an item that is refused goes to the pool, and the caller
    // must not expect to find it registered.
    if (static_cast<int32_t>(items_.size()) >= regback_max_items || !rects_overlap(item->bounds, layer_rect_)) {
        FreeItem(std::move(item));
        return;
    }
    bool taken = false;
    switch (item->kind) {
        case rb_line:
            // A line is traced without drawing to register small rectangles along it, so a long
            // diagonal does not mark its whole box. If one is refused the line is not kept, but
            // rectangles accepted before that stay in the list.
            taken = trace_line(target_, item->x, item->y, item->x2, item->y2, item->colour, 1, layer_rect_, false,
                               [this](const trect& r) { return AddDirtyRect(r); });
            break;
        case rb_picture:
        case rb_backup_picture:
        case rb_half_transparent:
        case rb_z_picture:
        case rb_animation:
        case rb_text: taken = AddDirtyRect(item->bounds); break;
        default: break;
    }
    if (taken) {
        items_.push_back(std::move(item));
    } else {
        FreeItem(std::move(item));
    }
}

bool TRegBack::AddDirtyRect(const trect& rect) {
    if (!rects_overlap(rect, layer_rect_)) return false;
    trect r = rect;
    rect_clip_to(r, layer_rect_);
    for (trect& d : dirty_) {
        trect u;
        // The first rectangle that can be joined cheaply absorbs the new one. The grown rectangle
        // is not compared with the rest, so entries may overlap.
        if (rect_union_is_economical(r, d, u)) {
            d = u;
            return true;
        }
    }
    // False tells AddItem to give the item up, since pixels outside the list could not be
    // restored.
    if (static_cast<int32_t>(dirty_.size()) >= regback_max_items) return false;
    dirty_.push_back(r);
    return true;
}

void TRegBack::SaveBackground() {
    if (!target_ || !backup_) return;
    for (const trect& d : dirty_) {
        if (!rect_inside(d, layer_rect_)) continue;
        // This must run before DrawItems, or the backup would contain the items themselves.
        paste_layer2layer_rect_copy(d, target_, d, backup_.get());
        chlist_add(d);
    }
}

void TRegBack::DrawItems() {
    if (!target_) return;
    // Items are painted in the order they were added, so later ones lie on top.
    for (const auto& item : items_) item->Draw(target_);
}

void TRegBack::RestoreBackground() {
    if (!target_ || !backup_) return;
    for (const trect& d : dirty_) {
        if (!rect_inside(d, layer_rect_)) continue;
        // Overlapping rectangles do no harm, because their copies were all taken before anything
        // was drawn.
        paste_layer2layer_rect_copy(d, backup_.get(), d, target_);
        trect moved = d;
        // The pixels go back at d itself; only the rectangle reported to the change list follows
        // the scroll. With dx -8, a left edge of 100 is reported as 92.
        if (view_scroll_delta.scrolled) rect_offset(moved, view_scroll_delta.dx, view_scroll_delta.dy);
        chlist_add(moved);
    }
}

// --- the line tracer ---------------------------------------------------------------------

bool trace_line(tlayer* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t width,
                const trect& clip, bool draw, const std::function<bool(const trect&)>& callback) {
    bool result = true;
    trect piece = null_rect;
    auto plot = [&](int32_t px, int32_t py, bool size_test) {
        // Clipping comes before both modes, so pixels outside the clip are neither drawn nor
        // counted in a piece.
        if (!point_in_rect(px, py, clip)) return;
        if (draw) {
            layer_put_pixel(layer, px, py, colour);
            return;
        }
        rect_include_point(piece, px, py);
        if (size_test && !rect_is_null(piece) && rect_area(piece) > line_piece_area) {
            // An accepted piece is closed and the next pixel starts a new one. A refused piece
            // keeps growing and is offered again, but the result stays false.
            if (callback && callback(piece)) {
                piece = null_rect;
            } else {
                result = false;
            }
        }
    };
    auto plot_wide = [&](int32_t px, int32_t py) {
        // Any width above 1 plots a block of 2 x 2 pixels reaching one up and one left of the
        // point.
        if (width <= 1) {
            plot(px, py, true);
        } else {
            plot(px, py, true);
            plot(px - 1, py, true);
            plot(px - 1, py - 1, true);
            plot(px, py - 1, true);
        }
    };
    // The 64-bit differences hold even for end points at opposite ends of the int32_t range.
    const int64_t adx = std::llabs(int64_t(x2) - x1);
    const int64_t ady = std::llabs(int64_t(y2) - y1);
    const bool x_major = ady <= adx;
    // The ends are swapped so that the longer axis always counts upwards. A line therefore covers
    // the same pixels whichever end is given first.
    if ((x_major && x2 < x1) || (!x_major && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // The first point is plotted singly, without the size test; when both ends coincide it is the
    // whole line.
    plot(x1, y1, false);
    int32_t x = x1;
    int32_t y = y1;
    if (x_major) {
        const int64_t dx = int64_t(x2) - x1;
        const int64_t dy = int64_t(y2) - y1;
        const int32_t step = dy < 0 ? -1 : 1;
        const int64_t a = dy < 0 ? -dy : dy;
        // d decides when the shorter axis moves, using whole numbers only. From (0, 0) to (4, 2),
        // a is 2 and d starts at 0, giving (1, 0), (2, 1), (3, 1) and (4, 2).
        int64_t d = 2 * a - dx;
        while (x < x2) {
            ++x;
            if (d > 0) {
                y += step;
                d += 2 * (a - dx);
            } else {
                d += 2 * a;
            }
            plot_wide(x, y);
        }
    } else {
        const int64_t dx = int64_t(x2) - x1;
        const int64_t dy = int64_t(y2) - y1;
        const int32_t step = dx < 0 ? -1 : 1;
        const int64_t a = dx < 0 ? -dx : dx;
        // The same stepping with the axes exchanged, for lines steeper than 45 degrees.
        int64_t d = 2 * a - dy;
        while (y < y2) {
            ++y;
            if (d > 0) {
                x += step;
                d += 2 * (a - dy);
            } else {
                d += 2 * a;
            }
            plot_wide(x, y);
        }
    }
    // The remainder has not passed the area limit or was refused earlier, so it is offered here.
    // Without a callback a measuring run that touched the clip returns false.
    if (!draw && !rect_is_null(piece)) {
        if (!(callback && callback(piece))) result = false;
        piece = null_rect;
    }
    return result;
}

}  // namespace vnta
