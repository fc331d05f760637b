#pragma once
// The memory window: a window without a display, for the dedicated server, the tests and the
// game's "--headless" switch. The back surface lives in memory; `present` keeps the presented
// picture, and its CRC-32 (over the rows, two bytes a pixel, low byte first) is computed when it is
// asked for, so that a headless run spends its frames on the game. When the environment
// variable VNTA_DUMP_FRAMES names a folder, every presented frame is also written there as
// "frame_NNNNNN.png". Tests push events, set the display modes and make a presentation fail.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <array>
#include <vector>

#include "platform/window.hpp"

namespace vnta::backends {

struct MemoryWindowOptions {
    bool is_565 = true;     // the back surface's pixel format
    bool has_gamma = true;  // whether the window offers a gamma ramp
};

class MemoryWindow : public platform::Window {
public:
    explicit MemoryWindow(MemoryWindowOptions options = {});

    bool open(const platform::DisplayRequest& request, std::string& error) override;
    void close() override;
    bool is_open() const override { return open_; }
    platform::WindowSurface back_surface() override;
    platform::PresentResult present() override;
    platform::PresentResult present(std::span<const platform::PresentRect> rects) override;
    void set_gamma_ramp(const uint16_t* ramp) override;
    bool has_gamma() const override { return options_.has_gamma; }
    bool next_event(platform::InputEvent& event, uint32_t wait_ms) override;
    void wake() override;
    platform::KeyState key_state(uint16_t vk) const override;
    void mouse_position(int32_t& x, int32_t& y) const override;
    void position(int32_t& x, int32_t& y) const override;
    void move_to(int32_t x, int32_t y) override;
    void show_system_cursor(bool show) override { system_cursor_ = show; }
    std::vector<platform::DisplayMode> display_modes() const override;
    bool is_active() const override;

    // Test controls. push_event and set_display_modes may be called from any thread.
    void push_event(const platform::InputEvent& event);
    void set_display_modes(std::vector<platform::DisplayMode> modes);
    // The next present returns `result` (lost or failed) and shows nothing.
    void fail_next_present(platform::PresentResult result = platform::PresentResult::lost);

    // What was presented last (width × height pixels, no padding) and its CRC-32 (0 before the
    // first present since the window opened).
    const std::vector<uint16_t>& last_frame() const { return frame_; }
    uint32_t last_crc() const;
    uint32_t present_count() const { return presents_; }
    const platform::DisplayRequest& request() const { return request_; }
    const std::array<uint16_t, 768>& gamma_ramp() const { return ramp_; }
    bool system_cursor_shown() const { return system_cursor_; }

private:
    platform::PresentResult present_rects(std::span<const platform::PresentRect> rects, bool whole);
    void dump_frame();

    MemoryWindowOptions options_;
    platform::DisplayRequest request_;
    bool open_ = false;
    int32_t pitch_pixels_ = 0;  // the back surface's rows are padded, as a display's are
    std::vector<uint16_t> back_;
    std::vector<uint16_t> frame_;
    // The CRC of frame_, computed by last_crc once per presented picture.
    mutable uint32_t last_crc_ = 0;
    mutable bool crc_current_ = true;
    uint32_t presents_ = 0;
    platform::PresentResult next_failure_ = platform::PresentResult::ok;
    std::array<uint16_t, 768> ramp_{};
    std::filesystem::path dump_folder_;
    uint32_t dumped_ = 0;
    bool dump_failed_ = false;
    bool system_cursor_ = true;
    int32_t x_ = 0, y_ = 0;

    // Touched by the window's thread only, through input_.take().
    platform::InputState input_{.active = true};

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<platform::InputEvent> events_;
    bool woken_ = false;
    std::vector<platform::DisplayMode> modes_;
};

// The backend that makes memory windows; `install_headless_backend` installs it.
class HeadlessBackend : public platform::WindowBackend {
public:
    explicit HeadlessBackend(MemoryWindowOptions options = {}) : options_(options) {}
    std::unique_ptr<platform::Window> create_window() override;

private:
    MemoryWindowOptions options_;
};

void install_headless_backend(MemoryWindowOptions options = {});

// Writes 16-bit pixels as an 8-bit RGB PNG (each pixel widened as the display shows it). False
// with a reason on failure.
bool write_png16(const std::filesystem::path& file, const uint16_t* pixels, int32_t width,
                 int32_t height, bool is_565, std::string& error);

}  // namespace vnta::backends
