#pragma once
// The change list: rectangles of the finished map-view picture, in view pixels, that changed
// and are copied to the display. With page flipping the surface drawn into still shows the
// picture of two frames ago, so each frame copies its own changes and those of the frame before
// (moved by this frame's scroll). Fixed global tables of 500 entries, no allocation; main
// thread only.
//
// When a frame list or the output list would need a 501st entry, it collapses to the one screen
// rectangle: that frame copies the whole screen. The lists are never written past 500 entries.
#include "gfx/rect.hpp"

#include <cstdint>

namespace vnta {

inline constexpr int32_t chlist_capacity = 500;

struct tchrect {
    bool taken = false;
    trect rect;
};

struct tchlist_scroll {
    bool set = false;
    int32_t dx = 0;
    int32_t dy = 0;
};

struct tchlist_rects {
    tchrect items[chlist_capacity];
    int32_t count = 0;
};

struct tchlist_buffer {
    tchlist_rects frame;    // the rectangles added in the frame that owns the buffer
    tchlist_rects carried;  // a copy of the frame list of the frame before
    tchlist_scroll frame_scroll;
    tchlist_scroll carried_scroll;
};

struct tchlist_state {
    tchlist_buffer buffers[2];
    int32_t current = 0;
    tchlist_rects output;
    trect screen{0, 0, 0, 0};
    bool whole_screen = true;  // from start-up until the first rectangle is taken
};

extern tchlist_state chlist;

// Unit start: buffer 0, chlist_reset(0, 0), the whole-screen flag set, the output list empty.
void init_chlist();

// Sets the screen rectangle and empties the frame and carried lists and scroll records of both
// buffers; the current buffer, the output list and the whole-screen flag stay.
void chlist_reset(int32_t width, int32_t height);
// Switches to the other buffer, which carries the frame list and scroll of the frame before.
void chlist_next_frame();
void chlist_set_scroll(int32_t dx, int32_t dy);
// Records a changed rectangle; ignored when it does not touch the screen (edges included).
void chlist_add(const trect& r);
bool chlist_scroll_total(int32_t& dx, int32_t& dy);
bool chlist_scroll_this(int32_t& dx, int32_t& dy);
// Fills the output list: this frame's rectangles, then the carried ones moved by this frame's
// scroll.
void chlist_prepare();
// The next rectangle to copy: the whole screen once after start-up, then the untaken output
// entries; false (and the output emptied) when all are taken.
bool chlist_get(trect& out);

// The change list's merging rule: signed areas, area(a) + area(b) >= 0.95 * area(union).
bool chlist_union_is_economical(const trect& a, const trect& b, trect& out);

}  // namespace vnta
