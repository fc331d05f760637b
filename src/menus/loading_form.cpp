/*
 * Covers the screen while a game loads and puts up the box that says the game is paused.
 * FormCreate builds the loading screen's controls and points loading_phase_hook at
 * show_loading_phase, which finds the form through one file-wide pointer; Done takes both back.
 * Layout fills in the mission's texts and the shared header lines, and FormShow fits the form to
 * the screen, picks the picture from PictureName and presents it. Both use the controls without a
 * null test, so FormCreate has to run first.
 */
#include "menus/loading_form.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "gfx/dx_font.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/menu_forms.hpp"
#include "platform/text_encoding.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/display.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"

namespace vnta {

std::array<std::u16string, 3> mission_header_lines;
tloadingformhooks loading_form_hooks;

namespace {

TLoadingForm* the_loading_form = nullptr;

constexpr int32_t phase_label_height = 50;
constexpr int32_t progress_bottom_gap = 10;

// The game mode's width as the form's templates and pictures name it: 1024 from 1024 up.
int32_t layout_width(int32_t width) { return width >= 1024 ? 1024 : width; }

// The lookup throws before anything is assigned, so a colour name it rejects leaves the label's
// font, colour and scheme as they were, and the failure is just logged.
void use_colour(TDXLabel& label, std::string_view colour_name) {
    try {
        int32_t colour = 0;
        label.Canvas->Font = get_ui_color_font(colour_name, colour);
        label.TextColor = colour;
        label.UseScheme = false;
    } catch (const Exception& e) {
        log_write(log_channel_engine, std::string("Loading form: ") + e.what());
    }
}

}  // namespace

// The existence test needs the "Interface\" prefix, but the returned path leaves it out. Key
// "Ru07" at width 1280 tests "Interface\LoadImgs\1024\Ru07.tga" and returns
// "LoadImgs\1024\Ru07.tga".
std::string loading_picture_path(std::string_view key, int32_t width) {
    const std::string folder = "LoadImgs\\" + std::to_string(layout_width(width)) + "\\";
    const std::string fallback = folder + "Am01_cont.tga";
    // A key that is no plain relative name (a host's map folder) finds nothing and falls back.
    const std::string own = key.empty() ? fallback : folder + std::string(key) + ".tga";
    try {
        if (data_file_exists("Interface\\" + own)) return own;
    } catch (const Exception& e) {
        // A failed lookup counts as a missing picture: it is logged and the fallback is tried
        // next.
        log_write(log_channel_engine, std::string("Loading form: ") + e.what());
    }
    return data_file_exists("Interface\\" + fallback) ? fallback : std::string();
}

// ---- the loading screen ----

void TLoadingForm::Done() {
    // If a newer loading form has registered itself meanwhile, its pointer and hook stay
    // untouched.
    if (the_loading_form == this) {
        the_loading_form = nullptr;
        loading_phase_hook = no_loading_phase;
    }
    // The children are freed here, so the member pointers to them are cleared straight after.
    free_form_children(this);
    Background = nullptr;
    PhaseLabel = NameLabel = CoordLabel = BriefLabel = nullptr;
    Progress = nullptr;
}

void TLoadingForm::FormCreate() {
    Background = TDXControl::Create<TDXImage>(this, 0, 0, Width, Height, u"LoadingBkIm");
    Background->Show();
    PhaseLabel = TDXControl::Create<TDXLabel>(this, 0, Height - phase_label_height, Width, phase_label_height, u"PhaseLabel");
    PhaseLabel->Flags = 16;
    PhaseLabel->Show();
    auto label = [this](const char16_t* name) {
        auto* l = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, name);
        l->TabStop = false;
        l->Flags = 4;
        l->Show();
        return l;
    };
    NameLabel = label(u"Lname");
    CoordLabel = label(u"Lcoord");
    BriefLabel = label(u"Lbrief");
    Progress = TDXControl::Create<TDXLoadProgress>(this, 0, 0, 0, 0, u"LoadProgress");
    // The form created last receives the phase texts; an earlier one no longer gets them.
    the_loading_form = this;
    loading_phase_hook = show_loading_phase;
}

void TLoadingForm::Layout(const std::u16string& name, const std::u16string& coordinate, const std::u16string& briefing) {
    // The template follows the width of mode entry 3, with the current screen width standing in
    // while that entry has none. A width of 800 reads "800_Loading", 1920 reads "1024_Loading".
    int32_t width = screen_modes.modes[3].width;
    if (width <= 0) width = screen_width;
    const std::string template_name = std::to_string(layout_width(width)) + "_Loading";
    const std::pair<TDXLabel*, const char*> rows[] = {{NameLabel, "name"}, {CoordLabel, "coordinate"}, {BriefLabel, "briefing"}};
    const std::u16string* texts[] = {&name, &coordinate, &briefing};
    for (size_t k = 0; k < 3; ++k) {
        TDXLabel* l = rows[k].first;
        OElement e;
        get_template_element(template_name, rows[k].second, e);
        if (!e.ColorEntry.empty()) use_colour(*l, e.ColorEntry);
        // Position and width come from the template; the height stays as the label has it.
        l->SetBounds(e.X, e.Y, e.Width, l->Height);
        l->Flags = 4;
        l->SetCaption(u" ");
        l->SetCaption(*texts[k]);
    }
    if (loading_form_hooks.debriefing_mission_name) loading_form_hooks.debriefing_mission_name(name);
    if (!name.empty()) {
        mission_header_lines[0] = get_lang_text(417) + u": " + name;
        mission_header_lines[1] = get_lang_text(418) + u": " + coordinate;
        mission_header_lines[2] = briefing;
    } else {
        // An empty first line is enough to mean "no header", so the other two may keep the text of
        // an earlier mission.
        mission_header_lines[0].clear();
    }
}

void TLoadingForm::FormShow() {
    menu_music = false;
    if (sound_system) sound_system->StopAll();
    // The height is cut to 768 only when the screen is wider than 1024: 1920 x 1080 gives 1024 x
    // 768, 1280 x 720 gives 1024 x 720, and 800 x 600 stays whole.
    const int32_t width = std::min(screen_width, 1024), height = screen_width > 1024 ? std::min(screen_height, 768) : screen_height;
    SetBounds(Left, Top, width, height);
    Background->SetBounds(0, 0, width, height);
    PhaseLabel->SetBounds(0, PhaseLabel->Top, width, phase_label_height);
    const int32_t w = layout_width(width);
    // A plain picture goes in first if none was loaded yet, because the mission's path below may
    // come back empty and then leaves the background alone.
    if (!Background->Loaded)
        Background->LoadImage(w == 1024 ? std::string("Loading.tga") : "LoadImgs\\" + std::to_string(w) + "\\Am01.tga", -1);
    if (const std::string path = loading_picture_path(PictureName, width); !path.empty()) Background->LoadImage(path, -1);
    PhaseLabel->Top = height - phase_label_height;
    use_colour(*PhaseLabel, w == 640 ? "novej font 640 text" : w == 800 ? "novej font 800 text" : "novej font 1024 text");
    int32_t pw = 0, ph = 0;
    // Without a usable surface the bar gets size 0 x 0. A 400 x 20 picture on a 1024 x 768 form
    // lands at 312, 738.
    if (Progress->Surface && activate_picture(Progress->Surface.get())) {
        pw = Progress->Surface->width;
        ph = Progress->Surface->height;
    }
    Progress->SetBounds((width - pw) / 2, height - progress_bottom_gap - ph, pw, ph);
    Progress->Hide();
    CenterOnScreen();
    // Presented at once, so the screen is visible before the caller goes on loading.
    present_frames();
}

void show_loading_phase(int32_t text_number, std::u16string_view text) {
    (void)text;
    TLoadingForm* form = the_loading_form;
    if (!form || !form->Visible) return;
    form->PhaseLabel->SetCaption(get_lang_text(text_number));
    form->BringToFront();
    present_frames();
}

// ---- the pause box ----

void TPauseForm::Done() {
    free_form_children(this);
    StatusLabel = nullptr;
}

void TPauseForm::FormCreate() {
    StatusLabel = TDXControl::Create<TDXLabel>(this, 0, 0, Width, Height, u"PauseFormStatusLabel");
    // The canvas borrows the font; ui_fonts keeps ownership.
    if (ui_fonts[5]) StatusLabel->Canvas->Font = ui_fonts[5].get();
    StatusLabel->SetCaption(u"Paused");
    StatusLabel->Show();
}

void TPauseForm::KeyDown(uint16_t key, uint8_t shift) {
    (void)shift;
    // Other keys leave key_handled alone.
    if (key != vk_space) return;
    key_handled = true;
    game_paused = !game_paused;
    SetVisible(game_paused);
}

}  // namespace vnta
