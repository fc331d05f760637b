#pragma once
// Surfaces: `TSurf` wraps a surface made on first use, re-created when it is lost, optionally with
// a backup that receives a copy of what is drawn, and offers the blits, fills, frames and layer
// copies the toolkit and the screens draw with. `TSurfCache` shares the surfaces of image files.
//
// Here every surface is 16-bit memory of the display's format:
// - All surfaces live in system memory; the profile setting "DisableVidMem" is read by the display
//   set-up and changes nothing. There is no video memory, hence no 4096-row limit, and no surface
//   is ever busy, so nothing is retried.
// - A surface is lost only through mark_all_surfaces_lost() (the display calls it when presenting
//   reports the frame lost). The next activation on the main thread re-creates it: an image surface
//   is decoded from its file again, a drawn one copied back from its backup, one without backup is
//   black. The display's own surfaces (wrapping the window's back surface) are never re-created.
// - FillRect and StretchDraw clip their rectangles to the surfaces.
// - Until the display's screen size exists on its own, the primary and back cuts use the size of
//   the wrapped display surfaces.
//
// Colours are $RRGGBB (red in bits 16-23) unless an operation takes a 16-bit pixel.
// In the dedicated server no surface is ever made: activation fails, nothing is drawn and the cache
// gives nil.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/draw_errors.hpp"
#include "gfx/layer.hpp"
#include "gfx/ui_definitions.hpp"  // interface_style, which the font lookup reads

namespace vnta {

class TDXFont;
class TSurf;

enum class tsurface_role : uint8_t { plain, primary, back };

// The memory of a surface: width x height pixels, rows pitch bytes apart.
struct tmem_surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint16_t* bits = nullptr;
    std::unique_ptr<uint16_t[]> block;  // none when the memory belongs to the window
    bool has_key = false;               // source colour key
    uint16_t key = 0;
    bool lost = false;
    tsurface_role role = tsurface_role::plain;
};

// Result codes of the surface operations (0 is success).
inline constexpr int32_t dd_ok = 0;
inline constexpr int32_t dderr_generic = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t dderr_outofmemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t dderr_invalidrect = static_cast<int32_t>(0x88760096u);
inline constexpr int32_t dderr_surfacelost = static_cast<int32_t>(0x887601C2u);

// The capability bits every surface reports: off-screen plain, system memory.
inline constexpr uint32_t surface_caps = 0x840;
// Largest width or height create_system_surface makes.
inline constexpr int32_t surface_max_side = 16384;

// A system-memory surface of that size, black; colour_key (a pixel value) becomes its source key
// unless it is -1. Nil for a size outside 1..surface_max_side.
std::unique_ptr<tmem_surface> create_system_surface(int32_t width, int32_t height, int32_t colour_key = -1);
// pixels := the address of (x, y), pitch := the surface's pitch. Nil and 0 (result 0) for an empty
// rectangle; dderr_invalidrect when the rectangle leaves the surface, dderr_surfacelost for a lost one.
int32_t lock_surface_rect(tmem_surface* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint16_t*& pixels, int32_t& pitch);

// Set once the main window got its close or destroy message: every activation then fails.
extern std::atomic<bool> window_closing;
// Serialises the activation of surfaces between the main thread and the mouse thread.
extern std::recursive_mutex surface_mutex;
// "BlankSurf", made by init_surfaces.
extern TSurf* blank_surface;
// Surfaces made without an owner control (never destroyed, like the list of all surfaces).
extern std::vector<TSurf*>& global_surface_list;
// Registers (add true) or unregisters a surface with its owner control; installed by the toolkit.
extern std::function<void(TSurf& surface, void* owner, bool add)> surface_registration_hook;
// The display's back surface, the one the screen is composed in (screenshots are taken from it);
// registered by the display, nil without one.
extern TSurf* back_surface;

// Unit start: the calling thread becomes the main thread of the surfaces, the interface style 1,
// and the blank surface is made. close_surfaces frees the blank surface.
void init_surfaces();
void close_surfaces();
bool on_surface_main_thread();
// Marks the memory of every live surface (and the display's) lost.
void mark_all_surfaces_lost();

// The screen size the primary and back cuts use (the wrapped display surfaces' size; 0 without).
int32_t surface_screen_width();
int32_t surface_screen_height();

// Clips the source rectangle (sx, sy, w, h) to (0, 0, source width, source height), moving the
// destination point along, then the destination rectangle (x, y, w, h) to (0, 0, width, height),
// moving the source point along. False when nothing is left.
bool clip_blit_rects(int32_t& x, int32_t& y, int32_t& sx, int32_t& sy, int32_t& w, int32_t& h, int32_t source_width,
                     int32_t source_height, int32_t width, int32_t height);
// Mode 0: copy, keyed when the source has a key; mode 1: 50 % blend, key pixels skipped. A
// rectangle that leaves either surface is logged as "Pkresleni.Blt " and not drawn.
void blt_surface_rect(tmem_surface* destination, int32_t x, int32_t y, tmem_surface* source, int32_t sx, int32_t sy,
                      int32_t w, int32_t h, int32_t mode);

// Flags of TSurf::DrawLayer and TSurf::Draw.
enum : uint32_t {
    surface_key = 1,           // DrawLayer: pixels equal to the colour are not copied
    surface_depth_view = 2,    // DrawLayer: the z-plane through false_colour_table
    surface_blend_3_4 = 4,     // DrawLayer: the new pixel weighs three quarters
    surface_blend_half = 8,    // Draw and DrawLayer: 50 % blend
};

class TSurf {
public:
    // Create: colour key -1, the first interface font (default_ui_font); registered with the owner through
    // surface_registration_hook, or in global_surface_list without one.
    explicit TSurf(std::string name, void* owner = nullptr);
    ~TSurf();
    TSurf(const TSurf&) = delete;
    TSurf& operator=(const TSurf&) = delete;

    std::unique_ptr<tmem_surface> backup;
    void* owner = nullptr;  // the toolkit's control
    std::unique_ptr<tmem_surface> surface;
    std::string name;
    std::string image_file;
    std::unique_ptr<uint8_t[]> alpha;  // width * height, rows top-down; 32-bit images only
    int32_t width = 0;
    int32_t height = 0;
    int32_t colour_key = -1;
    uint16_t* pixels = nullptr;  // while locked
    int32_t pitch = 0;
    tlayer layer;  // over the locked surface, filled by LockLayer
    bool system_memory = false;
    TDXFont* font = nullptr;
    bool log_deactivation = false;

    void SetImage(std::string_view file);
    void SetSize(int32_t width, int32_t height, bool no_backup = false);
    bool Activate();
    void Deactivate();
    void SetColorKey(int32_t colour);

    bool Lock();
    void Unlock();
    bool CheckLocked();
    bool LockLayer();
    void PutPixel(int32_t x, int32_t y, uint16_t pixel);
    void FillRectSoft(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);

    void Draw(int32_t x, int32_t y, TSurf* source, int32_t sx, int32_t sy, int32_t w, int32_t h, uint32_t flags);
    void DrawLayer(int32_t x, int32_t y, const tlayer* source, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   uint32_t flags, int32_t colour);
    int32_t FillRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
    void FrameRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, int32_t colour);
    // Nearest neighbour: destination (dx, dy) of the rectangle shows source
    // (sx + dx * sw div w, sy + dy * sh div h); no key, no backup; the parts outside either surface
    // are left out.
    int32_t StretchDraw(int32_t x, int32_t y, int32_t w, int32_t h, TSurf* source, int32_t sx, int32_t sy, int32_t sw,
                        int32_t sh);

    // Text, gauges and lines (surface_text.hpp describes them; defined in surface_text.cpp).
    void TextOut(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, std::u16string_view text,
                 int32_t text_colour, int32_t shortcut_colour, int32_t back_colour);
    void DrawTextLine(int32_t x, int32_t y, int32_t right, int32_t bottom, uint32_t flags, std::u16string_view text,
                      int32_t text_colour, int32_t shortcut_colour, int32_t back_colour);
    void DrawGauge(int32_t x, int32_t y, int32_t w, int32_t h, double value);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pixel);

    void CreateSurface();
    // Fills from the image (the file given, else read again), else from the backup, else black.
    void FillContents(const std::string* file);
    bool RestoreIfLost();

    // Makes this the display's primary or back surface over memory of the window's; the size
    // becomes the screen size of the cuts. Clears a loss.
    void WrapDisplaySurface(uint16_t* bits, int32_t width, int32_t height, int32_t pitch, tsurface_role role);
};

struct TSurfCacheItem {
    std::unique_ptr<TSurf> surface;
    std::string image_file;
    int32_t colour_key = -1;
    int32_t count = 0;
};

class TSurfCache {
public:
    // The shared surface of exactly this file and key (count + 1); a new item names its surface
    // file + "/CacheImSurf", system memory.
    TSurf* Get(std::string_view file, int32_t colour_key);
    // Lowers the count of the surface's item; at 0 the item and surface are freed and the variable
    // becomes nil. A surface not in the cache is left alone.
    void Release(TSurf*& surface);
    TSurfCacheItem* Find(std::string_view file, int32_t colour_key);
    size_t size() const { return items_.size(); }

private:
    std::vector<std::unique_ptr<TSurfCacheItem>> items_;
};

}  // namespace vnta
