/*
 * Runs two dialogs of the main menu: the choice of a campaign side and the list of skirmish maps.
 * Both make their controls without a size in FormCreate and place them from the interface
 * templates in FormShow, again only when the style has changed. The side choice turns a button's
 * command into a side_choice result, with a question in between for the Russian side. The skirmish
 * list passes its command on as the modal result and leaves the chosen folder in SelectedMap,
 * which the caller reads afterwards.
 */
#include "menus/side_choice.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/language_texts.hpp"
#include "base/mod_state.hpp"
#include "base/settings_tree.hpp"
#include "gfx/ui_definitions.hpp"
#include "menus/menu_forms.hpp"
#include "platform/text_encoding.hpp"
#include "ui/dialogs.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"

namespace vnta {

namespace {

constexpr const char* side_template = "Choose side";
constexpr const char* skirmish_template = "Skirmish";
// The side choice takes this fixed size instead of its frame's.
constexpr int32_t side_form_width = 800, side_form_height = 600;
// The description label's text flags: word wrap and outline.
constexpr uint16_t why_flags = 6;

// The right and lower edges lie outside: with Left 10 and Width 40 the points 10 to 49 are inside.
// A null or hidden control holds no point, so a side that the template hides shows no description.
bool inside(const TDXControl* c, int32_t x, int32_t y) {
    return c && c->Visible && x >= c->Left && y >= c->Top && x < c->Left + c->Width && y < c->Top + c->Height;
}

// Skins a button from its element; `side`: its visibility and enabled state follow the element's
// flags, else only its visibility. A missing element hides it.
void skin_button(TDXImageButton* button, std::string_view element_name, int32_t caption, bool side) {
    OElement element;
    get_template_element(side_template, element_name, element);
    button->ReapplyElement(side_template, element_name, get_lang_text(caption));
    // Without an image there are no flags to follow, so the button stays as ReapplyElement left
    // it.
    if (element.ImageName.empty()) return;
    button->SetVisible(!element.NotVisible);
    // Load and cancel are skinned with `side` false and so keep their enabled state whatever the
    // element says.
    if (side) button->Enabled = !element.NotEnabled;
}

}  // namespace

std::u16string russian_question_name() { return u"RussianQuestion" + current_profile_path(); }

// ---- the side choice ----

void TChoiceSide::Done() {
    // The registered mark points into this form, so it is taken back before the form goes.
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    Russian = American = Arabian = Cancel = Load = nullptr;
    Why = nullptr;
}

void TChoiceSide::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Choose side:|wind");
    Frame->Show();
    auto button = [this](int32_t caption, std::u16string_view suffix, int32_t command) {
        auto* b = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0,
                                                     u"Choose side:|" + get_lang_text(caption) + std::u16string(suffix));
        b->SetCommand(command);
        b->Show();
        return b;
    };
    American = button(587, u"$1", 587);
    Russian = button(588, u"$2", 588);
    Arabian = button(1025, u"$3", 1025);
    Why = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"Choose side why");
    // The label only shows text, so the Tab key is to pass it by.
    Why->TabStop = false;
    Cancel = button(486, u"$Cancel", 486);
    Cancel->IsCancel = true;
    // The one button here whose caption (614) and command (420) differ; Command acts on 420.
    Load = button(614, u"$Load", 420);
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

void TChoiceSide::FormShow() {
    // A second showing in the same style keeps all places, and also the description shown last.
    if (interface_style == LayoutStyle) return;
    OElement window;
    get_template_element(side_template, "window", window);
    Frame->ApplyElement(window, true);
    skin_button(American, "amer", 587, true);
    skin_button(Russian, "rus", 588, true);
    skin_button(Arabian, "arab", 1025, true);
    skin_button(Load, "load", 614, false);
    skin_button(Cancel, "cancel", 486, false);
    OElement why;
    get_template_element(side_template, "why", why);
    Why->SetVisible(!why.NotVisible);
    Why->Left = why.X;
    Why->Top = why.Y;
    Why->Width = why.Width;
    Why->Flags = why_flags;
    if (!why.ColorEntry.empty()) {
        try {
            int32_t colour = 0;
            // The lookup runs before anything is assigned, so when it throws, font, scheme and
            // colour are all untouched.
            Why->Canvas->Font = get_ui_color_font(why.ColorEntry, colour);
            // With the scheme on, the label would not take the colour set in the next line.
            Why->UseScheme = false;
            Why->TextColor = colour;
        } catch (const EUIDefinitionError&) {
            // an entry the colours lack keeps the label's default look
        }
    }
    LayoutStyle = interface_style;
    // Only the size is set; the position stays where it was.
    SetBounds(Left, Top, side_form_width, side_form_height);
}

bool TChoiceSide::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_mouse_move && Why) {
        std::u16string text;
        bool set = false;
        // The comparison with the present caption saves a repaint at each mouse move over the same
        // button.
        if (inside(American, event.X, event.Y) && Why->Caption != get_lang_text(504)) {
            text = get_lang_text(504);
            set = true;
        }
        if (inside(Russian, event.X, event.Y) && Why->Caption != get_lang_text(520)) {
            text = get_lang_text(520);
            set = true;
        }
        if (inside(Arabian, event.X, event.Y)) {
            text = get_lang_text(1114);
            set = true;
        }
        // Nothing clears the text when the pointer leaves a button, so the last side's description
        // stays until another side is pointed at.
        if (set) {
            Why->SetCaption(text);
            if (Parent) Parent->Invalidate();
        }
    }
    // The event goes on to the form in any case, so hovering and clicking the buttons work as
    // usual.
    return TDXForm::HandleEvent(event);
}

void TChoiceSide::Command(int32_t id) {
    switch (id) {
    case 420: ModalResult = side_choice_load; break;
    case 486:
        ModalResult = side_choice_cancel;
        // The buttons would otherwise still carry the hover flag of this showing when the dialog
        // is shown again.
        for (TDXImageButton* b : {American, Russian, Arabian, Load}) {
            b->Hover = false;
            b->Invalidate();
        }
        break;
    case 587: ModalResult = side_choice_american; break;
    case 588: {
        // Without the settings the question counts as open, so it is put each time.
        const std::string asked =
            registry_settings ? registry_settings->ReadString(russian_question_name(), russian_question_open)
                              : std::string(russian_question_open);
        // With a mod active the question is skipped. Without one, any stored value other than "Ne"
        // counts as confirmed.
        if (mod_active || asked != russian_question_open) {
            ModalResult = side_choice_russian;
            break;
        }
        const std::vector<std::u16string> answers{get_lang_text(483), get_lang_text(484)};
        // Only the first answer (index 0) stores the confirmation and closes the dialog. After the
        // other one the dialog stays open, nothing is stored, and the next click on the Russian
        // side asks again.
        if (show_query_dialog(get_lang_text(534), answers, false) == 0) {
            if (registry_settings) registry_settings->WriteString(russian_question_name(), russian_question_answered);
            ModalResult = side_choice_russian;
        }
        break;
    }
    case 1025: ModalResult = side_choice_arabian; break;
    default: break;
    }
}

// ---- the skirmish list ----

std::vector<std::string> skirmish_maps() {
    TFileList folders;
    // The order of the data files is kept, as the list shows the maps in it. A folder "^test" is
    // left out, "test" is taken.
    list_data_files("missions\\_skirmish", "", "*", folders);
    std::vector<std::string> maps;
    for (const TFileInfo& info : folders.items())
        if (!info.name.empty() && info.name[0] != '^') maps.push_back(info.name);
    return maps;
}

void TSkirmish::Done() {
    unregister_layout_mark(&LayoutStyle);
    free_form_children(this);
    Frame = nullptr;
    LoadButton = CancelButton = nullptr;
    List = nullptr;
}

void TSkirmish::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"Skirmish:|wind");
    Frame->Show();
    LoadButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Skirmish:|" + get_lang_text(485) + u"$1");
    // The commands 1 and 2 reach the caller unchanged, because this form's Command copies the id
    // into ModalResult.
    LoadButton->SetCommand(1);
    LoadButton->Show();
    CancelButton = TDXControl::Create<TDXImageButton>(this, 0, 0, 0, 0, u"Skirmish:|" + get_lang_text(486) + u"$2");
    CancelButton->SetCommand(2);
    CancelButton->Show();
    List = TDXControl::Create<TDXImageListBox>(this, 0, 0, 0, 0, u"Skirmish listbox:|Lst");
    // The list reports each change of row, which keeps SelectedMap in step with it.
    List->OnChange = [this](TDXControl*) { MapSelected(); };
    List->Show();
    LayoutStyle = -1;
    register_layout_mark(&LayoutStyle);
}

void TSkirmish::FormShow() {
    if (interface_style != LayoutStyle) {
        OElement window;
        get_template_element(skirmish_template, "window", window);
        Frame->ApplyElement(window, true);
        LoadButton->ReapplyElement(skirmish_template, "load", get_lang_text(485));
        CancelButton->ReapplyElement(skirmish_template, "cancel", get_lang_text(486));
        OElement list_window, place;
        get_template_element("Skirmish listbox", "window", list_window);
        List->ApplyElement(list_window);
        get_template_element(skirmish_template, "listbox", place);
        List->Left = place.X;
        List->Top = place.Y;
        SetBounds(Left, Top, Frame->Width, Frame->Height);
        // Comes after SetBounds, since the middle depends on the form's new size.
        CenterInView();
        LayoutStyle = interface_style;
    }
    // Outside the style check: each showing reads the folders anew and starts without a chosen
    // map.
    Refresh();
}

void TSkirmish::Refresh() {
    Maps = skirmish_maps();
    std::vector<std::u16string> rows;
    rows.reserve(Maps.size());
    // Only the rows are converted for display; Maps keeps the names as the data files gave them,
    // and the mission is started from those.
    for (const std::string& map : Maps) rows.push_back(platform::ansi_to_wide(map));
    set_list_rows(*List, rows, -1);
    // Cleared after the rows are set, so that no choice from the former rows is left, whatever the
    // list reported meanwhile.
    SelectedMap.clear();
}

void TSkirmish::MapSelected() {
    // Cleared first, so an index of -1 or one beyond Maps leaves the name empty.
    SelectedMap.clear();
    if (List && List->ItemIndex >= 0 && size_t(List->ItemIndex) < Maps.size())
        SelectedMap = Maps[static_cast<size_t>(List->ItemIndex)];
}

}  // namespace vnta
