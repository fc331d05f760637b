/*
 * Tracks which screen rectangles changed, and by how much the picture scrolled, for two buffers
 * used in turn, all in the global chlist. chlist_add and chlist_set_scroll record into the current
 * buffer. chlist_prepare then merges its own and its carried rectangles into the output list,
 * which chlist_get hands out one by one until it returns false. chlist_next_frame switches buffers
 * and passes the finished frame's changes on as carried ones.
 */
#include "gfx/change_list.hpp"

#include <initializer_list>

namespace vnta {

tchlist_state chlist;

namespace {

// Converting before subtracting keeps large coordinates from overflowing integer arithmetic.
double signed_area(const trect& r) {
    return (double(r.right) - double(r.left)) * (double(r.bottom) - double(r.top));
}

// dx and dy keep their old values, so they mean something only while set is true.
void clear_scroll(tchlist_scroll& s) { s.set = false; }

// Merges r into the first entry that takes it economically, else appends it; a list that is
// full collapses to the screen rectangle.
void merge_or_append(tchlist_rects& list, const trect& r, bool clear_taken_on_merge) {
    // The first fit wins, not the best, and a grown entry is not compared with the others again.
    for (int32_t i = 0; i < list.count; ++i) {
        trect u;
        if (chlist_union_is_economical(list.items[i].rect, r, u)) {
            list.items[i].rect = u;
            // A grown entry covers new ground, so it has to be handed out again.
            if (clear_taken_on_merge) list.items[i].taken = false;
            return;
        }
    }
    if (list.count >= chlist_capacity) {
        list.items[0] = tchrect{false, chlist.screen};
        list.count = 1;
        return;
    }
    list.items[list.count] = tchrect{false, r};
    ++list.count;
}

}  // namespace

// Merging may waste about 5 percent of the union. Two rectangles of area 100 accept a union of 210
// (limit 199.5) but not 220 (limit 209). out is written even when the answer is false.
bool chlist_union_is_economical(const trect& a, const trect& b, trect& out) {
    rect_union(a, b, out);
    return signed_area(a) + signed_area(b) >= 0.95 * signed_area(out);
}

void init_chlist() {
    chlist.current = 0;
    // The reset leaves current, output and whole_screen alone, which is why they are set here
    // separately.
    chlist_reset(0, 0);
    chlist.output.count = 0;
    chlist.whole_screen = true;
}

void chlist_reset(int32_t width, int32_t height) {
    chlist.screen = trect{0, 0, width, height};
    for (tchlist_buffer& b : chlist.buffers) {
        b.frame.count = 0;
        b.carried.count = 0;
        clear_scroll(b.frame_scroll);
        clear_scroll(b.carried_scroll);
    }
}

void chlist_next_frame() {
    tchlist_buffer& old_buf = chlist.buffers[chlist.current];
    chlist.current = (chlist.current + 1) % 2;
    tchlist_buffer& new_buf = chlist.buffers[chlist.current];
    // This copy must come before the old buffer's scroll is cleared below. What the old buffer
    // itself had carried is dropped.
    new_buf.carried_scroll = old_buf.frame_scroll;
    clear_scroll(new_buf.frame_scroll);
    clear_scroll(old_buf.frame_scroll);
    clear_scroll(old_buf.carried_scroll);
    for (int32_t i = 0; i < old_buf.frame.count; ++i) {
        new_buf.carried.items[i] = tchrect{false, old_buf.frame.items[i].rect};
    }
    new_buf.carried.count = old_buf.frame.count;
    new_buf.frame.count = 0;
    old_buf.frame.count = 0;
    old_buf.carried.count = 0;
}

void chlist_set_scroll(int32_t dx, int32_t dy) {
    // A second call in the same frame replaces the first offset; it does not add to it.
    chlist.buffers[chlist.current].frame_scroll = tchlist_scroll{true, dx, dy};
}

void chlist_add(const trect& r) {
    const trect& s = chlist.screen;
    // Rectangles wholly outside are dropped; one that just touches an edge is kept, and nothing is
    // clipped.
    if (!(r.top <= s.bottom && r.left <= s.right && r.right >= s.left && r.bottom >= s.top)) return;
    merge_or_append(chlist.buffers[chlist.current].frame, r, false);
}

bool chlist_scroll_total(int32_t& dx, int32_t& dy) {
    const tchlist_buffer& b = chlist.buffers[chlist.current];
    dx = 0;
    dy = 0;
    for (const tchlist_scroll* s : {&b.frame_scroll, &b.carried_scroll}) {
        if (!s->set) continue;
        dx += s->dx;
        dy += s->dy;
    }
    // True even when two opposite scrolls add up to zero.
    return b.frame_scroll.set || b.carried_scroll.set;
}

bool chlist_scroll_this(int32_t& dx, int32_t& dy) {
    const tchlist_scroll& s = chlist.buffers[chlist.current].frame_scroll;
    dx = s.dx;
    dy = s.dy;
    return s.set;
}

void chlist_prepare() {
    chlist.output.count = 0;
    if (chlist.whole_screen) return;
    const tchlist_buffer& b = chlist.buffers[chlist.current];
    for (int32_t i = 0; i < b.frame.count; ++i) merge_or_append(chlist.output, b.frame.items[i].rect, true);
    for (int32_t i = 0; i < b.carried.count; ++i) {
        trect r = b.carried.items[i].rect;
        // Carried rectangles were recorded before this frame's scroll, so they move with it to
        // stay over the same picture content.
        if (b.frame_scroll.set) rect_offset(r, b.frame_scroll.dx, b.frame_scroll.dy);
        merge_or_append(chlist.output, r, true);
    }
}

bool chlist_get(trect& out) {
    if (chlist.whole_screen) {
        out = chlist.screen;
        // The whole-screen request is used up here; with the output emptied as well, the next call
        // returns false.
        chlist.whole_screen = false;
        chlist.output.count = 0;
        return true;
    }
    for (int32_t i = 0; i < chlist.output.count; ++i) {
        tchrect& e = chlist.output.items[i];
        if (e.taken) continue;
        e.taken = true;
        out = e.rect;
        return true;
    }
    chlist.output.count = 0;
    return false;
}

}  // namespace vnta
