#include "screen/game_screen_layout.hpp"

#include <algorithm>
#include <string>

#include "base/language_texts.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "video/avi_control.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/face_panel.hpp"
#include "screen/game_starts.hpp"
#include "screen/game_window.hpp"
#include "screen/hint_messages.hpp"
#include "screen/info_panel.hpp"
#include "screen/side_panels.hpp"
#include "screen/top_layers.hpp"
#include "platform/text_encoding.hpp"
#include "screen/command_panel.hpp"
#include "ui/picture_controls.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_templates.hpp"
#include "world/faces/face_choice.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

constexpr tstylefolders style_folders[10] = {
    {"Alien\\", ""},          {"Amer\\", "Amer\\1024\\"}, {"Rus\\", "Rus\\1024\\"}, {"Arab\\", "Arab\\1024\\"},
    {"Amer\\", "Amer\\800\\"}, {"Rus\\", "Rus\\800\\"},   {"Arab\\", "Arab\\800\\"}, {"Amer\\", "Amer\\640\\"},
    {"Rus\\", "Rus\\640\\"},   {"Arab\\", "Arab\\640\\"},
};

constexpr int32_t sub_panel_top = 80;  // the minimap's upper part
constexpr int32_t minimap_stretch_width = 256, minimap_stretch_height = 200;

bool american_style(int32_t style) { return style == 1 || style == 4 || style == 7; }

// Every person's portrait takes the style's background (and an animal's foreground) and is
// composed again; every unit's face images are freed, to be made again in the new style.
void restyle_unit_faces(int32_t style) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka unit = unit_by_id(id);
        if (!unit) continue;
        if (unit->kind == kind_person && unit->portrait) {
            restyle_portrait(*unit->portrait, unit->class_, style);
            if (portrait_picture_hook) portrait_picture_hook(*unit->portrait, portrait_is_local(*unit));
        }
        if (unit_hooks.free_unit_image) unit_hooks.free_unit_image(id);
    }
}

// The entry's slot of the current style; nil when the layout lacks the entry.
const tlayout_slot* style_slot(std::string_view name) {
    const tlayout_entry* e = layout_table.find(name);
    if (!e) return nullptr;
    return &e->Slots[static_cast<size_t>(std::clamp(interface_style, 0, 9))];
}

void place_at(TDXControl* control, std::string_view name, int32_t shift = 0) {
    if (!control) return;
    if (const tlayout_slot* s = style_slot(name)) {
        control->Left = s->Left;
        control->Top = s->Top + shift;
    }
}

// The style's in-game picture into the surface, with its colour key; the picture's size, 0 x 0
// when it is missing or unreadable (the control then takes no room).
struct tpicturesize {
    int32_t width = 0, height = 0;
};
tpicturesize picture_size(TSurf* surface) {
    if (!surface || !activate_picture(surface)) return {};
    return {surface->width, surface->height};
}
tpicturesize load_screen_picture(TSurf* surface, std::string_view name, int32_t colour_key) {
    if (!surface) return {};
    surface->SetImage("|" + game_screen_picture(name));
    surface->colour_key = colour_key;
    return picture_size(surface);
}

// The size the screen is laid out for: the game's screen mode, in which the in-game screen is
// always shown. A game start loads the skin while the display may still be in the menus' mode
// (the screen switches it when it shows), so the current display's size would lay the panels out
// for the wrong screen. The current display's size only while the game's mode is unknown.
struct tlayoutsize {
    int32_t width, height;
};
tlayoutsize layout_size() {
    const tscreen_mode& game = screen_modes.modes[3];
    if (game.width > 0 && game.height > 0) return {game.width, game.height};
    return {screen_width, screen_height};
}

// The log button and hint panel keep their distance from the bottom on screens higher than 768.
int32_t bottom_shift(int32_t arabian_extra) {
    const tlayoutsize size = layout_size();
    int32_t shift = size.width > 1024 ? size.height - 768 : 0;
    if (size.width >= 1024 && arabian_style(interface_style)) shift += arabian_extra;
    return shift;
}

}  // namespace

tstylefolders interface_style_folders(int32_t style) {
    return style_folders[style >= 0 && style <= 9 ? style : 1];
}

bool arabian_style(int32_t style) { return style == 3 || style == 6 || style == 9; }

void place_toolbar_buttons(TGameScreen& screen) {
    for (size_t k = 0; k < screen.ToolBtn.size(); ++k)
        place_at(screen.ToolBtn[k], "ToolBarButton" + std::to_string(k + 1));
    place_at(screen.PauseBtn, "PauseBtn");
}

void place_speed_and_selection_buttons(TGameScreen& screen) {
    place_at(screen.SpeedBar, "Speed");
    place_at(screen.SelectionUndo, "SelectionUndo");
    place_at(screen.SelectionRedo, "SelectionRedo");
    place_at(screen.LogButton, "LogButton", bottom_shift(7));
}

void place_hint_panel(TGameScreen& /*screen*/) {
    THintPanel* panel = side_panels.HintPanel;
    const tlayout_slot* s = style_slot("HintPanel");
    if (!panel || !s) return;
    panel->Layout = nullptr;  // placed here from now on, not again by its entry when a form shows
    panel->SetBounds(s->Left, s->Top + bottom_shift(9), s->Width, s->Height);
}

void create_side_decorations(TGameScreen& screen) {
    static constexpr const char16_t* names[3] = {u"USPanel1", u"RusPanel1", u"ArabPanel1"};
    for (size_t k = 0; k < screen.SidePanel.size(); ++k) {
        screen.SidePanel[k] = TDXControl::Create<TDXImage>(&screen, 0, 0, 0, 0, names[k]);
        screen.SidePanel[k]->Visible = false;
    }
}

void TGameScreen::LoadSkin(int32_t style) {
    const tlayoutsize size = layout_size();
    const int32_t w = size.width, h = size.height;
    SetBounds(Left, Top, w, h);
    interface_style = style;
    remembered_skin_style = style;
    interface_style_changed();
    if (game_start_screen_hooks.reload_side_templates) game_start_screen_hooks.reload_side_templates();
    if (style == 0) return;  // the alien style has no in-game layout

    empty_info_panel_cache();
    // The tiles and the units' faces are made again in the new style.
    face_tiles_dirty = true;
    restyle_unit_faces(style);

    TopBar->LoadImage("|" + game_screen_picture("toolbar.tga"), 255);
    if (const tpicturesize p = picture_size(TopBar->Surface.get()); p.width > 0) {
        TopBar->Width = p.width;
        TopBar->Height = p.height;
    }
    {
        const tpicturesize p = load_screen_picture(PauseBtn->Picture.get(), "ToolBar_button_pause.tga", 255);
        PauseBtn->Width = p.width / 4;
        PauseBtn->Height = p.height / 3;
    }
    for (size_t k = 0; k < ToolBtn.size(); ++k) {
        const tpicturesize p =
            load_screen_picture(ToolBtn[k]->Picture.get(), "ToolBtn" + std::to_string(k + 1) + ".tga", 255);
        ToolBtn[k]->Width = p.width;
        ToolBtn[k]->Height = p.height / 3;
    }
    place_toolbar_buttons(*this);

    if (TResourcePanel* panel = side_panels.ResourcePanel) {
        const tpicturesize p = load_screen_picture(panel->ResourcePanelBk.get(), "ResourceBar.tga", 255);
        panel->SetBounds(w - p.width, 0, p.width, p.height / 3);
    }
    // Without its entry the map window fills the screen below the toolbar.
    if (const tlayout_slot* s = style_slot("gamescreen"))
        GameWindow->SetBounds(0, s->Top, w, std::max(0, h - s->Top - s->Height));
    else
        GameWindow->SetBounds(0, TopBar->Height, w, std::max(0, h - TopBar->Height));

    place_info_panel(w, h);  // the info panel at the bottom left, its canvas and sub-panels

    if (TMiniMap* m = side_panels.MiniMap) {
        const tpicturesize p = load_screen_picture(m->MiniMapBk.get(), "MiniMap.tga", m->MiniMapBk->colour_key);
        m->SetBounds(w - p.width, h - p.height, p.width, p.height);
        m->MiniMapCanvas->SetSize(std::max(1, p.width), std::max(1, p.height), true);
        m->MiniMapStretchSurf->SetSize(minimap_stretch_width, minimap_stretch_height, true);
        m->SubMiniMap1->SetBounds(0, 0, p.width, std::min(sub_panel_top, p.height));
        m->SubMiniMap2->SetBounds(0, std::min(sub_panel_top, p.height), p.width, std::max(0, p.height - sub_panel_top));
        if (m->Video) m->Video->SetBounds(33, sub_panel_top - 37, 205, 200);
    }

    // The command panel right of the info panel: two frames side by side for the American
    // styles, three for the others.
    const TDXControl* info = info_panel;  // placed by step 8 above
    if (CommPanel) {
        const tpicturesize p = load_screen_picture(CommPanel->Background.get(), "CommPanel.tga", 255);
        CommPanel->Layout = nullptr;  // placed by the skin from now on, not by its entry
        CommPanel->SetBounds(info ? info->Width : 0, h - p.height, american_style(style) ? p.width / 2 : p.width / 3,
                             p.height);
        CommPanel->PlaceOptionButtons();
        CommPanel->ButtonSheet->SetImage("|" + game_screen_picture("Buttons.tga"));
        CommPanel->ButtonSheet->colour_key = 255;
    }

    // The face panel between the command panel and the minimap, with the splitters at two and
    // three quarters.
    if (auto* panel = static_cast<TDXImage*>(face_panel.panel)) {
        load_face_panel_pictures();
        const tpicturesize p = picture_size(panel->Surface.get());
        const int32_t left = CommPanel ? CommPanel->Left + CommPanel->Width : 0;
        const int32_t right = side_panels.MiniMap ? side_panels.MiniMap->Left : w;
        panel->SetBounds(left, h - p.height, std::max(0, right - left), p.height);
        const tpicturesize s = picture_size(face_panel.splitter_picture);
        face_panel.splitters[0]->SetBounds(2 * panel->Width / 4, 8, s.width / 4, s.height);
        face_panel.splitters[1]->SetBounds(3 * panel->Width / 4, 8, s.width / 4, s.height);
        layout_face_boxes();
    }

    place_hint_panel(*this);
    if (side_panels.HintPanel) hint_icon_start = side_panels.HintPanel->Width;

    {
        const tpicturesize undo = load_screen_picture(SelectionUndo->Picture.get(), "SelectionUndo.tga",
                                                      SelectionUndo->Picture->colour_key);
        // Their three states stand side by side.
        SelectionUndo->HorizontalStrip = SelectionRedo->HorizontalStrip = true;
        SelectionUndo->Width = undo.width / 3;
        SelectionUndo->Height = undo.height;
        const tpicturesize redo = load_screen_picture(SelectionRedo->Picture.get(), "SelectionRedo.tga",
                                                      SelectionRedo->Picture->colour_key);
        SelectionRedo->Width = redo.width / 3;
        SelectionRedo->Height = redo.height;
        const tpicturesize log = load_screen_picture(LogButton->Picture.get(), "LogButton.tga", 255);
        LogButton->Width = log.width;
        LogButton->Height = log.height / 3;
    }
    place_speed_and_selection_buttons(*this);

    // The side's decoration right of the info panel, above the face panel.
    const size_t side = style >= 1 && style <= 9 ? static_cast<size_t>((style - 1) % 3) : 0;
    if (TDXImage* decoration = SidePanel[side]) {
        decoration->LoadImage("|" + game_screen_picture("Panel1.tga"), 255);
        const tpicturesize p = picture_size(decoration->Surface.get());
        const int32_t top = face_panel.panel ? face_panel.panel->Top : h;
        decoration->SetBounds(info ? info->Left + info->Width : 0, top - p.height, p.width, p.height);
    }

    // The factory boxes once, skinned for the width (the command panel's buttons remake them). A
    // skin without the width's template leaves the panel without them, as the buttons do.
    const std::string size_text = w > 1024 ? "1024" : std::to_string(w);
    OElement factory_box;
    get_template_element(size_text + "_Factory combobox", "combobox", factory_box);
    if (CommPanel && !factory_box.ImageName.empty() &&
        std::none_of(CommPanel->FactoryBoxes.begin(), CommPanel->FactoryBoxes.end(),
                     [](const TDXImageComboBox* box) { return box != nullptr; })) {
        const std::u16string size_word = platform::utf8_to_utf16(size_text);
        for (size_t i = 0; i < CommPanel->FactoryBoxes.size(); ++i)
            CommPanel->FactoryBoxes[i] = TDXControl::Create<TDXImageComboBox>(
                CommPanel, 0, 0, 0, 0, size_word + u"_Factory combobox:combobox|" + char16_t(u'0' + i));
    }

    // A new speed bar each time in the command panel, skinned for the style.
    if (SpeedBar) destroy_control_tree(SpeedBar);
    SpeedBar = TDXControl::Create<TDXImageScrollBar>(CommPanel ? static_cast<TDXControl*>(CommPanel) : this, 0, 0, 0,
                                                     0, u"Speed:scroll|1");
    SpeedBar->Min = 1;
    SpeedBar->Max = 7;
    SpeedBar->SetPosition(speed_bar_position);
    SpeedBar->OnChange = [this](TDXControl*) { set_speed_bar_position(SpeedBar->Position); };
    place_speed_and_selection_buttons(*this);
    if (CommPanel) {
        CommPanel->LayoutRebuilding = true;
        CommPanel->PlaceFactoryBoxes();
        CommPanel->BuildButtons();
        CommPanel->LayoutRebuilding = false;
    }

    TopBar->Visible = w != 576;
    if (desktop) desktop->Invalidate();
    // The panels follow the info panel, shown for every style but the alien one.
    const bool panels = info ? info->Visible : true;
    for (TDXControl* panel : std::initializer_list<TDXControl*>{CommPanel, side_panels.MiniMap, side_panels.HintPanel,
                                                                side_panels.ResourcePanel, face_panel.panel})
        if (panel) panel->Visible = panels;
    for (size_t k = 0; k < SidePanel.size(); ++k)
        if (SidePanel[k]) SidePanel[k]->Visible = k == side;
    if (face_panel.panel && !TopBar->Visible) face_panel.panel->Visible = false;

    GamePausedLabel->Top = GameWindow->Height / 2;
    GamePausedLabel->Left = (GameWindow->Width - GamePausedLabel->Width) / 2;
    GamePausedLabel->Visible = false;
    const int32_t bottom = std::max(side_panels.MiniMap ? side_panels.MiniMap->Height : 0, info ? info->Height : 0);
    FilmOverlay[0]->SetBounds(0, h - bottom, w, bottom);
    FilmOverlay[1]->SetBounds(0, 0, w, TopBar->Height);

    if (LogFrom) LogFrom->Hide();
    if (game_start_screen_hooks.recompute_minimap_scale) game_start_screen_hooks.recompute_minimap_scale();
    layout_top_layers(0);
    load_dialog_frame_images(style);
    for (TDXColorPanel* overlay : FilmOverlay) overlay->Show();
    GamePausedLabel->SetCaption(get_lang_text(438));
}

}  // namespace vnta
