#pragma once
// The SDL2 window of the game: windowed at the requested size (with or without a frame), or the
// whole screen with the picture scaled to fit and letterboxed. The back surface is 5-6-5 memory;
// `present` widens it through a 65,536-entry table (with the gamma ramp) into a streaming
// XRGB8888 texture. Keys arrive as virtual keys, text input as UTF-16 characters; the clipboard
// hooks use SDL's clipboard while a window exists. The system cursor is hidden over the window.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vnta::backends {

class SdlWindow : public platform::Window {
public:
    SdlWindow();
    ~SdlWindow() override;

    bool open(const platform::DisplayRequest& request, std::string& error) override;
    void close() override;
    bool is_open() const override { return window_ != nullptr; }
    platform::WindowSurface back_surface() override;
    platform::PresentResult present() override;
    platform::PresentResult present(std::span<const platform::PresentRect> rects) override;
    void set_gamma_ramp(const uint16_t* ramp) override;
    bool has_gamma() const override { return true; }
    bool next_event(platform::InputEvent& event, uint32_t wait_ms) override;
    void wake() override;
    platform::KeyState key_state(uint16_t vk) const override;
    void mouse_position(int32_t& x, int32_t& y) const override;
    void position(int32_t& x, int32_t& y) const override;
    void move_to(int32_t x, int32_t y) override;
    void show_system_cursor(bool show) override;
    std::vector<platform::DisplayMode> display_modes() const override;
    int32_t refresh_rate() const override;
    bool is_active() const override { return input_.active; }

private:
    void release();
    bool create_texture(std::string& error);
    platform::PresentResult upload(std::span<const platform::PresentRect> rects, bool whole);
    void translate(const SDL_Event& e);
    uint16_t shift_state(uint16_t mods) const;

    // Starts SDL's video output once per window (the modes can be listed before the window opens).
    bool start_video(std::string& error) const;

    mutable bool video_ready_ = false;
    mutable std::atomic<uint32_t> wake_type_{0};  // our registered event type, 0 while SDL is not ready
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    platform::DisplayRequest request_;
    int32_t pitch_pixels_ = 0;
    std::vector<uint16_t> back_;
    std::vector<uint32_t> table_;
    bool lost_ = false;

    std::deque<platform::InputEvent> pending_;  // one SDL event may give two of ours
    platform::InputState input_;
    uint16_t buttons_ = 0;  // ss_left, ss_right, ss_middle as the events tell
};

class Sdl2Backend : public platform::WindowBackend {
public:
    std::unique_ptr<platform::Window> create_window() override;
};

// Installs the SDL2 backend. SDL starts only when a window opens, so a program that opens none
// needs no display.
// Whether the environment names a display to show the game on (DISPLAY, WAYLAND_DISPLAY, or a
// driver chosen by SDL_VIDEODRIVER); else the one line that says so and names --headless.
bool sdl_display_available(std::string& error);
void install_sdl2_backend();

}  // namespace vnta::backends
