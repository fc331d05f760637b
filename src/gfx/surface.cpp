/*
 * Keeps 16-bit pictures in system memory and draws between them. A TSurf starts as a name plus a
 * file or a size; its pixels come into being at the first Activate, which creates the memory, sets
 * the key and fills it from the file, the backup or black. Draw, FillRect and StretchDraw activate
 * by themselves and need the surface unlocked, while PutPixel, FillRectSoft and DrawLayer write
 * through the pointer that Lock publishes. A lost surface is rebuilt by the next activation on the
 * main thread. On the server profile Activate refuses, so surfaces there carry sizes without
 * pixels.
 */
#include "gfx/surface.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/image_files.hpp"
#include "gfx/view_colour_tables.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "platform/threads.hpp"

namespace vnta {

// Once set, Activate returns false, so Lock, Draw, FillRect and StretchDraw stop drawing too.
std::atomic<bool> window_closing{false};
// Held through Activate and mark_all_surfaces_lost. Where registry_mutex is needed as well, this
// one is taken first; keep that order, or two threads can block each other.
std::recursive_mutex surface_mutex;
TSurf* blank_surface = nullptr;
// Holds the surfaces made without an owner; owned ones are reported to surface_registration_hook
// instead.
std::vector<TSurf*>& global_surface_list = *new std::vector<TSurf*>;
std::function<void(TSurf& surface, void* owner, bool add)> surface_registration_hook;
TSurf* back_surface = nullptr;

namespace {

// 0 until init_surfaces stores the calling thread.
std::atomic<uint32_t> main_thread_id{0};
// Size of the display surface last wrapped, used by blt_surface_rect to bound surfaces whose role
// is not plain.
std::atomic<int32_t> screen_width{0};
std::atomic<int32_t> screen_height{0};

// Every live surface, for mark_all_surfaces_lost.
std::mutex registry_mutex;
// The surface lists are never destroyed: a surface held by an object destroyed at the program's
// exit (a cache of the toolkit, say) must still find them.
std::vector<TSurf*>& all_surfaces() {
    static auto* list = new std::vector<TSurf*>;
    return *list;
}

bool is_server() { return program_profile() == ProgramProfile::server; }

// The pitch counts bytes, so the step is made on a byte pointer, with a 64-bit product that a
// large surface cannot overflow.
uint16_t* row_at(uint16_t* first, int32_t pitch, int32_t y) {
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(first) + int64_t(pitch) * y);
}

const uint16_t* row_at(const uint16_t* first, int32_t pitch, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(first) + int64_t(pitch) * y);
}

// The sums are 64-bit, so an x near the 32-bit limit cannot wrap round and pass. An empty
// rectangle counts as outside.
bool inside(const tmem_surface& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    return x >= 0 && y >= 0 && w > 0 && h > 0 && int64_t(x) + w <= s.width && int64_t(y) + h <= s.height;
}

std::string hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

void reset_layer(tlayer& l) {
    l.width = l.height = l.scroll_x = l.scroll_y = 0;
    l.is_float = false;
    l.pitch = 0;
    l.zbuffer_offset = 0;
    l.pixels = nullptr;
    l.clip = {};
    l.owns_base = false;
    l.base_block.reset();
    l.is_565 = true;
    l.size = 0;
    l.planes.reset();
}

// Copies one row of w pixels: the source when it differs from the key (or always without key).
void copy_row(uint16_t* d, const uint16_t* s, int32_t w, bool keyed, uint16_t key) {
    if (!keyed) {
        // memmove rather than memcpy, since DrawLayer can be handed a layer that views the very
        // surface being drawn on.
        std::memmove(d, s, size_t(w) * 2);
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    // Eight pixels at a time where the rows do not overlap: the key's places keep the old pixels
    // (a pixel by pixel copy of overlapping rows reads what it wrote, so those go one by one).
    const auto da = reinterpret_cast<uintptr_t>(d), sa = reinterpret_cast<uintptr_t>(s);
    const uintptr_t bytes = uintptr_t(w) * 2;
    if (da + bytes <= sa || sa + bytes <= da) {
        const __m128i k = _mm_set1_epi16(static_cast<int16_t>(key));
        for (; i + 8 <= w; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i transparent = _mm_cmpeq_epi16(v, k);
            // Two mask bits stand for each pixel: 0xFFFF means all eight equal the key and nothing
            // is stored, 0 means a plain store, and 0x0003 (the first pixel is the key) takes the
            // merge that keeps the old pixel there.
            const int mask = _mm_movemask_epi8(transparent);
            if (mask == 0xFFFF) continue;
            __m128i* out = reinterpret_cast<__m128i*>(d + i);
            if (mask != 0)
                _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(transparent, _mm_loadu_si128(out)),
                                                   _mm_andnot_si128(transparent, v)));
            else
                _mm_storeu_si128(out, v);
        }
    }
#endif
    // Finishes what the blocks left, 5 pixels of a row of 21, or does the whole row when it
    // overlaps or SSE2 is absent.
    for (; i < w; ++i)
        if (s[i] != key) d[i] = s[i];
}

}  // namespace

// Null when a side is below 1 or above surface_max_side. A colour_key of -1 means no key; other
// values are cut to 16 bits and taken as a ready pixel, without conversion from RGB.
std::unique_ptr<tmem_surface> create_system_surface(int32_t width, int32_t height, int32_t colour_key) {
    if (width < 1 || height < 1 || width > surface_max_side || height > surface_max_side) return nullptr;
    auto s = std::make_unique<tmem_surface>();
    s->width = width;
    s->height = height;
    s->pitch = width * 2;
    // The array form of make_unique zeroes the memory, so a new surface is black; FillContents
    // relies on this when an image is not decoded.
    s->block = std::make_unique<uint16_t[]>(size_t(width) * size_t(height));
    s->bits = s->block.get();
    if (colour_key != -1) {
        s->has_key = true;
        s->key = static_cast<uint16_t>(colour_key);
    }
    return s;
}

// The outputs are cleared first, so every failure leaves a null pointer. Nothing is held
// afterwards, hence there is no matching unlock; the pointer is good as long as the surface's
// memory.
int32_t lock_surface_rect(tmem_surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint16_t*& pixels, int32_t& pitch) {
    pixels = nullptr;
    pitch = 0;
    // An empty rectangle succeeds with null pixels, which is why callers test the pointer as well
    // as the result.
    if (width <= 0 || height <= 0) return dd_ok;
    if (!surface || !surface->bits) return dderr_generic;
    if (surface->lost) return dderr_surfacelost;
    if (!inside(*surface, x, y, width, height)) return dderr_invalidrect;
    pixels = row_at(surface->bits, surface->pitch, y) + x;
    pitch = surface->pitch;
    return dd_ok;
}

// Call it on the thread that is to count as the main one, for lost surfaces are recreated on that
// thread alone. A repeated call keeps the existing blank surface but takes the new thread.
void init_surfaces() {
    main_thread_id = platform::current_thread_id();
    interface_style = 1;
    if (!blank_surface) blank_surface = new TSurf("BlankSurf");
}

void close_surfaces() {
    delete blank_surface;
    blank_surface = nullptr;
}

bool on_surface_main_thread() {
    const uint32_t main = main_thread_id.load();
    // Before init_surfaces the stored id is 0, and the comparison is made with id 1 instead.
    return platform::current_thread_id() == (main ? main : 1u);
}

// Sets flags and frees nothing: lock_surface_rect refuses a marked surface until RestoreIfLost
// replaces it. Holding surface_mutex keeps the marking from falling into the middle of an
// activation on another thread.
void mark_all_surfaces_lost() {
    std::lock_guard<std::recursive_mutex> activation(surface_mutex);
    std::lock_guard<std::mutex> guard(registry_mutex);
    for (TSurf* s : all_surfaces())
        if (s->surface) s->surface->lost = true;
}

int32_t surface_screen_width() { return screen_width; }
int32_t surface_screen_height() { return screen_height; }

// Cuts both rectangles together so that source and destination pixels stay paired. With x = -5, sx
// = 0, w = 20, a source 16 wide and a destination 100 wide, w first becomes 16, then the left cut
// gives x = 0, sx = 5, w = 11. False means nothing is left to draw.
bool clip_blit_rects(int32_t& x, int32_t& y, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t source_width,
                     int32_t source_height, int32_t width, int32_t height) {
    // One axis at a time: the source span to its surface, then the destination span to its own.
    auto axis = [](int32_t& d, int32_t& s, int32_t& n, int32_t source_size, int32_t size) {
        // Worked in 64 bits because moving one position by the other's negative part can leave the
        // 32-bit range; the clamps below bring the results back.
        int64_t dd = d, ss = s, nn = n;
        if (ss < 0) {
            nn += ss;
            dd -= ss;
            ss = 0;
        }
        if (ss + nn > source_size) nn = source_size - ss;
        if (dd < 0) {
            nn += dd;
            ss -= dd;
            dd = 0;
        }
        if (dd + nn > size) nn = size - dd;
        if (nn < 0) nn = 0;
        d = static_cast<int32_t>(std::clamp<int64_t>(dd, INT32_MIN, INT32_MAX));
        s = static_cast<int32_t>(std::clamp<int64_t>(ss, INT32_MIN, INT32_MAX));
        n = static_cast<int32_t>(nn);
    };
    axis(x, sx, w, source_width, width);
    axis(y, sy, h, source_height, height);
    return w > 0 && h > 0;
}

// Mode 1 averages source and destination, other modes copy; both pass over key pixels. Plain
// surfaces are not cut at their right and bottom edges here: an overhanging rectangle is refused
// by lock_surface_rect and nothing is drawn, so callers clip with clip_blit_rects first.
void blt_surface_rect(tmem_surface* destination, int32_t x, int32_t y, tmem_surface* source, int32_t sx, int32_t sy,
                      int32_t w, int32_t h, int32_t mode) {
    if (!destination || !source) return;
    try {
        if (sx < 0) {
            w += sx;
            x -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            y -= sy;
            sy = 0;
        }
        if (source->role != tsurface_role::plain) {
            w = static_cast<int32_t>(std::min<int64_t>(w, int64_t(surface_screen_width()) - sx));
            h = static_cast<int32_t>(std::min<int64_t>(h, int64_t(surface_screen_height()) - sy));
        }
        if (w <= 0 || h <= 0) return;
        if (destination->role != tsurface_role::plain) {
            if (x < 0) {
                w += x;
                sx -= x;
                x = 0;
            }
            if (y < 0) {
                h += y;
                sy -= y;
                y = 0;
            }
            w = static_cast<int32_t>(std::min<int64_t>(w, int64_t(surface_screen_width()) - x));
            h = static_cast<int32_t>(std::min<int64_t>(h, int64_t(surface_screen_height()) - y));
            if (w <= 0 || h <= 0) return;
        }
        const bool keyed = source->has_key;
        const uint16_t key = source->key;
        uint16_t *d = nullptr, *s = nullptr;
        int32_t dp = 0, sp = 0;
        const int32_t rs = lock_surface_rect(source, sx, sy, w, h, s, sp);
        const int32_t rd = lock_surface_rect(destination, x, y, w, h, d, dp);
        if (rs != dd_ok || rd != dd_ok || !s || !d) {
            // A source error is reported ahead of a destination error, and a failed blend goes
            // unlogged.
            if (mode == 0) log_dx_result(rs != dd_ok ? rs : rd != dd_ok ? rd : dderr_generic, "Pkresleni.Blt ");
            return;
        }
        // Rows of the same surface may overlap: go through a row buffer, bottom-up when moving down.
        std::vector<uint16_t> buffer;
        const bool same = source == destination;
        if (same) buffer.resize(size_t(w));
        // Moving rows 0 to 9 down to 3 to 12 must start with row 9, since top-down the write to
        // row 3 would destroy it before it was read. The row buffer covers overlap within a row.
        const bool upward = same && y > sy;
        // Clears the lowest bit of each channel so that the shift cannot spill it into the
        // neighbouring channel. In 565, white over black gives 0xF7DE >> 1 = 0x7BEF, and white
        // over white gives 0xF7DE, one step below white.
        const uint16_t mask = display_565 ? 0xF7DE : 0x7BDE;
        for (int32_t k = 0; k < h; ++k) {
            const int32_t r = upward ? h - 1 - k : k;
            const uint16_t* srow = row_at(s, sp, r);
            if (same) {
                std::memcpy(buffer.data(), srow, size_t(w) * 2);
                srow = buffer.data();
            }
            uint16_t* drow = row_at(d, dp, r);
            if (mode == 1) {
                for (int32_t i = 0; i < w; ++i)
                    if (!keyed || srow[i] != key)
                        drow[i] = static_cast<uint16_t>(((srow[i] & mask) >> 1) + ((drow[i] & mask) >> 1));
            } else {
                copy_row(drow, srow, w, keyed, key);
            }
        }
    } catch (...) {
        // The blit is simply missing.
    }
}

// An owned surface goes to the hook and an unowned one to the global list; both enter the
// registry, where mark_all_surfaces_lost finds them.
TSurf::TSurf(std::string name_, void* owner_) : owner(owner_), name(std::move(name_)) {
    font = default_ui_font();
    if (owner) {
        if (surface_registration_hook) surface_registration_hook(*this, owner, true);
    } else {
        global_surface_list.push_back(this);
    }
    std::lock_guard<std::mutex> guard(registry_mutex);
    all_surfaces().push_back(this);
}

// Leaves the registry first, so mark_all_surfaces_lost can no longer reach a surface that is being
// taken down.
TSurf::~TSurf() {
    {
        std::lock_guard<std::mutex> guard(registry_mutex);
        auto& all = all_surfaces();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    if (owner) {
        if (surface_registration_hook) {
            try {
                surface_registration_hook(*this, owner, false);
            } catch (...) {  // a destructor must not throw
            }
        }
    } else {
        global_surface_list.erase(std::remove(global_surface_list.begin(), global_surface_list.end(), this),
                                  global_surface_list.end());
    }
    // The shared pointers must not outlive the surface they name.
    if (blank_surface == this) blank_surface = nullptr;
    if (back_surface == this) back_surface = nullptr;
}

// Reads nothing yet: the size stays 0 by 0 until CreateSurface takes it from the file's header.
void TSurf::SetImage(std::string_view file) {
    surface.reset();
    backup.reset();
    alpha.reset();
    log_deactivation = true;
    image_file = std::string(file);
    width = height = 0;
}

// Clearing image_file makes FillContents use the backup. Draw and DrawLayer write to that backup
// too, so a recreated surface gets their pictures back; with no_backup it comes back black. The
// server records the size alone.
void TSurf::SetSize(int32_t w, int32_t h, bool no_backup) {
    surface.reset();
    backup.reset();
    alpha.reset();
    log_deactivation = true;
    image_file.clear();
    width = w;
    height = h;
    if (!no_backup && !is_server()) backup = create_system_surface(w, h, -1);
}

// False on the server, while the window closes, or when a lost surface cannot be restored here; a
// surface that cannot be created throws instead.
bool TSurf::Activate() {
    if (is_server() || window_closing) return false;
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    // Recreating the surface would free the memory that pixels points into, so a locked surface is
    // refused.
    if (pixels) throw Exception("Surface " + name + " locked, cannot activate it");
    if (!surface) CreateSurface();
    const bool ok = RestoreIfLost();
    if (!ok)
        log_write(log_channel_dx,
                  "ThreadID:" + std::to_string(platform::current_thread_id()) + " - Unable to activate: " + name);
    return ok;
}

// The backup goes as well, so a surface made by SetSize is black at its next activation, while an
// image is decoded again from its file.
void TSurf::Deactivate() {
    if (log_deactivation) log_write(log_channel_dx, "Deactivating: " + name);
    if (surface && surface->role == tsurface_role::plain) surface.reset();  // the window keeps its memory
    backup.reset();
    alpha.reset();
}

// Without a surface this does nothing; CreateSurface applies the colour_key field later. That
// field is not changed here, so a key set by this call lasts until the surface is recreated.
void TSurf::SetColorKey(int32_t colour) {
    if (!surface) return;
    uint16_t key = rgb_to_pixel16(colour);
    // FillRect runs the same gamma step, so a fill and a key of one colour give the same pixel.
    // Negative colours skip it.
    if (colour >= 0) apply_software_gamma(key);
    surface->has_key = true;
    surface->key = key;
}

// The image header is read before the allocation because it supplies the size, and the loaded file
// is passed on to FillContents so that it is read once. A missing or refused image ends in the
// invalid dimensions exception. Display surfaces cannot be rebuilt here, as their memory belongs
// elsewhere.
void TSurf::CreateSurface() {
    if (surface && surface->role != tsurface_role::plain)
        raise_directdraw_error("Cannot (re)create/restore surface: " + name, dderr_surfacelost);
    std::optional<std::string> file;
    if (!image_file.empty()) {
        file = load_data_buffer2(image_path(image_file));
        ttga_info info;
        if (file && read_tga_info(*file, info)) {
            width = info.width;
            height = info.height;
        } else {
            file.reset();  // missing or refused: no size
            width = height = 0;
        }
    }
    surface.reset();
    alpha.reset();
    if (width <= 0 || height <= 0)
        throw Exception("Cannot create image(" + image_file + "). Invalid dimensions: " + std::to_string(width) + "x" +
                        std::to_string(height));
    surface = create_system_surface(width, height, -1);
    // A side above surface_max_side also arrives here as null and is reported as out of memory.
    if (!surface) raise_directdraw_error("Cannot (re)create/restore surface: " + name, dderr_outofmemory);
    log_write(log_channel_dx, "Created \"" + name + "\" ," + std::to_string(width) + "x" + std::to_string(height) +
                                  " created in SYSTEM memory (" + hex8(surface_caps) + ")");
    if (colour_key != -1) SetColorKey(colour_key);
    FillContents(file ? &*file : nullptr);
}

// The image comes first, then a backup of equal size, then black. A surface with an image name
// stops at the image, even if the file could not be decoded. A null file means it is loaded here.
void TSurf::FillContents(const std::string* file) {
    if (!surface) return;
    if (!image_file.empty()) {
        std::optional<std::string> own;
        if (!file) {
            own = load_data_buffer2(image_path(image_file));
            if (own) file = &*own;
        }
        uint16_t* bits = nullptr;
        int32_t p = 0;
        const int32_t r = lock_surface_rect(surface.get(), 0, 0, width, height, bits, p);
        if (r != dd_ok || !bits) raise_directdraw_error("Cannot lock IDDS in CreateIDDS", r != dd_ok ? r : dderr_generic);
        ttga_info info;
        // Only a file of the surface's own size is decoded; otherwise the surface stays black.
        if (file && read_tga_info(*file, info) && info.width == width && info.height == height) {
            // One byte per pixel, made for 32-bit files; for other depths the decoder receives a
            // null alpha pointer.
            if (info.depth == 32) alpha = std::make_unique<uint8_t[]>(size_t(width) * size_t(height));
            tga_to_color16(*file, bits, p, alpha.get());
        }
        return;
    }
    if (backup && backup->width == surface->width && backup->height == surface->height) {
        for (int32_t y = 0; y < surface->height; ++y)
            std::memcpy(row_at(surface->bits, surface->pitch, y), row_at(backup->bits, backup->pitch, y),
                        size_t(surface->width) * 2);
        return;
    }
    for (int32_t y = 0; y < surface->height; ++y)
        std::memset(row_at(surface->bits, surface->pitch, y), 0, size_t(surface->width) * 2);
}

// A plain surface on the main thread is replaced by a new one. On another thread, or for a display
// surface, it stays lost and Activate reports failure.
bool TSurf::RestoreIfLost() {
    if (!surface) return false;
    if (!surface->lost) return true;
    if (surface->role == tsurface_role::plain && on_surface_main_thread()) {
        log_write(log_channel_dx, "Lost: " + name);
        log_write(log_channel_dx, "Restore failed with " + hex8(1) + ", recreating " + name);
        CreateSurface();
        return true;
    }
    return false;
}

// The bits are borrowed: block stays empty, so dropping this surface does not free them. Null bits
// give a size of 0 by 0, and the stored screen size follows, which makes blits on display surfaces
// empty.
void TSurf::WrapDisplaySurface(uint16_t* bits, int32_t w, int32_t h, int32_t p, tsurface_role role) {
    surface = std::make_unique<tmem_surface>();
    surface->bits = bits;
    surface->width = bits ? w : 0;
    surface->height = bits ? h : 0;
    surface->pitch = p;
    surface->role = role;
    width = surface->width;
    height = surface->height;
    image_file.clear();
    screen_width = width;
    screen_height = height;
}

// Locks are not counted: a second Lock returns true at once, and a single Unlock ends them all.
bool TSurf::Lock() {
    if (is_server()) return pixels != nullptr;
    if (pixels) return true;
    if (!Activate()) return false;
    uint16_t* bits = nullptr;
    int32_t p = 0;
    // A display surface wrapped with null bits is empty, so the rectangle lock succeeds without
    // pixels; the pointer test turns that into failure.
    if (lock_surface_rect(surface.get(), 0, 0, width, height, bits, p) != dd_ok || !bits) return false;
    pixels = bits;
    pitch = p;
    return true;
}

void TSurf::Unlock() {
    if (!pixels) return;
    pixels = nullptr;
    // The layer view goes with the lock, so that nothing draws through it afterwards.
    reset_layer(layer);
}

bool TSurf::CheckLocked() {
    if (pixels) return true;
    if (!is_server()) log_write(log_channel_dx, name + " not locked " + std::string(26, '!'));
    return false;
}

// The layer is reset before locking, so a failure leaves an empty view rather than an old one. It
// borrows the pixels, with owns_base false, and lasts until Unlock.
bool TSurf::LockLayer() {
    reset_layer(layer);
    if (!Lock()) return false;
    layer.width = width;
    layer.height = height;
    layer.pitch = pitch;
    layer.pixels = pixels;
    layer.clip = trect{0, 0, width, height};
    layer.is_565 = display_565;
    return true;
}

void TSurf::PutPixel(int32_t x, int32_t y, uint16_t pixel) {
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return;
    // The pitch is halved to turn bytes into pixels.
    pixels[int64_t(y) * (pitch / 2) + x] = pixel;
}

void TSurf::FillRectSoft(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    if (!pixels || w <= 0 || h <= 0) return;
    const int32_t l = std::max(x, 0), t = std::max(y, 0);
    const int32_t r = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + w, width));
    const int32_t b = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + h, height));
    // No gamma step here, unlike FillRect, so the same colour can give another pixel.
    const uint16_t value = rgb_to_pixel16(colour);
    for (int32_t row = t; row < b; ++row) std::fill(row_at(pixels, pitch, row) + l, row_at(pixels, pitch, row) + r, value);
}

// The clip result can be ignored because blt_surface_rect returns on an empty rectangle. Of the
// flags, surface_blend_half alone matters here.
void TSurf::Draw(int32_t x, int32_t y, TSurf* source, int32_t sx, int32_t sy, int32_t w, int32_t h, uint32_t flags) {
    if (!source || !Activate() || !source->Activate()) return;
    clip_blit_rects(x, y, sx, sy, w, h, source->width, source->height, width, height);
    const int32_t mode = (flags & surface_blend_half) ? 1 : 0;
    blt_surface_rect(surface.get(), x, y, source->surface.get(), sx, sy, w, h, mode);
    // The backup takes the source unblended, whatever the flags.
    if (backup) blt_surface_rect(backup.get(), x, y, source->surface.get(), sx, sy, w, h, 0);
}

// The target must be locked and the source layer must have pixels. The depth view wins over half
// blending, that over three-quarter blending, and a copy comes last; the key is tested in the copy
// alone, so blends include key pixels.
void TSurf::DrawLayer(int32_t x, int32_t y, const tlayer* source, int32_t sx, int32_t sy, int32_t w, int32_t h,
                      uint32_t flags, int32_t colour) {
    if (!source || !CheckLocked()) return;
    if (width <= 0 || height <= 0 || !source->pixels) return;
    if (!clip_blit_rects(x, y, sx, sy, w, h, source->width, source->height, width, height)) return;
    const bool depth = flags & surface_depth_view;
    const bool keyed = flags & surface_key;
    const uint16_t key = rgb_to_pixel16(colour);
    // Without a z-plane the depth view reads the pixel plane (the z offset 0 points there).
    const uint16_t* plane = depth && source->zplane() ? source->zplane() : source->pixels;
    // At least the two low bits of each channel are cleared before the shift by 2, and in 565
    // green loses three. White over black gives 3 * 0x39C7 = 0xAD55, and white over white 0xE71C,
    // so no channel overflows into the next.
    const uint16_t q = display_565 ? 0xE71C : 0x739C;
    // In 565 this drops two green bits where blt_surface_rect drops one, so green can come out
    // slightly darker than through Draw.
    const uint16_t half = display_565 ? 0xF79E : 0x7BDE;
    const uint16_t* table = false_colour_table;
    auto rows = [&](uint16_t* first, int32_t first_pitch, bool blend) {
        for (int32_t r = 0; r < h; ++r) {
            const uint16_t* s = row_at(plane, source->pitch, sy + r) + sx;
            uint16_t* d = row_at(first, first_pitch, y + r) + x;
            if (depth) {
                // The word itself is the index, so the table must cover every 16-bit value the
                // plane holds. With no table the view is black.
                for (int32_t i = 0; i < w; ++i) d[i] = table ? table[s[i]] : 0;
            } else if (blend && (flags & surface_blend_half)) {
                for (int32_t i = 0; i < w; ++i)
                    d[i] = static_cast<uint16_t>(((d[i] & half) >> 1) + ((s[i] & half) >> 1));
            } else if (blend && (flags & surface_blend_3_4)) {
                for (int32_t i = 0; i < w; ++i)
                    d[i] = static_cast<uint16_t>(((d[i] & q) >> 2) + 3 * ((s[i] & q) >> 2));
            } else {
                copy_row(d, s, w, keyed, key);
            }
        }
    };
    rows(pixels, pitch, true);
    if (backup) {
        uint16_t* bits = nullptr;
        int32_t p = 0;
        // The rectangle was clipped to this surface's size, so a smaller backup could be written
        // past its end; it is left alone instead.
        if (lock_surface_rect(backup.get(), 0, 0, backup->width, backup->height, bits, p) == dd_ok && bits &&
            backup->width >= width && backup->height >= height)
            rows(bits, p, false);
    }
}

// Works on an unlocked surface and leaves the backup untouched. A negative width or height counts
// as 0, and a rectangle wholly outside still returns dd_ok.
int32_t TSurf::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour) {
    if (!Activate()) return dderr_generic;
    uint16_t value = rgb_to_pixel16(colour);
    apply_software_gamma(value);
    const int32_t l = std::max(x, 0), t = std::max(y, 0);
    const int32_t r = static_cast<int32_t>(std::min<int64_t>(int64_t(x) + std::max(w, 0), surface->width));
    const int32_t b = static_cast<int32_t>(std::min<int64_t>(int64_t(y) + std::max(h, 0), surface->height));
    for (int32_t row = t; row < b; ++row)
        if (l < r) std::fill(row_at(surface->bits, surface->pitch, row) + l, row_at(surface->bits, surface->pitch, row) + r, value);
    return dd_ok;
}

// Four strips inside the rectangle: for 100 by 50 at 0, 0 with thickness 2, the right one starts
// at x = 98 and the bottom one at y = 48. They overlap at the corners, harmlessly, as the colour
// is the same.
void TSurf::FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, int32_t colour) {
    FillRect(x, y, w, thickness, colour);
    FillRect(x, y, thickness, h, colour);
    FillRect(x + w - thickness, y, thickness, h, colour);
    FillRect(x, y + h - thickness, w, thickness, colour);
}

// Takes the nearest source pixel without smoothing, and ignores the key and the backup.
// Destination pixels whose source position falls outside the source keep their old value.
int32_t TSurf::StretchDraw(int32_t x, int32_t y, int32_t w, int32_t h, TSurf* source, int32_t sx, int32_t sy,
                           int32_t sw, int32_t sh) {
    if (!source || !Activate() || !source->Activate()) return dderr_generic;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return dderr_invalidrect;
    const tmem_surface& s = *source->surface;
    tmem_surface& d = *surface;
    // Snapshot the source when it is this surface, so that every pixel reads the unchanged picture.
    std::vector<uint16_t> copy;
    const uint16_t* src_bits = s.bits;
    int32_t src_pitch = s.pitch;
    if (&s == &d) {
        copy.resize(size_t(s.width) * size_t(s.height));
        for (int32_t r = 0; r < s.height; ++r)
            std::memcpy(copy.data() + size_t(r) * s.width, row_at(s.bits, s.pitch, r), size_t(s.width) * 2);
        src_bits = copy.data();
        src_pitch = s.width * 2;
    }
    // Starting at -y passes over the rows above the surface while dy still counts from the
    // rectangle's true top, so clipping does not change the scale.
    for (int64_t dy = std::max<int64_t>(0, -int64_t(y)); dy < h && int64_t(y) + dy < d.height; ++dy) {
        const int64_t from_y = int64_t(sy) + dy * sh / h;
        if (from_y < 0 || from_y >= s.height) continue;
        const uint16_t* srow = row_at(src_bits, src_pitch, static_cast<int32_t>(from_y));
        uint16_t* drow = row_at(d.bits, d.pitch, static_cast<int32_t>(y + dy));
        for (int64_t dx = std::max<int64_t>(0, -int64_t(x)); dx < w && int64_t(x) + dx < d.width; ++dx) {
            // Rounds down: stretching 4 pixels to 8, dx = 5 reads 5 * 4 / 8 = 2.
            const int64_t from_x = int64_t(sx) + dx * sw / w;
            if (from_x < 0 || from_x >= s.width) continue;
            drow[x + dx] = srow[from_x];
        }
    }
    return dd_ok;
}

// The key is part of the identity, so one file asked for with two keys gives two items.
TSurfCacheItem* TSurfCache::Find(std::string_view file, int32_t colour_key) {
    for (auto& item : items_)
        if (item->image_file == file && item->colour_key == colour_key) return item.get();
    return nullptr;
}

// The cache owns the surface, and each Get has to be paired with a Release. The picture is not
// loaded here but at the surface's first activation. Null on the server.
TSurf* TSurfCache::Get(std::string_view file, int32_t colour_key) {
    if (is_server()) return nullptr;
    TSurfCacheItem* item = Find(file, colour_key);
    if (!item) {
        auto made = std::make_unique<TSurfCacheItem>();
        made->surface = std::make_unique<TSurf>(std::string(file) + "/CacheImSurf");
        made->surface->system_memory = true;
        made->surface->SetImage(file);
        // Must be set before the first activation, when CreateSurface reads it.
        made->surface->colour_key = colour_key;
        made->image_file = std::string(file);
        made->colour_key = colour_key;
        item = made.get();
        items_.push_back(std::move(made));
    }
    ++item->count;
    return item->surface.get();
}

// After two Gets, the first Release lowers the count to 1 and leaves the caller's pointer set; the
// second destroys the surface and clears that pointer. Other copies of the pointer are not
// cleared. A surface the cache does not hold is ignored.
void TSurfCache::Release(TSurf*& surface) {
    if (is_server() || !surface) return;
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->surface.get() != surface) continue;
        if (--(*it)->count <= 0) {
            items_.erase(it);
            surface = nullptr;
        }
        // Leaving at once matters, since the erase has made the iterator invalid.
        return;
    }
}

}  // namespace vnta
