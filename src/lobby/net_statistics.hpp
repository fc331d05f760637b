#pragma once
// The network statistics window TMultiDebugForm "MultiDebugForm": a test of the multiplayer
// transport without playing. It shows every player's address and state, the host's address and
// the packet and byte counters of both socket threads, and its frame step takes the ticks as the
// game would (their game strings fetched, not executed) and sends generated test commands. A late
// start of the game room (the session already in its game) shows it in place of the game screen;
// it is made once on the desktop at (0, 0) with the screen's size, and the room is remembered so
// that Leave returns to it. Main thread only; what it shows of the session is copied under the
// session's locks.
#include <cstdint>
#include <string>

#include "ui/form.hpp"

namespace vnta {

class TDXGenericButton;

inline constexpr int32_t statistics_leave = 803;
inline constexpr int32_t statistics_cut_host = 930;
inline constexpr int32_t statistics_time_key = 120;  // F9 sends the time to all players
// The test commands: this text and the tick, doubled up to twice, at most the game string's size.
inline constexpr std::string_view statistics_test_text = "qwertyqwertyqw";

class TMultiDebugForm : public TDXForm {
public:
    TDXGenericButton* LeaveButton = nullptr;  // "Bt1"
    TDXGenericButton* CutButton = nullptr;    // "Bt2"
    TDXForm* Room = nullptr;                  // the form the window returns to
    int64_t Frames = 0;

    void Paint() override;
    void FrameTick() override;
    void FormCreate() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void Command(int32_t id) override;
};

// The memory line's text and the tick_count it was made at (made again at most once a second).
extern std::string statistics_memory_text;
extern uint32_t statistics_memory_time;

// The test command of a tick: the text and the tick in decimal, doubled `doublings` times, cut to
// the game string's 255 characters.
std::string statistics_test_command(int32_t tick, int32_t doublings);

// The late start: the window (made once on the desktop) shown in place of the active form, which
// it remembers.
void show_statistics_window();
// The window when there is one.
TMultiDebugForm* statistics_window();

void install_statistics_window();
void clear_statistics_window();

}  // namespace vnta
