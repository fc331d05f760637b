/*
 * Stands in for a screen window with plain memory: drawing goes into back_, and a presentation
 * copies it, whole or by rectangles, into frame_, which serves as the visible picture. From frame_
 * come a checksum, worked out only when asked for, and numbered PNG files if VNTA_DUMP_FRAMES
 * names a folder. Input is pushed into a queue guarded by a mutex, and next_event takes it out and
 * updates the key and mouse state. A present can be made to fail once on demand.
 */
#include "backends/headless/memory_window.hpp"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/pixel16.hpp"
#include "base/crc32.hpp"

namespace vnta::backends {

using platform::InputEvent;
using platform::InputEventKind;
using platform::PresentResult;

namespace {

// Bounds the memory: at 8192 x 8192 each of the two 16-bit buffers takes 128 MiB.
constexpr int32_t max_side = 8192;

// The three channels lie one after another, 256 entries each. The factor 257 spreads a byte over
// the full 16 bits: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
void straight_ramp(std::array<uint16_t, 768>& ramp) {
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i) ramp[channel * 256 + i] = static_cast<uint16_t>(i * 257);
}

}  // namespace

MemoryWindow::MemoryWindow(MemoryWindowOptions options)
    : options_(options),
      modes_{{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 32}} {
    straight_ramp(ramp_);
}

bool MemoryWindow::open(const platform::DisplayRequest& request, std::string& error) {
    if (request.width < 1 || request.height < 1 || request.width > max_side || request.height > max_side) {
        error = "Window size " + std::to_string(request.width) + " x " + std::to_string(request.height) +
                " is out of range";
        return false;
    }
    request_ = request;
    // Rounds up to a multiple of 8: 800 stays 800, 801 becomes 808. Rows of back_ can thus be
    // longer than the picture, while those of frame_ are not.
    pitch_pixels_ = (request.width + 7) & ~7;
    back_.assign(static_cast<size_t>(pitch_pixels_) * request.height, 0);
    frame_.assign(static_cast<size_t>(request.width) * request.height, 0);
    // Until the first presentation last_crc returns this 0, not the checksum of the black frame.
    last_crc_ = 0;
    crc_current_ = true;
    const char* dump = std::getenv("VNTA_DUMP_FRAMES");
    dump_folder_ = dump && *dump ? std::filesystem::path(dump) : std::filesystem::path();
    open_ = true;
    return true;
}

// last_crc must run before frame_ is cleared, because it may still have to read the pixels;
// afterwards it answers from the stored value.
void MemoryWindow::close() {
    last_crc();  // the CRC of the last picture outlives it
    open_ = false;
    back_.clear();
    frame_.clear();
}

platform::WindowSurface MemoryWindow::back_surface() {
    if (!open_) return {};
    // The pitch is given in bytes, two per pixel. The pointer holds only until the next open or
    // close.
    return {back_.data(), pitch_pixels_ * 2, request_.width, request_.height, options_.is_565};
}

PresentResult MemoryWindow::present() { return present_rects({}, true); }

PresentResult MemoryWindow::present(std::span<const platform::PresentRect> rects) {
    return present_rects(rects, false);
}

PresentResult MemoryWindow::present_rects(std::span<const platform::PresentRect> rects, bool whole) {
    if (!open_) return PresentResult::failed;
    // The ordered failure is used up by one call, which copies nothing and does not count as a
    // presentation. A closed window fails earlier and leaves the order standing.
    if (next_failure_ != PresentResult::ok) {
        const PresentResult result = next_failure_;
        next_failure_ = PresentResult::ok;
        return result;
    }
    const int32_t w = request_.width, h = request_.height;
    // Right and bottom are exclusive. In a 640 x 480 window the rectangle -10, 470, 50, 500 is cut
    // to 0, 470, 50, 480: ten rows of 100 bytes. One outside the window, or turned inside out,
    // copies nothing.
    auto copy = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, w);
        bottom = std::min(bottom, h);
        if (left >= right || top >= bottom) return;
        for (int32_t y = top; y < bottom; ++y)
            std::memcpy(&frame_[static_cast<size_t>(y) * w + left],
                        &back_[static_cast<size_t>(y) * pitch_pixels_ + left],
                        static_cast<size_t>(right - left) * 2);
    };
    // The flag keeps a full present apart from an empty list, which copies nothing but still
    // counts and is dumped.
    if (whole)
        copy(0, 0, w, h);
    else
        for (const platform::PresentRect& r : rects) copy(r.left, r.top, r.right, r.bottom);
    crc_current_ = false;
    ++presents_;
    if (!dump_folder_.empty()) dump_frame();
    return PresentResult::ok;
}

uint32_t MemoryWindow::last_crc() const {
    if (crc_current_) return last_crc_;
    const int32_t w = request_.width, h = request_.height;
    uint32_t crc = 0xFFFFFFFFu;
    std::vector<uint8_t> row(static_cast<size_t>(w) * 2);
    for (int32_t y = 0; y < h; ++y) {
        const uint16_t* src = &frame_[static_cast<size_t>(y) * w];
        for (int32_t x = 0; x < w; ++x) {
            // The low byte goes first whatever the machine's byte order, so 0xF81F is fed as 1F,
            // F8 and the checksum is the same everywhere.
            row[2 * x] = static_cast<uint8_t>(src[x]);
            row[2 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
        }
        crc = crc32_update(crc, row.data(), row.size());
    }
    last_crc_ = ~crc;
    crc_current_ = true;
    return last_crc_;
}

void MemoryWindow::dump_frame() {
    char name[32];
    // The number rises even when the write fails, so a lost picture leaves a gap in the names.
    std::snprintf(name, sizeof name, "frame_%06u.png", dumped_++);
    std::string error;
    if (!write_png16(dump_folder_ / name, frame_.data(), request_.width, request_.height, options_.is_565,
                     error) &&
        !dump_failed_) {
        dump_failed_ = true;  // said once; the presentation itself went well
        std::fprintf(stderr, "VNTA_DUMP_FRAMES: %s\n", error.c_str());
    }
}

// A given ramp must hold 768 values; null brings back the straight one.
void MemoryWindow::set_gamma_ramp(const uint16_t* ramp) {
    if (ramp)
        std::copy(ramp, ramp + 768, ramp_.begin());
    else
        straight_ramp(ramp_);
}

void MemoryWindow::push_event(const InputEvent& event) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    // Notified after the lock is released, so the waiting thread can take the mutex at once.
    arrived_.notify_all();
}

void MemoryWindow::wake() {
    {
        std::lock_guard lock(mutex_);
        // The flag stays set until next_event finds the queue empty, so a wake that comes before
        // the wait is not lost. Several wakes in a row merge into one.
        woken_ = true;
    }
    arrived_.notify_all();
}

// Events go before a wake: with one event queued and woken_ set, the first call returns the event
// and the second returns false and clears the flag. False therefore means either a wake or that
// the time ran out. A wait of 0 only looks.
bool MemoryWindow::next_event(InputEvent& event, uint32_t wait_ms) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return !events_.empty() || woken_; };
    if (wait_ms == platform::Window::wait_forever)
        arrived_.wait(lock, ready);
    else if (wait_ms > 0)
        arrived_.wait_for(lock, std::chrono::milliseconds(wait_ms), ready);
    if (events_.empty()) {
        woken_ = false;
        return false;
    }
    event = events_.front();
    events_.pop_front();
    lock.unlock();
    // The state changes when an event is handed out, not when it is pushed, so key_state and
    // mouse_position match the events the caller has seen.
    input_.take(event);
    return true;
}


platform::KeyState MemoryWindow::key_state(uint16_t vk) const { return input_.key(vk); }

void MemoryWindow::mouse_position(int32_t& x, int32_t& y) const {
    x = input_.mouse_x;
    y = input_.mouse_y;
}

void MemoryWindow::position(int32_t& x, int32_t& y) const {
    x = x_;
    y = y_;
}

void MemoryWindow::move_to(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
}

std::vector<platform::DisplayMode> MemoryWindow::display_modes() const {
    // The list can be replaced by set_display_modes from another thread, so the copy is made under
    // the lock.
    std::lock_guard lock(mutex_);
    return modes_;
}

void MemoryWindow::set_display_modes(std::vector<platform::DisplayMode> modes) {
    std::lock_guard lock(mutex_);
    modes_ = std::move(modes);
}

void MemoryWindow::fail_next_present(PresentResult result) { next_failure_ = result; }

bool MemoryWindow::is_active() const { return input_.active; }

std::unique_ptr<platform::Window> HeadlessBackend::create_window() {
    return std::make_unique<MemoryWindow>(options_);
}

void install_headless_backend(MemoryWindowOptions options) {
    platform::set_window_backend(std::make_shared<HeadlessBackend>(options));
}

namespace {

// The libpng part, free of objects with destructors: libpng reports errors by a long jump.
bool write_png_file(std::FILE* out, const uint16_t* pixels, int32_t width, int32_t height, bool is_565,
                    png_byte* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on an error in any call below, so this must stand before them. The
    // row buffer belongs to the caller because the jump would skip destructors in this function.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            // Unpacks to 0xRRGGBB, from which the bytes are written in the order red, green, blue.
            const uint32_t c = pixel16_to_rgb32(src[x], is_565);
            row[3 * x] = static_cast<png_byte>(c >> 16);
            row[3 * x + 1] = static_cast<png_byte>(c >> 8);
            row[3 * x + 2] = static_cast<png_byte>(c);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png16(const std::filesystem::path& file, const uint16_t* pixels, int32_t width, int32_t height,
                 bool is_565, std::string& error) {
    if (width < 1 || height < 1) {
        error = "empty picture";
        return false;
    }
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    bool written = write_png_file(out, pixels, width, height, is_565, row.data());
    // Closing flushes the last data, so a full disk may show only here. The file is closed after a
    // failed write too, and what was written of it stays on disk.
    if (std::fclose(out) != 0) written = false;
    if (!written) error = "cannot write the PNG file " + file.string();
    return written;
}

}  // namespace vnta::backends
