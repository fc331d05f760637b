/*
 * Holds the list of pending hints and moves it along once a frame: expired hints leave, the rest
 * slide left and queue up behind one another. A hint arrives through add_hint_message, which the
 * installed hooks call for units, sight, common texts and scripts, and the texts of the message
 * kinds are passed on to the log. The icon definitions are a separate table, read from a keyword
 * text that is parsed word by word and stops with EHintDefError at the first word that does not
 * fit. Every change a panel must show raises hint_messages_changed, which nothing here lowers
 * again. The hooks must be installed once and cleared once, since clearing puts the earlier script
 * hook back.
 */
#include "screen/hint_messages.hpp"

#include <algorithm>
#include <cctype>

#include "base/language_texts.hpp"
#include "base/text_file.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "render/unit_faces.hpp"
#include "screen/game_screen.hpp"
#include "script/campaign_screens.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/sight.hpp"
#include "sim/value_previews.hpp"
#include "sound/game_sounds.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_templates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Oldest first. update_hint_messages relies on this order, because each hint's place is limited by
// the one before it.
std::vector<THint> hint_messages;
bool hint_messages_changed = false;
int32_t hint_icon_start = 0;
std::array<thintdefinition, hint_definition_count> hint_definitions;

namespace {

// Indexed directly by unit id, hence one entry more than max_units; entry 0 stays unused.
std::array<uint32_t, max_units + 1> refusal_marks{};

// Compares without regard to case. The cast to unsigned char is needed because std::tolower is
// undefined for a negative char.
bool same_keyword(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The end word of the reader is shown as an empty string, so a file that breaks off reports that
// \"\" was found.
std::string shown_word(const std::string& w) { return is_end_word(w) ? std::string() : w; }

[[noreturn]] void raise_expected(std::string_view expected, const std::string& found, int32_t line) {
    throw EHintDefError("\"" + std::string(expected) + "\" expected, but \"" + shown_word(found) + "\" found at line " +
                        std::to_string(line));
}

void expect_hint_keyword(tsoubor& f, std::string_view keyword) {
    const std::string w = soubor_read_word(f);
    if (!same_keyword(w, keyword)) raise_expected(keyword, w, f.word_line);
}

// A number after its keyword; a word that is no number names the number as expected.
int32_t read_number(tsoubor& f, std::string_view what) {
    const std::string w = soubor_read_word(f);
    try {
        return text_to_int(w);
    } catch (const Exception&) {
        raise_expected(what, w, f.word_line);
    }
}

// The text is "fileformat" and a number, then entries of id, filename, animcount, speed and loop
// in just this order until the end word. The format number must be a number, but its value is not
// looked at. Entries are stored as they are read: a repeated id replaces the earlier one, and
// those before an error stay in the table.
void read_definitions(tsoubor& f) {
    expect_hint_keyword(f, "fileformat");
    read_number(f, "fileformat number");
    const std::string folder = hint_picture_folder() + "GameScreen\\";
    for (;;) {
        const std::string w = soubor_read_word(f);
        if (is_end_word(w)) break;
        if (!same_keyword(w, "id")) raise_expected("id", w, f.word_line);
        const int32_t id = read_number(f, "id number");
        const int32_t id_line = f.word_line;
        if (id < 0 || id >= hint_definition_count) {
            throw EHintDefError("\"id 0..255\" expected, but \"" + std::to_string(id) + "\" found at line " + std::to_string(id_line));
        }
        expect_hint_keyword(f, "filename");
        const std::string name = soubor_read_word(f);
        if (is_end_word(name)) raise_expected("filename", name, f.word_line);
        expect_hint_keyword(f, "animcount");
        const int32_t count = read_number(f, "animcount");
        expect_hint_keyword(f, "speed");
        const int32_t speed = read_number(f, "speed");
        expect_hint_keyword(f, "loop");
        const int32_t loop = read_number(f, "loop");
        thintdefinition& d = hint_definitions[size_t(id)];
        // The surface belongs to the previous picture name, so it goes before the new name is set
        // and the panel makes it anew.
        d.Surface.reset();
        d.Picture = folder + name;
        // A count below 1 would divide the picture by nothing: one frame. A negative speed: still.
        d.AnimCount = count < 1 ? 1 : count;
        d.Speed = speed < 0 ? 0 : speed;
        d.Loop = loop;
    }
}

// Distance between two icons in pixels: 19 on a 640 wide screen, 22 at 800 and from 1024 up.
int32_t icon_pitch() { return screen_width < 1024 && screen_width != 800 ? 19 : 22; }

}  // namespace

// The sound comes first and so is heard for log lines and for hints dropped from a full list as
// well.
void add_hint_message(std::u16string_view text, int32_t life_ms, int32_t kind, int32_t target_x, int32_t target_y) {
    play_sound(hint_sound);
    if (kind >= 20 && kind <= 28) {
        add_message_line(text, kind);
        return;
    }
    if (hint_messages.size() >= hint_message_limit) return;
    THint h;
    h.Text = std::u16string(text);
    h.StartTick = platform::tick_count();
    // A zero or negative life becomes 0, which update_hint_messages takes as no expiry.
    h.Life = life_ms > 0 ? static_cast<uint32_t>(life_ms) : 0;
    h.Kind = kind;
    h.TargetX = target_x;
    h.TargetY = target_y;
    hint_messages.push_back(std::move(h));
    hint_messages_changed = true;
}

void update_hint_messages() {
    const uint32_t now = platform::tick_count();
    // The elapsed time decides, so the wrap of the tick count neither expires nor keeps a hint.
    // One pass keeps the others in their order, as a scan that starts again after each removal.
    const auto expired = std::remove_if(hint_messages.begin(), hint_messages.end(), [now](const THint& h) {
        // Unsigned subtraction gives the right age across the wrap: started at 0xFFFFFFF0 and now
        // 0x10 makes 32 ms. A hint whose age equals its life still stays for this frame.
        return h.Life > 0 && now - h.StartTick > h.Life;
    });
    if (expired != hint_messages.end()) {
        hint_messages.erase(expired, hint_messages.end());
        hint_messages_changed = true;
    }
    int64_t next = 0;
    for (THint& h : hint_messages) {
        // An icon moves one pixel per millisecond from the start place and stops behind its
        // predecessor. With start 300 and pitch 22, a first hint aged 400 ms rests at 0, and a
        // second aged 290 ms would be at 10 but is held at 22. The 64-bit type keeps a large age
        // from wrapping the difference.
        int64_t p = int64_t(hint_icon_start) - int64_t(now - h.StartTick);
        if (p < next) p = next;
        next = p + icon_pitch();
        if (p != h.Position) {
            h.Position = static_cast<int32_t>(p);
            hint_messages_changed = true;
        }
    }
}

void clear_hint_messages() {
    hint_messages.clear();
    hint_messages_changed = true;
}

void shift_hint_lives(uint32_t ms) {
    for (THint& h : hint_messages) {
        // Growing the life leaves StartTick alone, so the slide goes on. A life of 0 must stay 0,
        // or a hint without end would begin to expire.
        if (h.Life > 0) h.Life += ms;
    }
}

std::string hint_definition_file() { return "Interface\\HintDef" + get_interface_side_name(interface_style) + ".txt"; }

std::string hint_picture_folder() {
    // Styles 0 to 3 use the 1024 pictures, 4 to 6 the 800 ones and 7 upwards the 640 ones.
    const int32_t style = interface_style;
    const char* resolution = style >= 7 ? "640" : style >= 4 ? "800" : "1024";
    return interface_side_folder(style) + resolution + "\\";
}

void free_hint_definitions() {
    for (thintdefinition& d : hint_definitions) {
        d.Surface.reset();
        d.Picture.clear();
        d.AnimCount = 0;
        d.Speed = 0;
        d.Loop = 0;
    }
}

void read_hint_definitions(std::string text) {
    free_hint_definitions();
    tsoubor f;
    soubor_open_text(f, std::move(text));
    read_definitions(f);
}

void load_hint_definitions() {
    free_hint_definitions();
    tsoubor f;
    soubor_open(f, hint_definition_file());
    read_definitions(f);
    soubor_close(f);
}

uint32_t refusal_mark_until(int32_t unit_id) {
    return unit_id >= 0 && unit_id <= max_units ? refusal_marks[size_t(unit_id)] : 0;
}

// ---- hooks ----

namespace {

// Just the script hook has a predecessor worth keeping; the other entries are reset to empty when
// the hooks are cleared.
struct tsavedhinthooks {
    bool installed = false;
    std::function<void(const std::u16string&, int32_t)> script_hint;
};
tsavedhinthooks saved;

void unit_hint(pjednotka unit, int32_t text_number, int32_t kind, int32_t duration_ms, int32_t refusal_mark_ms) {
    int32_t x = -1, y = -1;
    if (unit) {
        x = unit->x;
        y = unit->y;
        if (refusal_mark_ms > 0 && unit->id > 0 && unit->id <= max_units) {
            uint32_t until = platform::tick_count() + static_cast<uint32_t>(refusal_mark_ms);
            // 0 means no mark, so a sum that wraps to exactly 0 is moved to 1. Tick 0xFFFFFC18
            // plus 1000 ms is such a case.
            refusal_marks[size_t(unit->id)] = until == 0 ? 1 : until;
        }
    }
    add_hint_message(get_lang_text(text_number), duration_ms, kind, x, y);
}

}  // namespace

void install_hint_message_hooks() {
    // A second install would save this module's own lambda as the earlier script hook, and
    // clearing would then put that back.
    if (saved.installed) return;
    saved.installed = true;
    presentation_hooks.add_hint_message = unit_hint;
    sight_hooks.hint = [](int32_t x, int32_t y, int32_t text, int32_t duration_ms) {
        add_hint_message(get_lang_text(text), duration_ms, 1, x, y);
    };
    show_hint_text_hook = [](const std::u16string& text) { add_hint_message(text, 0, 1, -1, -1); };
    saved.script_hint = script_hint_hook;
    // A script's hint has kind 0, no target and no end.
    script_hint_hook = [](const std::u16string& text, int32_t) { add_hint_message(text, 0, 0, -1, -1); };
    game_screen_entries.update_hint_messages = update_hint_messages;
    game_screen_entries.shift_hint_lives = shift_hint_lives;
    game_screen_entries.hint_messages_exist = [] { return !hint_messages.empty(); };
    game_screen_entries.clear_hint_messages = clear_hint_messages;
}

void clear_hint_message_hooks() {
    if (!saved.installed) return;
    presentation_hooks.add_hint_message = nullptr;
    sight_hooks.hint = nullptr;
    show_hint_text_hook = nullptr;
    script_hint_hook = std::move(saved.script_hint);
    game_screen_entries.update_hint_messages = nullptr;
    game_screen_entries.shift_hint_lives = nullptr;
    game_screen_entries.hint_messages_exist = nullptr;
    game_screen_entries.clear_hint_messages = nullptr;
    // The marks are tick counts of the game just left; kept, they could show on units of the next
    // game that have the same ids.
    refusal_marks.fill(0);
    saved = tsavedhinthooks{};
}

}  // namespace vnta
