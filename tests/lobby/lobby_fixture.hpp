#pragma once
// The in-game multiplayer forms on the memory window with the demo data the build makes: its
// texts, fonts, colours and the American skin's templates and pictures, as the game shows them;
// the forms' classes registered as the game registers them. A game definition of sides, teams and
// players is written into MultiDef by the tests; the game strings the forms send are kept. The
// session's string channel is emptied before and after.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "gfx/ui_definitions.hpp"
#include "lobby/diplomacy.hpp"
#include "lobby/ingame_chat.hpp"
#include "lobby/net_statistics.hpp"
#include "net/session_client.hpp"
#include "platform/program_dir.hpp"
#include "screen/game_screen_commands.hpp"
#include "sim/game_strings.hpp"
#include "support/demo_data.hpp"
#include "support/golden_image.hpp"
#include "ui/toolkit_fixture.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"

namespace vnta::test {

// One side of a test game: its number, lobby team, players (indices) and names.
struct tside {
    int32_t side = 0;
    int32_t team = 0;
    std::vector<int32_t> players;
    std::string names;
    uint8_t flag = 1;
};

class LobbyFormsTest : public ToolkitTest {
protected:
    // The game's screen size.
    LobbyFormsTest() {
        window_width_ = 1024;
        window_height_ = 768;
    }
    void SetUp() override {
        ToolkitTest::SetUp();
        previous_dir_ = platform::program_dir();
        platform::set_program_dir(demo_data_folder());
        open_data_paks();
        load_texts_bin();
        load_ui_fonts();
        load_ui_colors();
        load_ui_skin_tables();
        init_toolkit();
        install_multiplayer_game_forms();
        MultiDef = tmultidef{};
        side_attitudes = {};
        allied_victory.fill(1);
        clear_strings();
        multiplayer = true;
        send_game_string_hook = [this](std::string_view text) { sent_.emplace_back(text); };
    }
    void TearDown() override {
        current_tooltip = nullptr;
        ToolkitTest::TearDown();  // the forms go with the desktop
        clear_multiplayer_game_forms();
        send_game_string_hook = nullptr;
        multiplayer = false;
        MultiDef = tmultidef{};
        your_side = 0;
        clear_strings();
        free_all_template_images();
        toolkit_surface_cache.reset();
        free_ui_fonts();
        free_data_files();
        ui_templates.clear();
        ui_components.clear();
        image_sizes.clear();
        colour_table.clear();
        layout_table.clear();
        platform::set_program_dir(previous_dir_);
    }

    // The game definition: the sides, the local player (its side becomes your_side) and the map.
    static void define_game(const std::vector<tside>& sides, int32_t own_player, std::string map = "TwoRivers\\Duel") {
        MultiDef = tmultidef{};
        MultiDef.MapName = std::move(map);
        int32_t players = 0;
        for (const tside& s : sides) {
            tmulticolour& c = MultiDef.Colors[size_t(s.side)];
            c.names = s.names;
            c.team = s.team;
            c.flag = s.flag;
            c.player_count = int32_t(s.players.size());
            for (size_t k = 0; k < s.players.size(); ++k) {
                c.players[k] = s.players[k];
                tmultiplayer& p = MultiDef.players[size_t(s.players[k])];
                p.colour = s.side;
                p.team = s.team;
                p.present = 1;
                p.name = "p" + std::to_string(s.players[k]);
                players = std::max(players, s.players[k] + 1);
            }
            if (s.team > 0) {
                auto& counts = MultiDef.SideCount[size_t(s.team)];
                ++counts[0];
                counts[size_t(8 + counts[0])] = s.side;
                MultiDef.map_team[size_t(s.team)] = uint8_t(s.team);
            }
        }
        MultiDef.player_count = players;
        MultiDef.own_player = own_player;
        your_side = uint8_t(MultiDef.players[size_t(own_player)].colour);
    }

    static void clear_strings() {
        std::lock_guard guard(multi.MessageLock);
        multi.strings.clear();
        multi.StringsAcked = 0;
    }
    static std::vector<std::string> strings() {
        std::lock_guard guard(multi.MessageLock);
        return multi.strings;
    }

    void render() {
        desktop->Invalidate();
        desktop->Render();
    }
    // The control's rectangle on the screen against its pinned CRC.
    ::testing::AssertionResult golden(const std::string& name, const TDXControl& c) {
        const platform::WindowSurface s = window_.back_surface();
        tgolden_image image{.pixels = s.row(c.ScreenTop()) + c.ScreenLeft(),
                            .width = c.Width,
                            .height = c.Height,
                            .pitch = s.pitch,
                            .is_565 = s.is_565};
        return matches_golden_image(VNTA_GOLDEN_DIR, name, image);
    }
    void click(int32_t x, int32_t y) {
        move_to(x, y);
        push({.kind = platform::InputEventKind::button_down, .x = x, .y = y, .button = 0});
        push({.kind = platform::InputEventKind::button_up, .x = x, .y = y, .button = 0});
        pump();
    }
    void click(const TDXControl& c) { click(c.ScreenLeft() + c.Width / 2, c.ScreenTop() + c.Height / 2); }
    // A key as the SDL window gives it: Enter, Backspace, Tab and Escape also as their characters.
    void key(uint16_t vk) {
        push({.kind = platform::InputEventKind::key_down, .vk = vk});
        if (vk == 13 || vk == 8 || vk == 9 || vk == 27)
            push({.kind = platform::InputEventKind::character, .ch = char16_t(vk)});
        push({.kind = platform::InputEventKind::key_up, .vk = vk});
        pump();
    }
    void type(std::u16string_view text) {
        for (char16_t c : text) push({.kind = platform::InputEventKind::character, .ch = c});
        pump();
    }

    std::vector<std::string> sent_;  // the game strings the forms queued
    std::filesystem::path previous_dir_;
};

}  // namespace vnta::test
