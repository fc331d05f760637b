#pragma once
// The in-game file menu "MenuFileForm": up to eight buttons stacked in a frame that grows with
// the number shown (load, save, save and quit, restart, quick restart, end the game, quit the
// program, back), rebuilt at every showing. The pressed button's command is the modal result,
// which the in-game screen carries out. Main thread only.
#include <array>
#include <cstdint>

#include "ui/form.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageFrame;

// The commands of the eight positions.
inline constexpr std::array<int32_t, 8> file_menu_commands = {590, 591, 594, 596, 595, 592, 593, 597};
// Whether a position's button shows: 1-5 outside a multiplayer game, 5 only with a restart copy.
bool file_menu_button_shown(size_t position, bool multiplayer_game, bool restart_copy);

class TMenuFile : public TDXForm {
public:
    TDXImageFrame* Frame = nullptr;  // "FileMenu:"
    std::array<TDXImageButton*, 8> Buttons{};
    int32_t RowHeight = 0;           // one middle row of the frame

    void Done() override;
    void Paint() override {}
    void FormShow() override;
    void KeyDown(uint16_t key, uint8_t shift) override;
    void Command(int32_t id) override { ModalResult = id; }

private:
    void free_controls();
};

// The in-game screen's menu: the form made by the in-game forms table shown modally, its result;
// 0 without the form.
int32_t show_file_menu();

}  // namespace vnta
