/*
 * Shows and changes the sound, picture, speed and unit-behaviour options. The volume, gamma and
 * brightness bars act at once: each move changes the live setting and stores it, while the boxes
 * and the speed wait for command 485. FormShow therefore copies the live values into the Shown
 * fields, and command 486 puts them back through the same bars. Ready is off while code moves the
 * bars, so only the player's moves play a test sound. Mouse events also feed the tooltips, whose
 * text follows the state of the box under the pointer.
 */
#include "menus/options_form.hpp"

#include <functional>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/settings_tree.hpp"
#include "gfx/display_gamma.hpp"
#include "gfx/effect_options.hpp"
#include "menus/menu_forms.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "sim/game_session.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/form_registry.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/multi_def.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

// The id of the last test sound started, 0 before the first. The effects and the speech bar share
// it, so a test sound still playing takes the place of a new one for either bar.
int32_t test_sound_id = 0;

namespace {

constexpr const char* options_template = "Options";
constexpr int32_t caption_gap = 5, alien_caption_gap = 1, alien_caption_indent = 5;
// The explanation's text flags: word wrap, and word wrap with outline in interface style 0.
constexpr uint16_t unit_text_flags = 4, unit_text_flags_style0 = 6;

// The bars' elements in the order of BarLabels, with their captions' texts and label names.
struct tbar_row {
    const char* element;
    int32_t caption;
    const char16_t* label;
};
// The index ties three things together: this row, BarLabels and the bars array in Layout. A row
// moved here alone would give a bar another bar's place and caption.
constexpr tbar_row bar_rows[6] = {
    {"music", 547, u"GameOptLabelVolMusic"}, {"effects", 549, u"GameOptLabelVolEffects"},
    {"speech", 548, u"GameOptLabelVolSpeech"}, {"gamma", 553, u"GameOptLabelGamma"},
    {"bri", 554, u"GameOptLabelBri"},         {"speed", 562, u"GameOptLabelSpeed"},
};
struct tsection_row {
    const char* element;
    int32_t caption;
    const char16_t* label;
};
constexpr tsection_row section_rows[4] = {
    {"Soundopts", 546, u"GameOptLabelMusic"},
    {"Graficopts", 552, u"GameOptLabelGraf"},
    {"Gameopts", 561, u"GameOptLabelGame"},
    {"Unitopts", 569, u"GameOptLabelUnit"},
};

// A label takes the font and colour of a colour entry; an entry the colours lack keeps its look.
void take_colour(TDXLabel* label, const std::string& entry) {
    if (entry.empty()) return;
    try {
        int32_t colour = 0;
        // An entry that is not found throws before anything is assigned, so font, scheme and
        // colour change together or not at all. UseScheme goes off so that the label's own
        // TextColor counts.
        label->Canvas->Font = get_ui_color_font(entry, colour);
        label->UseScheme = false;
        label->TextColor = colour;
    } catch (const EUIDefinitionError&) {
    }
}

void write_setting(const char* name, int32_t value) {
    if (registry_settings) registry_settings->WriteInteger(name, value);
}

TDXImageScrollBar* make_bar(TDXForm* form, const char16_t* name, int32_t min, int32_t max, int32_t step,
                            std::function<void()> changed) {
    auto* bar = TDXControl::Create<TDXImageScrollBar>(form, 0, 0, 0, 0, name);
    bar->Min = min;
    bar->Max = max;
    bar->Step = step;
    bar->OnChange = [changed = std::move(changed)](TDXControl*) { changed(); };
    bar->Show();
    return bar;
}

bool inside(const TDXControl* c, int32_t x, int32_t y) {
    // The right and bottom edges lie outside: with Left 10 and Width 20, x from 10 to 29 hits and
    // 30 misses. A null or hidden control is never hit.
    return c && c->Visible && x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

}  // namespace

std::string speech_test_sound_path() {
    if (data_file_exists(speech_test_sound)) return speech_test_sound;
    return "Dialogs" + language_suffix + "Am\\Exclamations\\EX_CA-ARM-2.wav";
}

// ---- making and showing ----

void TOptiony::Done() {
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    OkButton = CancelButton = nullptr;
    MusicBar = EffectsBar = SpeechBar = GammaBar = BrightnessBar = SpeedBar = nullptr;
    Subtitles = AutoObjectives = Wounded = NonSoldiers = Vehicles = nullptr;
    BarLabels = {};
    SectionLabels = {};
    UnitText = nullptr;
    tooltip_box_ = nullptr;
}

void TOptiony::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Options:|wind");
    Frame->Show();
    OkButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Options:|" + get_lang_text(485) + u"$1");
    OkButton->SetCommand(485);
    OkButton->Show();
    CancelButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Options:|" + get_lang_text(486) + u"$2");
    CancelButton->SetCommand(486);
    CancelButton->IsCancel = true;
    CancelButton->Show();
    // A volume bar's position is the volume plus volume_bar_offset. The bar runs from 0 to that
    // offset, so a volume runs from -volume_bar_offset to 0, and one step changes it by 100.
    MusicBar = make_bar(this, u"Options:|ScVolMusic", 0, volume_bar_offset, 100, [this] { MusicChanged(); });
    EffectsBar = make_bar(this, u"Options:|ScVolEffects", 0, volume_bar_offset, 100, [this] { EffectsChanged(); });
    SpeechBar = make_bar(this, u"Options:|ScVolSpeech", 0, volume_bar_offset, 100, [this] { SpeechChanged(); });
    GammaBar = make_bar(this, u"Options:|ScGamma", 0, 30, 1, [this] { DisplayChanged(); });
    BrightnessBar = make_bar(this, u"Options:|ScBri", 0, 60, 1, [this] { DisplayChanged(); });
    // Moving the speed bar changes no speed: DisplayChanged only reads the gamma and brightness
    // bars, and the speed is taken over by command 485.
    SpeedBar = make_bar(this, u"Options:|ScSpeed", 0, 7, 1, [this] { DisplayChanged(); });
    auto box = [this](int32_t caption, const char16_t* suffix, bool behaviour) {
        auto* b = TDXImageCheckbox::CreateWithCaption(this, 0, 0, 0, 0, u"Options:|", get_lang_text(caption), suffix);
        // A box with this handler gets a fresh tooltip when it is toggled. Subtitles goes without,
        // as its tooltip is text 551 in either state.
        if (behaviour) b->OnChange = [this](TDXControl*) { CheckBoxChanged(); };
        b->Show();
        return b;
    };
    Subtitles = box(550, u"$Sub", false);
    AutoObjectives = box(563, u"$AutoObj", true);
    Wounded = box(574, u"$Wounded", true);
    NonSoldiers = box(571, u"$NonSoldiers", true);
    Vehicles = box(577, u"$Vehicles", true);
    for (size_t k = 0; k < BarLabels.size(); ++k) {
        BarLabels[k] = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, bar_rows[k].label);
        BarLabels[k]->TabStop = false;
        BarLabels[k]->AutoSize = true;
    }
    for (size_t k = 0; k < SectionLabels.size(); ++k) {
        SectionLabels[k] = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, section_rows[k].label);
        SectionLabels[k]->TabStop = false;
        SectionLabels[k]->AutoSize = true;
    }
    UnitText = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"GameOptLabelUnit");
    UnitText->TabStop = false;
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

void TOptiony::Layout() {
    OElement window;
    get_template_element(options_template, "window", window);
    Frame->ApplyElement(window, true);
    OkButton->ReapplyElement(options_template, "ok", get_lang_text(485));
    CancelButton->ReapplyElement(options_template, "cancel", get_lang_text(486));
    TDXImageScrollBar* bars[6] = {MusicBar, EffectsBar, SpeechBar, GammaBar, BrightnessBar, SpeedBar};
    OElement scroll_text;
    get_template_element(options_template, "scrolltext", scroll_text);
    const bool alien = get_interface_side_name(interface_style) == "Alien";
    for (size_t k = 0; k < 6; ++k) {
        OElement element;
        get_template_element(options_template, bar_rows[k].element, element);
        bars[k]->ApplyElement(element, 0);
        TDXLabel* label = BarLabels[k];
        take_colour(label, scroll_text.ColorEntry);
        // Font and caption come before the place, because Top is worked out from the label's
        // height. With a bar at 100 and a label 12 high, the label stands at 100 - 12 - 5 = 83, or
        // at 87 with the Alien gap of 1.
        label->SetCaption(get_lang_text(bar_rows[k].caption));
        label->Left = bars[k]->Left + (alien ? alien_caption_indent : 0);
        label->Top = bars[k]->Top - label->Height - (alien ? alien_caption_gap : caption_gap);
        label->Show();
    }
    const std::pair<TDXImageCheckbox*, const char*> boxes[] = {
        {Subtitles, "subtitles"},       {AutoObjectives, "automission objectives"},
        {NonSoldiers, "runawaynoncombat"}, {Wounded, "runawaywounded"},
        {Vehicles, "runawayvehicles"},
    };
    // In the order of boxes above, which differs from the order of creation: NonSoldiers with 571
    // stands before Wounded with 574. An entry moved in one array must move in the other.
    const int32_t box_texts[] = {550, 563, 571, 574, 577};
    for (size_t k = 0; k < std::size(boxes); ++k) {
        OElement element;
        get_template_element(options_template, boxes[k].second, element);
        boxes[k].first->ApplyElement(element, true);
        boxes[k].first->SetCaption(get_lang_text(box_texts[k]));
    }
    for (size_t k = 0; k < SectionLabels.size(); ++k) {
        OElement element;
        get_template_element(options_template, section_rows[k].element, element);
        TDXLabel* label = SectionLabels[k];
        take_colour(label, element.ColorEntry);
        label->Left = element.X;
        label->Top = element.Y;
        label->SetCaption(get_lang_text(section_rows[k].caption));
        label->Show();
    }
    OElement unit;
    get_template_element(options_template, "unitlabel", unit);
    take_colour(UnitText, unit.ColorEntry);
    UnitText->Left = unit.X;
    UnitText->Top = unit.Y;
    UnitText->Width = unit.Width;
    UnitText->Flags = interface_style == 0 ? unit_text_flags_style0 : unit_text_flags;
    UnitText->Caption.clear();
    UnitText->SetCaption(get_lang_text(570));
    UnitText->Show();
    LayoutStyle = interface_style;
}

void TOptiony::FormShow() {
    // 1: no test sounds while the bars are set; gamma and brightness on their bars.
    Ready = false;
    ShownGamma = gamma_setting;
    ShownBrightness = brightness_setting;
    // 2, 3: the layout of the style, the frame's size.
    if (interface_style != LayoutStyle) Layout();
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    // The copies are needed here. Setting the gamma bar can run DisplayChanged, which writes
    // brightness_setting from a brightness bar still at its old position; the next line then sets
    // that bar from ShownBrightness and so brings the right value back.
    GammaBar->SetPosition(ShownGamma);
    BrightnessBar->SetPosition(ShownBrightness);
    // 4, 5: the volumes and the speed, kept for cancel.
    ShownMusic = VolumeMusic;
    ShownEffects = VolumeEffects;
    ShownSpeech = VolumeSpeech;
    ShownSpeed = game_speed;
    MusicBar->SetPosition(ShownMusic + volume_bar_offset);
    EffectsBar->SetPosition(ShownEffects + volume_bar_offset);
    SpeechBar->SetPosition(ShownSpeech + volume_bar_offset);
    SpeedBar->SetPosition(ShownSpeed);
    SpeedBar->Enabled = !multiplayer;
    // 6: the boxes.
    Subtitles->SetChecked(effect_options[eo_subtitles]);
    AutoObjectives->SetChecked(game_options[0] != 0);
    Wounded->SetChecked(game_options[2] != 0);
    NonSoldiers->SetChecked(game_options[3] != 0);
    Vehicles->SetChecked(game_options[4] != 0);
    // 7
    CenterInView();
    Ready = true;
}

// ---- the bars ----

void TOptiony::MusicChanged() {
    VolumeMusic = MusicBar->Position - volume_bar_offset;
    write_setting("VolumeMusic", VolumeMusic);
    apply_music_volume();
}

void TOptiony::TestSound(const std::string& name, int32_t volume) {
    if (!Ready || !sound_system) return;
    // While the last test sound still plays, only a command with the new volume is queued for it,
    // so dragging a bar does not start one sound on top of another. After its end the next move
    // starts a new sound and keeps its id.
    if (test_sound_id != 0 && sound_system->IsPlaying(test_sound_id))
        sound_system->QueueCommand5(test_sound_id, volume);
    else
        test_sound_id = sound_system->PlaySound(name, false, volume, false);
}

void TOptiony::EffectsChanged() {
    VolumeEffects = EffectsBar->Position - volume_bar_offset;
    write_setting("VolumeEffects", VolumeEffects);
    TestSound(effects_test_sound, VolumeEffects);
}

void TOptiony::SpeechChanged() {
    VolumeSpeech = SpeechBar->Position - volume_bar_offset;
    write_setting("VolumeSpeech", VolumeSpeech);
    TestSound(speech_test_sound_path(), VolumeSpeech);
}

void TOptiony::DisplayChanged() {
    // Both bars are read whichever one moved, so neither may be missing: BrightnessBar is still
    // null while FormCreate makes GammaBar, and Done clears both.
    if (!GammaBar || !BrightnessBar) return;
    gamma_setting = GammaBar->Position;
    brightness_setting = BrightnessBar->Position;
    apply_gamma_ramp(brightness_setting, gamma_setting);
    write_setting("Gamma", gamma_setting);
    write_setting("Brightness", brightness_setting);
}

// ---- commands ----

void TOptiony::KeyDown(uint16_t key, uint8_t /*shift*/) {
    if (key == vk_escape) Command(486);
}

void TOptiony::Command(int32_t id) {
    switch (id) {
    case 485:
        // These three have no box on the form: accepting it turns them on whatever they were
        // before.
        effect_options[eo_ground_animations] = effect_options[eo_water_animations] = effect_options[eo_shadows] = true;
        effect_options[eo_subtitles] = Subtitles->Checked;
        // The bar starts at 0, below the lowest speed taken over: position 0 leaves game_speed as
        // it was, 1 to 7 set it.
        if (SpeedBar->Position >= 1 && SpeedBar->Position <= 7) game_speed = SpeedBar->Position;
        game_options[0] = AutoObjectives->Checked ? 1 : 0;
        game_options[1] = 1;
        game_options[2] = Wounded->Checked ? 1 : 0;
        game_options[3] = NonSoldiers->Checked ? 1 : 0;
        game_options[4] = Vehicles->Checked ? 1 : 0;
        write_effect_options();
        save_game_options();
        first_tick_setup();
        ModalResult = 485;
        break;
    case 486:
        // Every bar back to its value at showing time, without test sounds: the old volumes are
        // stored and the music's applied again, as gamma and brightness are.
        Ready = false;
        // Music shown at -300 and dragged to -800 goes back here: the bar returns to
        // volume_bar_offset - 300, and its handler stores -300 and applies it.
        MusicBar->SetPosition(ShownMusic + volume_bar_offset);
        EffectsBar->SetPosition(ShownEffects + volume_bar_offset);
        SpeechBar->SetPosition(ShownSpeech + volume_bar_offset);
        VolumeMusic = ShownMusic;
        VolumeEffects = ShownEffects;
        VolumeSpeech = ShownSpeech;
        GammaBar->SetPosition(ShownGamma);
        BrightnessBar->SetPosition(ShownBrightness);
        SpeedBar->SetPosition(ShownSpeed);
        ModalResult = 486;
        for (TDXImageButton* b : {OkButton, CancelButton}) {
            b->Hover = false;
            b->Invalidate();
        }
        break;
    default: break;
    }
}

// ---- tooltips ----

bool TOptiony::HandleEvent(const tdxevent& event) {
    // Kept for CheckBoxChanged, which gets no pointer position of its own. It is stored before the
    // base class handles the event, so a click that toggles a box finds its own position here.
    LastEvent = event;
    if (event.is_mouse && event.kind <= ev_mouse_move) ShowCheckBoxTooltip(event.X, event.Y);
    return TDXForm::HandleEvent(event);
}

void TOptiony::ShowCheckBoxTooltip(int32_t x, int32_t y) {
    struct trow {
        TDXImageCheckbox* box;
        int32_t on, off;
    };
    // The first number is the text for a checked box, the second for a clear one: AutoObjectives
    // shows 564 when checked, 565 when not.
    const trow rows[] = {
        {AutoObjectives, 564, 565}, {Wounded, 576, 575}, {NonSoldiers, 573, 572}, {Vehicles, 579, 578},
        {Subtitles, 551, 551},
    };
    const TDXImageCheckbox* box = nullptr;
    std::u16string text;
    for (const trow& row : rows) {
        if (!row.box || !inside(row.box, x, y)) continue;
        if (row.box != Subtitles && !row.box->Enabled) continue;
        box = row.box;
        text = get_lang_text(row.box->Checked ? row.on : row.off);
        break;
    }
    // One tooltip at a time: a new one only when the box or its text changed.
    if (box == tooltip_box_ && text == tooltip_text_ && (current_tooltip || !box)) return;
    // Reached when the pointer entered or left a box or the text changed; leaving gives a null
    // box, so the old tooltip is hidden and none follows. While current_tooltip is null, a move
    // over the same box gets here too and shows its tooltip again.
    if (tooltip_box_ && current_tooltip) hide_tooltip();
    tooltip_box_ = box;
    tooltip_text_ = text;
    if (box) show_timed_tooltip(const_cast<TDXImageCheckbox*>(box), text);
}

void TOptiony::CheckBoxChanged() {
    hide_tooltip();
    // Forgetting the box makes the comparison in ShowCheckBoxTooltip fail, so the text for the new
    // state appears at once while the pointer is on the box. If the last event lay outside the
    // boxes, no tooltip comes.
    tooltip_box_ = nullptr;
    tooltip_text_.clear();
    tdxevent replay = LastEvent;
    replay.kind = ev_left_down;
    ShowCheckBoxTooltip(replay.X, replay.Y);
}

// ---- installation ----

void show_options_form() {
    TDXForm* options = menu_form_class_built("TOptiony") ? in_game_form("TOptiony") : nullptr;
    if (options) options->ShowModal();
}

namespace {
struct tsaved_options_hooks {
    bool installed = false;
    std::function<void()> options_form;
};
tsaved_options_hooks saved_options;
}  // namespace

void install_options_form() {
    // Must take effect once only: a second run would save show_options_form as the earlier hook
    // and lose the real one.
    if (saved_options.installed) return;
    saved_options.installed = true;
    register_form_factory("TOptiony", [](TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                         const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TOptiony>(parent, left, top, width, height, name);
    });
    saved_options.options_form = game_screen_forms.options_form;
    game_screen_forms.options_form = show_options_form;
}

void clear_options_form() {
    if (!saved_options.installed) return;
    register_form_factory("TOptiony", nullptr);
    // Moved back before the record is reset, since the reset would empty it. Afterwards the form
    // can be installed again.
    game_screen_forms.options_form = std::move(saved_options.options_form);
    saved_options = tsaved_options_hooks{};
}

}  // namespace vnta
