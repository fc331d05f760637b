#pragma once
// The joining player's side of the game room, for the tests that play a multiplayer game in the
// game program itself against tools/vtnet. The start-up's /J switch sends command 802 to the
// create-and-join form; this form stands in for it (and for the room behind it): it joins the
// address the switch named, takes a side of lobby team 1 + own index % 2 once the host chose the
// map and says it is ready, as vtnet's players do, and when the host starts it sets up the sides
// as every peer does and starts the game, which the game screen then shows. Each frame of the
// game the test's observer runs (wrapped around the session's frame hook).
#include <cstdio>
#include <functional>
#include <string>

#include "base/thread_error_slots.hpp"
#include "net/game_start.hpp"
#include "net/map_description.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "net/side_setup.hpp"
#include "platform/clock.hpp"
#include "sim/game_strings.hpp"
#include "ui/control.hpp"
#include "ui/form.hpp"
#include "ui/program_control.hpp"
#include "world/multi_def.hpp"

namespace vnta::test {

class TestRoomForm : public TDXForm {
public:
    static inline std::string player_name = "guest";
    // Run once a frame while the game runs (after the session's own frame step).
    static inline std::function<void()> observer;
    // Why the room ended without a game; empty while all went well.
    static inline std::string failure;

    void Command(int32_t id) override {
        if (id != 802) return;
        multi.player_name = player_name;
        multi.StartClient();
        multi_client_active = true;
        multi.Join(join_address, true);
        if (!multi.Joined) return fail("the host did not take the join");
        if (!run_room()) return;
        std::printf("test room: the game starts\n");
        std::fflush(stdout);
    }

private:
    void fail(const std::string& why) {
        failure = why;
        std::printf("test room: %s\n", why.c_str());
        std::fflush(stdout);
        request_program_exit();
    }

    bool run_room() {
        const uint64_t start = net_clock_ms();
        bool sent_side = false, sent_ready = false;
        for (;;) {
            if (auto error = thread_error_texts.first_error()) {
                fail(*error);
                return false;
            }
            if (!multi.Joined) {
                fail("the connection to the host was lost in the room");
                return false;
            }
            if (net_clock_ms() - start > 60000) {
                fail("the game did not start within 60 s");
                return false;
            }
            const multi_state state = multi.GameState;
            if (state == multi_state::Load || state == multi_state::Game) break;
            multi.TakeDefinition();
            multi.shown_version = multi.PlayersVersion.load();
            const int32_t own = MultiDef.own_player;
            if (own >= 0 && MultiDef.player_count > own) {
                if (!sent_side && !MultiDef.MapName.empty()) {
                    sent_side = true;
                    multi.SendLobbyChange(3, 1 + own % 2, 255, 0, {});
                }
                if (sent_side && !sent_ready && MultiDef.players[size_t(own)].team != 0) {
                    sent_ready = true;
                    multi.SendLobbyChange(8, 1, 0, 0, {});
                }
            }
            platform::sleep_ms(50);
        }
        multi.TakeDefinition();
        tmapdescription desc;
        if (!load_map_description(desc, MultiDef.MapName, false, build_map_list(false), tsettingslayout{}, {}) ||
            !desc.error.empty()) {
            fail("no description of the map " + MultiDef.MapName);
            return false;
        }
        const tsideboxes boxes{MultiDef.settings[27] > 0, MultiDef.settings[28] > 0, MultiDef.settings[29] > 0};
        if (!build_sides(MultiDef, desc, boxes, MultiDef.own_player).ok) {
            fail("the sides cannot be set up");
            return false;
        }
        start_multiplayer_game(false, desc.game_type);
        const auto session_frame = multi_frame_hook;
        multi_frame_hook = [session_frame] {
            if (session_frame) session_frame();
            if (observer) observer();
        };
        return true;
    }
};

// The start-up's create-and-join form is the test room.
inline void install_test_room() {
    startup_hooks.create_join_form = []() -> TDXForm* {
        if (desktop)
            for (TDXControl* c : desktop->Children)
                if (auto* room = dynamic_cast<TestRoomForm*>(c)) return room;
        return TDXControl::Create<TestRoomForm>(desktop, 0, 0, 0, 0, u"TestRoom");
    };
}

}  // namespace vnta::test
