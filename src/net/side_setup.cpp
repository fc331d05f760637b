/*
 * Turns the players' lobby choices, the map description and the room's option boxes into the final
 * sides of a game. build_sides creates one setup object, whose run first copies and range-checks
 * the choices, then fills the team panels for display, and only after that checks limits and draws
 * what was left open. Choices shared by several players are merged into one wside entry. Colours
 * are drawn first, then map teams, positions and nations, all from one seeded random stream, so
 * the order of the draws is part of the result. The first step that fails leaves its message in
 * out.error and ends the run, with the panels already filled and the colour and side tables still
 * in their reset state.
 */
#include "net/side_setup.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

constexpr int lobby_stream = 22;
// Bounds the repeated draws for a map team or a position, so that an unlucky run of misses ends as
// a failed attempt instead of looping on.
constexpr int32_t draw_limit = 1000;

// One side of the coming game: a (team, side) pair of the lobby and its players.
struct wside {
    int32_t team = 0;
    int32_t side = 0;
    // For nation, position and colour, 0 means still open; a playing side has all three filled in
    // before the results are written.
    int32_t nation = 0;
    int32_t position = 0;
    int32_t colour = 0;
    int32_t extra = 0;
    bool spectator = false;  // its first player spectates
    std::string names;
    // Indexes into setup::players, in ascending order. The front one is the player whose choices
    // the side carries and whose name appears in error texts.
    std::vector<int32_t> players;
};

std::u16string number(int32_t n) { return platform::utf8_to_utf16(std::to_string(n)); }

// A language text with its values; a text whose placeholders do not fit its values (a mod's
// override) is shown unformatted rather than ending the room.
std::u16string text(int32_t n, std::initializer_list<LangFormatArg> args = {}) {
    try {
        return format_lang_text(n, args);
    } catch (const Exception&) {
        return get_lang_text(n);
    }
}

// Nations 1 to 3 map to texts 810 to 812; 0, the open choice, shows as "?".
std::u16string nation_text(int32_t nation) {
    return nation >= 1 && nation <= 3 ? get_lang_text(809 + nation) : std::u16string(u"?");
}

// Working state of a single run. It keeps references to the caller's objects, so they must outlive
// it, and its sides and counters only accumulate, so each run needs a fresh object.
struct setup {
    setup(tmultidef& d, const tmapdescription& m, const tsideboxes& b, int32_t l)
        : def(d), desc(m), boxes(b), local(l) {}

    tmultidef& def;
    const tmapdescription& desc;
    const tsideboxes& boxes;
    int32_t local;
    int32_t count = 0;
    std::array<tmultiplayer, multi_max_players> players;  // the choices as this run reads them
    // Map team chosen for each lobby team, indexed 1 to 8; 0 means none chosen yet.
    std::array<int32_t, 9> team_map{};
    tsidesetup out;

    std::u16string position_name(int32_t p) const {
        if (p < 1 || p > map_position_count || desc.Positions[static_cast<size_t>(p)].name.empty()) return u"?";
        return desc.Positions[static_cast<size_t>(p)].name;
    }
    // Lobby team 0 and a lobby team without a map team both fall back to desc.Teams[0], the entry
    // for the game as a whole. The team map is a parameter so that a drawing attempt can pass its
    // own trial version instead of team_map.
    const tmapteam& map_team_of(const wside& w, const std::array<int32_t, 9>& tm) const {
        return desc.Teams[static_cast<size_t>(w.team > 0 ? tm[static_cast<size_t>(w.team)] : 0)];
    }
    std::u16string player_name(int32_t i) const {
        return platform::utf8_to_utf16(players[static_cast<size_t>(i)].name);
    }

    // Values from the session are range-checked here: what a guest claims never indexes a table.
    void take_players() {
        // Later loops over players rely on this clamp to stay inside the array.
        count = std::clamp(def.player_count, 0, multi_max_players);
        // This clears the choices in the caller's def as well, not just in team_map, so the caller
        // sees them gone after the run.
        if (boxes.random_positions)
            for (size_t t = 1; t <= 8; ++t) def.map_team[t] = 0;
        for (size_t t = 1; t <= 8; ++t) {
            const int32_t m = def.map_team[t];
            team_map[t] = m >= 0 && m <= map_team_count ? m : 0;
        }
        for (int32_t i = 0; i < count; ++i) {
            tmultiplayer p = def.players[static_cast<size_t>(i)];
            // An out-of-range value becomes 0 and the player stays in the game. For team and side,
            // 0 is a real group: a player claiming team 3, side -1 lands in side 0 of team 3,
            // together with the players already there.
            if (p.team < 0 || p.team > 8) p.team = 0;
            if (p.side < 0 || p.side >= multi_max_players) p.side = 0;
            // Random colours discard the player's choice here, and colours() then treats the side
            // like one that never chose.
            if (p.colour < 1 || p.colour > 8 || boxes.random_colours) p.colour = 0;
            if (p.position < 1 || p.position > map_position_count) p.position = 0;
            // Only maps without teams lose the chosen position; on a map with teams, random
            // positions act through the map teams cleared above.
            if (desc.team_count == 0 && boxes.random_positions) p.position = 0;
            if (p.nation < 0 || p.nation > 3 || desc.random_nations) p.nation = 0;
            players[static_cast<size_t>(i)] = p;
        }
    }

    // Runs before the checks, so a failed run does not leave the previous run's sides in these
    // tables. Entry 0 of a SideCount row is its counter and therefore starts at 0, while the other
    // entries use -1 for unused.
    void reset_outputs() {
        for (tmulticolour& c : def.Colors) {
            c.team = c.nation = c.position = c.extra = -1;
            c.player_count = 0;
            c.flag = 1;
            c.players.fill(-1);
        }
        for (auto& s : def.SideCount) {
            s.fill(-1);
            s[0] = 0;
        }
    }

    // Filled by players_panel and read by limits, so the panels must be built first.
    int32_t teams_with_players = 0;

    // Builds one panel for the players without a team and one for each lobby team whose number has
    // a named map team. Rows are found by trying each side number and collecting its members, so
    // they come out in side order, whatever the players' order.
    void players_panel() {
        int32_t rows_shown = 0;
        // Null when the local index is not one of the players; then no row counts as own and no
        // row button is shown.
        const tmultiplayer* me = local >= 0 && local < count ? &players[static_cast<size_t>(local)] : nullptr;
        for (int32_t t = 0; t <= map_team_count; ++t) {
            if (t > 0 && desc.Teams[static_cast<size_t>(t)].name.empty()) continue;
            tteampanel panel;
            panel.team = t;
            if (t > 0) {
                const bool mine = me && me->team == t;
                panel.join_caption = get_lang_text(mine ? 825 : 824);
                // The team is carried as an offset: 100003 joins team 3, while the plain 100000 of
                // a player already in the team stands for team 0, which is leaving it.
                panel.join_command = mine ? 100000 : 100000 + t;
                panel.add_computer_shown = desc.addcomp_button && local == 0 && !def.league;
                panel.label = get_lang_text(830) + u" " + number(t);
                for (int32_t d = 0; d <= map_team_count; ++d)
                    if (!desc.Teams[static_cast<size_t>(d)].name.empty())
                        panel.map_team_items.emplace_back(desc.Teams[static_cast<size_t>(d)].name, d);
                panel.map_team = team_map[static_cast<size_t>(t)];
                panel.map_team_shown = !boxes.random_positions;
            }
            bool counted = false;
            for (int32_t s = 0; s < multi_max_players; ++s) {
                tsiderow row;
                std::vector<int32_t> members;
                for (int32_t i = 0; i < count; ++i)
                    if (players[static_cast<size_t>(i)].team == t && players[static_cast<size_t>(i)].side == s)
                        members.push_back(i);
                if (members.empty()) continue;
                fill_row(row, t, s, members, me);
                // Only a member of the lobby team may change its map team.
                if (row.own && t > 0) panel.map_team_enabled = true;
                // A team counts once, at its first row not led by a spectator; a team made up of
                // spectators adds nothing to the team limits.
                if (t > 0 && !counted && !players[static_cast<size_t>(row.first_player)].spectator) {
                    counted = true;
                    ++teams_with_players;
                }
                panel.rows.push_back(std::move(row));
                ++rows_shown;
            }
            // The label compares rows with the map team's maximum, such as "2/4". A maximum of 0
            // or -1 gives no useful figure, so the number of positions is used instead.
            if (t > 0) {
                const int32_t mt = team_map[static_cast<size_t>(t)];
                const tmapteam& mteam = desc.Teams[static_cast<size_t>(mt)];
                const int32_t n = static_cast<int32_t>(panel.rows.size());
                if ((mt != 0 || def.league) && mteam.maximum > 0)
                    panel.count_label = number(n) + u"/" + number(mteam.maximum);
                else if (mteam.position_count > 0)
                    panel.count_label = number(n) + u"/" + number(mteam.position_count);
            }
            out.teams.push_back(std::move(panel));
        }
        const int32_t places = def.league ? (desc.total_players < 1 ? desc.Teams[0].maximum : desc.total_players)
                                          : desc.position_count;
        out.counter = number(rows_shown) + u"/" + number(places);
    }

    // Needs at least one member, since the first one speaks for the whole side: its colour,
    // position, nation and spectator state are what the row shows.
    void fill_row(tsiderow& row, int32_t t, int32_t s, const std::vector<int32_t>& members, const tmultiplayer* me) {
        row.team = t;
        row.side = s;
        row.first_player = members.front();
        const tmultiplayer& first = players[static_cast<size_t>(row.first_player)];
        bool all_ready = true;
        bool host_in = false;
        for (int32_t i : members) {
            if (!row.names.empty()) row.names += ' ';
            row.names += players[static_cast<size_t>(i)].name;
            if (i == local) row.own = true;
            if (i == 0) host_in = true;
            if (!players[static_cast<size_t>(i)].ready) all_ready = false;
        }
        const bool several = members.size() > 1;
        // Colour.
        row.colour = first.colour;
        // Choice lists are filled only for the local player's own row; other rows need just their
        // captions.
        if (row.own) {
            row.colour_items.emplace_back(u"?", 0);
            for (int32_t c = 1; c <= 8; ++c) row.colour_items.emplace_back(number(c), c);
        }
        row.colour_caption = first.colour > 0 ? number(first.colour) : std::u16string(u"?");
        row.colour_editable = row.own && !first.spectator;
        row.colour_shown = !boxes.random_colours && !first.spectator;
        // Position.
        if (row.own) {
            row.position_items.emplace_back(u"?", 0);
            const int32_t mt = team_map[static_cast<size_t>(t)];
            // Without map teams, or while none is chosen, the positions allowed by the general
            // entry 0 are offered.
            const tmapteam& allowed = desc.Teams[static_cast<size_t>(desc.team_count > 0 && mt != 0 ? mt : 0)];
            for (int32_t p = 1; p <= map_position_count; ++p)
                if (allowed.positions[static_cast<size_t>(p)]) row.position_items.emplace_back(position_name(p), p);
        }
        row.position_caption = position_name(first.position);
        row.position_editable = row.own;
        // Nation.
        if (row.own) {
            row.nation_items.emplace_back(u"?", 0);
            const tmapposition* at =
                first.position > 0 ? &desc.Positions[static_cast<size_t>(first.position)] : nullptr;
            // Until a position is chosen all three nations are offered; afterwards only those the
            // position allows.
            for (int32_t n = 1; n <= 3; ++n)
                if (!at || at->nations[static_cast<size_t>(n)]) row.nation_items.emplace_back(nation_text(n), n);
            // Spectating is offered in the nation list as value 4, just past the real nations 1 to
            // 3.
            if (desc.can_spectate) row.nation_items.emplace_back(get_lang_text(1113), 4);
        }
        row.nation_caption = first.spectator ? get_lang_text(1113) : nation_text(first.nation);
        row.nation_editable = row.own;
        row.nation_shown = !desc.random_nations;
        // The row button: leave a shared side, or join this one.
        row.button_caption = get_lang_text(row.own ? 844 : 841);
        // Leaving a shared side uses the team command, and joining one encodes team and side
        // together: team 2, side 5 gives 200205. The encoding stays unique as long as side numbers
        // are below 100.
        row.button_command = row.own && several ? 100000 + t : 200000 + 100 * t + s;
        row.button_shown = boxes.shared_sides && !def.league && me && !me->spectator && !first.spectator &&
                           ((row.own && several) || (!row.own && !first.closed_side));
        row.closed_checked = first.closed_side != 0;
        row.closed_enabled = local == row.first_player;
        row.closed_shown = !first.spectator;
        // A side containing player 0, the host, shows icon 1 whether or not its members are ready.
        row.status_icon = host_in ? 1 : all_ready ? 2 : 3;
    }

    std::vector<wside> sides;

    // Returns false so that a check can report its problem and stop in one statement.
    bool fail(std::u16string message) {
        out.error = std::move(message);
        out.ok = false;
        return false;
    }

    // Groups the players into sides by (team, side), in order of each side's first player. That
    // player's choices become the side's; later members add only their name and index.
    bool working_list() {
        int32_t playing = 0;
        for (int32_t i = 0; i < count; ++i) {
            const tmultiplayer& p = players[static_cast<size_t>(i)];
            const int32_t m = p.team > 0 ? team_map[static_cast<size_t>(p.team)] : 0;
            // Two lobby teams may not claim the same map team. Comparing with the sides listed so
            // far is enough, since each conflicting pair meets when the later team's player
            // arrives.
            if (m != 0)
                for (const wside& w : sides)
                    if (w.team != p.team && w.team > 0 && team_map[static_cast<size_t>(w.team)] == m)
                        return fail(get_lang_text(870));
            auto it = std::find_if(sides.begin(), sides.end(),
                                   [&](const wside& w) { return w.team == p.team && w.side == p.side; });
            if (it == sides.end()) {
                // A spectator's side takes no start position, so it is never refused for want of one.
                if (!p.spectator) {
                    if (playing >= desc.position_count) return fail(get_lang_text(882));
                    ++playing;
                }
                wside w;
                w.team = p.team;
                w.side = p.side;
                w.nation = p.nation;
                w.position = p.position;
                w.colour = p.colour;
                w.extra = p.extra;
                w.spectator = p.spectator != 0;
                sides.push_back(std::move(w));
                // push_back may move the vector's storage, so the iterator has to be taken again
                // before it is used below.
                it = sides.end() - 1;
            }
            if (!it->names.empty()) it->names += ' ';
            it->names += p.name;
            it->players.push_back(i);
        }
        return true;
    }

    // A negative team counts the playing sides of the whole game.
    int32_t playing_sides(int32_t team) const {
        int32_t n = 0;
        for (const wside& w : sides)
            if (!w.spectator && (team < 0 || w.team == team)) ++n;
        return n;
    }

    // Entry 0 holds the limits for the whole game, with -1 for no limit. On a map with teams they
    // count teams, otherwise playing sides.
    bool limits() {
        const tmapteam& game = desc.Teams[0];
        if (desc.team_count > 0) {
            if (game.minimum != -1 && teams_with_players < game.minimum)
                return fail(text(898, {game.minimum}));
            if (game.maximum != -1 && teams_with_players > game.maximum)
                return fail(text(899, {game.maximum}));
        } else {
            const int32_t n = playing_sides(-1);
            if (game.minimum != -1 && n < game.minimum) return fail(text(894, {game.minimum}));
            if (game.maximum != -1 && n > game.maximum) return fail(text(895, {game.maximum}));
        }
        // While a lobby team still waits for its map team, the map teams' limits are checked on
        // each drawing of them (map_teams): checked now, a map team with a minimum would always
        // lack its lobby team.
        if (!all_map_teams_set()) return true;
        const std::u16string error = map_team_limits(team_map);
        return error.empty() ? true : fail(error);
    }

    // Sides in lobby team 0 need no map team, so a game without teams counts as fully set and
    // skips the drawing.
    bool all_map_teams_set() const {
        return std::all_of(sides.begin(), sides.end(), [&](const wside& w) {
            return w.team == 0 || team_map[static_cast<size_t>(w.team)] != 0;
        });
    }

    // The sides of each named map team against its limits under the team map `tm`: the first
    // problem's text, empty when all fit.
    std::u16string map_team_limits(const std::array<int32_t, 9>& tm) const {
        for (int32_t d = 1; d <= map_team_count; ++d) {
            const tmapteam& mt = desc.Teams[static_cast<size_t>(d)];
            if (mt.name.empty()) continue;
            int32_t lobby = 0;
            for (int32_t t = 1; t <= 8 && lobby == 0; ++t)
                if (tm[static_cast<size_t>(t)] == d) lobby = t;
            // A map team nobody took is a problem only when it demands at least one side; minimums
            // of 0 and -1 both pass.
            if (lobby == 0) {
                if (mt.minimum > 0) return text(896, {mt.minimum, mt.name});
                continue;
            }
            const int32_t n = playing_sides(lobby);
            if (mt.minimum != -1 && n < mt.minimum) return text(896, {mt.minimum, mt.name});
            if (mt.maximum != -1 && n > mt.maximum) return text(897, {mt.maximum, mt.name});
        }
        return {};
    }

    // Spectator sides need a colour too, because the results are stored by colour. Chosen
    // duplicates are refused before anything is drawn.
    bool colours() {
        for (size_t a = 0; a < sides.size(); ++a)
            for (size_t b = a + 1; b < sides.size(); ++b)
                if (sides[a].colour != 0 && sides[a].colour == sides[b].colour) return fail(get_lang_text(869));
        // Each drawn colour is stored at once, so the next side's draw already sees it as used. A
        // ninth side finds all eight taken and fails.
        for (wside& w : sides) {
            if (w.colour != 0) continue;
            auto used = [&](int32_t c) {
                return std::any_of(sides.begin(), sides.end(), [&](const wside& o) { return o.colour == c; });
            };
            // With every colour taken the draw could never end: the side has no room.
            int32_t c = 1;
            while (c <= 8 && used(c)) ++c;
            if (c > 8) return fail(get_lang_text(882));
            do c = 1 + random_stream(lobby_stream, 8);
            while (used(c));
            w.colour = c;
        }
        return true;
    }

    struct tfill {
        bool ok = true;
        std::u16string error;
        // Number of positions and nations settled before the attempt ended; map_teams uses it to
        // tell which failure came closest.
        int32_t filled = 0;
    };

    // Settles all positions first and the nations in a second pass, because the allowed nations
    // depend on the position. It writes into ws as it goes, so a failed call leaves ws partly
    // filled.
    tfill fill_positions_and_nations(std::vector<wside>& ws, const std::array<int32_t, 9>& tm) const {
        tfill r;
        // Looks at the whole list, not just the sides already handled, so a draw cannot take a
        // position that a later side has chosen for itself.
        auto held = [&](int32_t p, const wside* self) {
            return std::any_of(ws.begin(), ws.end(),
                               [&](const wside& o) { return &o != self && !o.spectator && o.position == p; });
        };
        for (wside& w : ws) {
            if (w.spectator) continue;
            const tmapteam& mt = map_team_of(w, tm);
            if (w.position != 0) {
                if (!mt.positions[static_cast<size_t>(w.position)])
                    return {false, text(866, {position_name(w.position), mt.name}), r.filled};
                if (held(w.position, &w)) return {false, text(867, {position_name(w.position)}), r.filled};
                ++r.filled;
                continue;
            }
            // Requiring has_nations here guarantees that the nation draw in the second pass has
            // something to find for a drawn position.
            auto fits = [&](int32_t p) {
                const tmapposition& at = desc.Positions[static_cast<size_t>(p)];
                return at.has_nations && mt.positions[static_cast<size_t>(p)] &&
                       (w.nation == 0 || at.nations[static_cast<size_t>(w.nation)]) && !held(p, &w);
            };
            // When no position fits at all, the draws are left out: the attempt fails the same way
            // and a search over many attempts stays quick.
            bool found = false;
            bool any = false;
            for (int32_t p = 1; p <= map_position_count && !any; ++p) any = fits(p);
            for (int32_t k = 0; any && k < draw_limit && !found; ++k) {
                const int32_t p = 1 + random_stream(lobby_stream, 8);
                if (!fits(p)) continue;
                w.position = p;
                found = true;
            }
            if (!found) {
                const std::u16string name = player_name(w.players.front());
                return {false, w.nation == 0 ? text(865, {name}) : text(864, {name, nation_text(w.nation)}),
                        r.filled};
            }
            ++r.filled;
        }
        // Each playing side holds a position by now, so the lookup below never uses entry 0.
        for (wside& w : ws) {
            if (w.spectator) continue;
            const tmapposition& at = desc.Positions[static_cast<size_t>(w.position)];
            if (w.nation != 0) {
                if (!at.nations[static_cast<size_t>(w.nation)])
                    return {false, text(868, {nation_text(w.nation), position_name(w.position)}), r.filled};
                ++r.filled;
                continue;
            }
            // A position that allows no nation would make the draw endless.
            if (!at.has_nations) return {false, text(868, {std::u16string(u"?"), position_name(w.position)}), r.filled};
            int32_t n = 0;
            do n = 1 + random_stream(lobby_stream, 3);
            while (!at.nations[static_cast<size_t>(n)]);
            w.nation = n;
            ++r.filled;
        }
        return r;
    }

    // With every map team known, one filling decides the outcome. Otherwise whole attempts are
    // repeated, each drawing the missing map teams, testing their limits and then filling
    // positions and nations.
    bool map_teams() {
        if (all_map_teams_set()) {
            tfill r = fill_positions_and_nations(sides, team_map);
            return r.ok ? true : fail(r.error);
        }
        const int32_t tc = std::clamp(desc.team_count, 0, map_team_count);
        // The number of tries grows with the map's teams: 3 teams give 13 * 4 * 10 = 520.
        const int64_t attempts = int64_t{tc + 10} * (tc + 1) * 10;
        std::u16string best_error = u"N/A";
        int32_t best = -1;
        for (int64_t a = 0; a < attempts; ++a) {
            // Each attempt works on copies, so a failure leaves the players' choices intact. The
            // random stream is not rewound, which lets the next attempt draw something different.
            std::vector<wside> ws = sides;
            std::array<int32_t, 9> tm = team_map;
            tfill r;
            for (const wside& w : ws) {
                // The first side of a lobby team draws for all of it; its other sides find the
                // entry set and are skipped.
                if (w.team == 0 || tm[static_cast<size_t>(w.team)] != 0) continue;
                auto taken = [&](int32_t d) {
                    for (int32_t u = 1; u <= 8; ++u)
                        if (u != w.team && tm[static_cast<size_t>(u)] == d) return true;
                    return false;
                };
                int32_t d = 0;
                bool any_free = false;
                for (int32_t c = 1; c <= tc && !any_free; ++c) any_free = !taken(c);
                for (int32_t k = 0; any_free && k < draw_limit && d == 0; ++k) {
                    const int32_t c = 1 + random_stream(lobby_stream, tc);
                    if (!taken(c)) d = c;
                }
                // No free map team is left for this lobby team: the map holds fewer teams.
                if (d == 0 || tc < 1) {
                    r = {false, text(899, {tc}), 0};
                    break;
                }
                tm[static_cast<size_t>(w.team)] = d;
            }
            if (r.ok) {
                std::u16string error = map_team_limits(tm);
                if (!error.empty()) r = {false, std::move(error), 0};
            }
            if (r.ok) r = fill_positions_and_nations(ws, tm);
            if (r.ok) {
                sides = std::move(ws);
                return true;
            }
            // Keeps the message of the attempt that settled the most, and the earliest one on a
            // tie. Starting from -1 lets even an attempt with nothing filled replace "N/A".
            if (r.filled > best) {
                best = r.filled;
                best_error = r.error;
            }
        }
        return fail(best_error);
    }

    // Relies on colours() having given each side its own colour from 1 to 8, so no two sides write
    // to the same entry.
    void write_outputs() {
        for (const wside& w : sides) {
            tmulticolour& c = def.Colors[static_cast<size_t>(w.colour)];
            c.names = w.names;
            c.nation = w.nation;
            c.team = w.team;
            c.position = w.position;
            c.extra = w.extra;
            c.player_count = static_cast<int32_t>(w.players.size());
            for (size_t k = 0; k < w.players.size() && k < c.players.size(); ++k) {
                c.players[k] = w.players[k];
                if (w.players[k] == local) out.local_colour = w.colour;
            }
            if (w.team > 0) {
                // Row layout: entry 0 is the count, 1 to 8 are positions and 9 to 16 the matching
                // colours. A team's second side puts its position in entry 2 and its colour in
                // entry 10.
                auto& sc = def.SideCount[static_cast<size_t>(w.team)];
                if (sc[0] < 8) {
                    ++sc[0];
                    sc[static_cast<size_t>(sc[0])] = w.position;
                    sc[static_cast<size_t>(8 + sc[0])] = w.colour;
                }
            }
        }
    }

    void run() {
        take_players();
        reset_outputs();
        players_panel();
        if (!working_list()) return;
        // Seeding on each run, before the first draw, makes the same seed and choices give the
        // same sides. Adding, removing or reordering draws changes the result for a given seed.
        set_random_stream_seed(lobby_stream, static_cast<int32_t>(static_cast<uint32_t>(def.seed)));
        if (!limits() || !colours() || !map_teams()) return;
        // Readiness is tested after the choices, so players hear of a conflict or a missed limit
        // before being told that someone is not ready.
        for (int32_t i = 0; i < count; ++i)
            if (!players[static_cast<size_t>(i)].ready) {
                fail(get_lang_text(871));
                return;
            }
        if (count <= 1) {
            fail(get_lang_text(875));
            return;
        }
        out.notice = get_lang_text(872);
        write_outputs();
        out.ok = true;
    }
};

}  // namespace

tsidesetup build_sides(tmultidef& def, const tmapdescription& desc, const tsideboxes& boxes, int32_t local) {
    setup s{def, desc, boxes, local};
    s.run();
    // Copied after failed runs too, when the tables hold only their reset values.
    s.out.Colors = def.Colors;
    s.out.SideCount = def.SideCount;
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return.
    return std::move(s.out);
}

}  // namespace vnta
