/*
 * Puts the in-game chat window on the desktop and connects it, the diplomacy dialog and the
 * statistics window to the global hooks of the game screen and the session. A call of the chat
 * hook finds or makes the form; showing it lays it out if the interface style has changed, and
 * Command then sends or drops the typed text. The hooks' earlier contents wait in one static
 * record, so install and clear work as a pair.
 */
#include "lobby/ingame_chat.hpp"

#include <functional>
#include <string>
#include <utility>

#include "base/language_texts.hpp"
#include "gfx/surface_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "lobby/diplomacy.hpp"
#include "lobby/net_statistics.hpp"
#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "platform/text_encoding.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/hint_messages.hpp"
#include "ui/display.hpp"
#include "ui/form_registry.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/ui_templates.hpp"
#include "world/multi_def.hpp"

namespace vnta {

namespace {

constexpr std::string_view chat_template = "MultiChat";
constexpr std::string_view edit_template = "MultiChat edit";

OElement element_of(std::string_view template_name, std::string_view name) {
    OElement e;
    get_template_element(template_name, name, e);
    return e;
}

// Matches by class, not by name, and takes the first match among the desktop's children. It never
// makes a form, so callers can use it just to ask whether one exists.
TChatForm* find_chat_form() {
    if (!desktop) return nullptr;
    for (TDXControl* c : desktop->Children)
        if (auto* form = dynamic_cast<TChatForm*>(c)) return form;
    return nullptr;
}

}  // namespace

// The controls are made without position or size here; FormShow gives them both from the
// templates. Resetting LaidOutStyle at the end makes the first show do that work.
void TChatForm::FormCreate() {
    Frame = TDXControl::Create<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiChat:|wind");
    Edit = TDXControl::Create<TDXImageEdit>(this, 0, 0, 0, 0, u"MultiChat edit:|ed");
    Edit->Enabled = true;
    Title = TDXControl::Create<TDXLabel>(this, 0, 0, 0, 0, u"MultiChat nadpis");
    // Pointers to the member fields let one loop both make the buttons and store them. Each
    // command id is also the number of the caption's language text, and the names end in $1, $2
    // and $3.
    const std::pair<TDXImageButton**, int32_t> buttons[] = {
        {&SendButton, chat_send}, {&ChangeButton, chat_change}, {&CancelButton, chat_cancel}};
    for (size_t k = 0; k < 3; ++k) {
        const auto [button, command] = buttons[k];
        *button = TDXControl::Create<TDXImageButton>(
            this, 0, 0, 0, 0, u"MultiChat:|" + get_lang_text(command) + u"$" + std::u16string(1, char16_t(u'1' + k)));
        (*button)->SetCommand(command);
    }
    CancelButton->IsCancel = true;
    LaidOutStyle = -1;
}

void TChatForm::FormShow() {
    // Showing the form again in an unchanged style skips the whole layout, including the centring,
    // and just moves the focus.
    if (LaidOutStyle != interface_style) {
        OElement window = element_of(chat_template, "window");
        // The frame comes first because the form takes its size from it, and the title and the
        // edit are placed by that width.
        Frame->ApplyElement(window, true);
        Frame->Show();
        Width = Frame->Width;
        Height = Frame->Height;
        const OElement caption = element_of(chat_template, "caption");
        Title->UseScheme = false;
        // If the colour entry is not defined, the exception comes before either assignment, so the
        // title keeps its font and colour.
        try {
            int32_t colour = 0;
            Title->Canvas->Font = get_ui_color_font(caption.ColorEntry, colour);
            Title->TextColor = colour;
        } catch (const EUIDefinitionError&) {
        }
        Title->Flags = text_centre;
        Title->SetBounds(0, caption.Y, Width, caption.Height);
        Title->SetCaption(get_lang_text(692));
        Title->Show();
        const std::pair<TDXImageButton*, const char*> buttons[] = {
            {SendButton, "send"}, {ChangeButton, "change"}, {CancelButton, "cancel"}};
        for (const auto& [button, name] : buttons) {
            button->ApplyElement(element_of(chat_template, name), true);
            button->Show();
        }
        // The edit's size comes from its own template and has to be known before it is centred: a
        // form 400 wide and an edit 300 wide give Left 50. The height at which it sits comes from
        // the chat template.
        Edit->ApplyElement(element_of(edit_template, "window"));
        Edit->Left = (Width - Edit->Width) / 2;
        Edit->Top = element_of(chat_template, "edit").Y;
        Edit->SetMultiLine(true);
        Edit->MaxLines = chat_max_lines;
        Edit->MaxLength = chat_max_characters;
        Edit->ForbiddenChars = u"\r";
        // Enter and Escape go through Command, so the keys and the buttons behave alike.
        Edit->OnEnter = [this](TDXControl*) { Command(chat_send); };
        Edit->OnEscape = [this](TDXControl*) { Command(chat_cancel); };
        Edit->Show();
        CenterInView();
        // Recorded last, so that a layout cut short by an exception is done again at the next
        // show.
        LaidOutStyle = interface_style;
    }
    TDXControl::SetFocus(Edit);
}

// Sending and cancelling both empty the edit, so the next show starts without old text. An empty
// line is not sent, but the window still closes. Opening the diplomacy dialog leaves the form and
// its text as they are.
void TChatForm::Command(int32_t id) {
    switch (id) {
        case chat_send:
            if (!Edit->Text.empty()) multi.SendChat(platform::wide_to_ansi(Edit->Text));
            Edit->SetText(u"");
            Hide();
            return;
        case chat_change: show_diplomacy_dialog(); return;
        case chat_cancel:
            Edit->SetText(u"");
            Hide();
            return;
        default: return;
    }
}

TChatForm* chat_form() {
    if (TChatForm* form = find_chat_form()) return form;
    if (!desktop) return nullptr;
    // Creation goes through the form registry and so relies on the factory that
    // install_multiplayer_game_forms registers. A form of another class would come back as null.
    return dynamic_cast<TChatForm*>(create_registered_form("TChatForm", desktop, 0, 0, 0, 0, u"ChatForm"));
}

namespace {

struct tsavedhooks {
    bool installed = false;
    std::function<void()> chat_form, diplomacy_form, reset_diplomacy_player;
    std::function<TDXForm*()> in_game_chat_form;
    std::function<void()> show_statistics_window;
    std::function<void(const std::u16string&, int32_t, int32_t)> add_hint;
    std::function<std::string()> multiplayer_status;
};
tsavedhooks saved;

}  // namespace

void install_multiplayer_game_forms() {
    // A second install would save this code's own handlers as the earlier ones, and clearing could
    // then no longer bring the real ones back.
    if (saved.installed) return;
    saved.installed = true;
    register_form_factory("TChatForm", [](TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                           int32_t height, const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TChatForm>(parent, left, top, width, height, name);
    });
    install_diplomacy_form();
    install_statistics_window();
    saved.chat_form = std::exchange(game_screen_forms.chat_form, [] {
        if (TChatForm* form = chat_form()) form->Show();
    });
    saved.diplomacy_form = std::exchange(game_screen_forms.diplomacy_form, show_diplomacy_dialog);
    saved.reset_diplomacy_player = std::exchange(game_screen_forms.reset_diplomacy_player, reset_diplomacy_layout);
    // Uses the plain lookup rather than chat_form, so that asking for the form does not create
    // one.
    saved.in_game_chat_form = std::exchange(game_screen_forms.in_game_chat_form, []() -> TDXForm* { return find_chat_form(); });
    saved.show_statistics_window = std::exchange(multi_game_hooks.show_statistics_window, show_statistics_window);
    // The session's messages and chat lines: a side colour + 20 goes to the message lines.
    saved.add_hint = std::exchange(multi_game_hooks.add_hint, [](const std::u16string& text, int32_t ms, int32_t kind) {
        add_hint_message(text, ms, kind, -1, -1);
    });
    saved.multiplayer_status = std::exchange(multiplayer_status_hook, [] {
        return multiplayer ? network_debug_text : std::string();
    });
}

void clear_multiplayer_game_forms() {
    // Without a prior install the saved functions are empty, and moving them back would wipe the
    // hooks.
    if (!saved.installed) return;
    register_form_factory("TChatForm", nullptr);
    clear_diplomacy_form();
    clear_statistics_window();
    game_screen_forms.chat_form = std::move(saved.chat_form);
    game_screen_forms.diplomacy_form = std::move(saved.diplomacy_form);
    game_screen_forms.reset_diplomacy_player = std::move(saved.reset_diplomacy_player);
    game_screen_forms.in_game_chat_form = std::move(saved.in_game_chat_form);
    multi_game_hooks.show_statistics_window = std::move(saved.show_statistics_window);
    multi_game_hooks.add_hint = std::move(saved.add_hint);
    multiplayer_status_hook = std::move(saved.multiplayer_status);
    // A moved-from std::function has an unspecified value; a fresh record empties them and drops
    // the installed flag, so install can run again.
    saved = tsavedhooks{};
}

}  // namespace vnta
