// Fuzzes the multiplayer map description parser and the side set-up. The input is a lobby table
// and then the description file:
//   byte 0: the player count (mod 13); byte 1: the local index; byte 2: the room's check boxes
//   (bits 0..2) and the league flag (bit 3); bytes 3..10: the team map of lobby teams 1..8 (raw,
//   as a host could send it); bytes 11..14: the session seed;
//   then per player 8 bytes: team, side, position, nation, colour (all raw signed bytes), the
//   ready, spectator and closed-side marks (bits of the sixth byte), two unused;
//   the rest: the description file image (UTF-16 after its byte-order mark).
// The parser raises only EMultiDescError or the tokenizer's vnta::Exception; build_sides never
// throws, never hangs, and when it succeeds every player is in exactly one side of a colour 1..8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/map_description.hpp"
#include "net/side_setup.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t head = 15;
    constexpr size_t per_player = 8;
    if (size < head) return 0;
    tmultidef def;
    def.player_count = data[0] % 13;
    const int32_t local = static_cast<int8_t>(data[1]);
    const tsideboxes boxes{(data[2] & 1) != 0, (data[2] & 2) != 0, (data[2] & 4) != 0};
    def.league = (data[2] & 8) ? 1 : 0;
    for (size_t t = 1; t <= 8; ++t) def.map_team[t] = data[2 + t];
    def.seed = static_cast<int64_t>(data[11] | (data[12] << 8) | (data[13] << 16) | (uint32_t{data[14]} << 24));
    size_t at = head;
    for (int32_t i = 0; i < def.player_count; ++i) {
        if (at + per_player > size) {
            def.player_count = i;
            break;
        }
        tmultiplayer& p = def.players[static_cast<size_t>(i)];
        p.name = "P" + std::to_string(i);
        p.team = static_cast<int8_t>(data[at]);
        p.side = static_cast<int8_t>(data[at + 1]);
        p.position = static_cast<int8_t>(data[at + 2]);
        p.nation = static_cast<int8_t>(data[at + 3]);
        p.colour = static_cast<int8_t>(data[at + 4]);
        p.ready = data[at + 5] & 1;
        p.spectator = (data[at + 5] >> 1) & 1;
        p.closed_side = (data[at + 5] >> 2) & 1;
        at += per_player;
    }
    const std::string_view file(reinterpret_cast<const char*>(data) + at, size - at);

    tmapdescription d;
    reset_map_description(d);
    int32_t sends = 0;
    try {
        parse_map_description(d, file, "fuzz.wri", {}, [&](int32_t index, int32_t) {
            check(index >= 0 && index < map_setting_count);
            ++sends;
        });
    } catch (const Exception&) {
        return 0;
    }
    check(d.team_count <= map_team_count + 1);
    check(d.position_count <= map_position_count);
    for (const tsettingentry& e : d.entries) {
        check(e.index >= 0 && e.index < map_setting_count);
        check(e.kind == settingkind::checkbox || (e.items.size() >= 1 && e.items.size() <= listbox_max_items));
    }

    const tsidesetup r = build_sides(def, d, boxes, local);
    if (r.ok) {
        int32_t players = 0;
        for (size_t c = 1; c <= 8; ++c) {
            const tmulticolour& s = def.Colors[c];
            check(s.player_count >= 0 && s.player_count <= multi_max_players);
            players += s.player_count;
            if (s.player_count > 0) check(s.position >= 0 && s.position <= map_position_count);
        }
        check(players == def.player_count);
        check(r.local_colour == -1 || (r.local_colour >= 1 && r.local_colour <= 8));
    }
    return 0;
}
