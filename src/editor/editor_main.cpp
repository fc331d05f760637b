#include "editor/editor_main.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <memory>

#include "base/error_report.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/thread_error_slots.hpp"
#include "editor/compile_progress.hpp"
#include "editor/core/editor_script_build.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/hex_overlay.hpp"
#include "editor/core/mod_list.hpp"
#include "editor/editor_glyphs.hpp"
#include "editor/fedmain.hpp"
#include "editor/file_forms.hpp"
#include "editor/form_registry.hpp"
#include "editor/mod_forms.hpp"
#include "editor/qt_text.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "render/map_view.hpp"
#include "screen/game_screen.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/main_window.hpp"
#include "ui/mouse_cursor.hpp"
#include "video/avi_control.hpp"
#include "video/video_forms.hpp"
#include "world/sim_globals.hpp"

// The font library Qt draws its texts with keeps its caches until the process ends; the leak
// checker of the sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace vnta::editor {

namespace {

std::function<int32_t()> screen_width_hook;
std::atomic<bool> close_requested{false};

// The editor's end: the main window and its forms go, then the engine's window and desktop.
void free_editor_windows(std::unique_ptr<TFEdMain>& main_window_form) {
    TDXForm* game_screen = main_window_form ? main_window_form->game_screen_form : nullptr;
    main_window_form.reset();
    free_editor_forms();
    if (game_screen) {
        game_screen->InModal = false;
        game_screen->Destroy();
    }
    stop_mouse_thread();
    if (display_back_surface) shutdown_display(true);
    destroy_main_window();
    // The forms the in-game screen made on the desktop (its video forms) go with the desktop.
    while (desktop && !desktop->Children.empty()) desktop->Children.back()->Destroy();
    game_video_forms = {};
    free_desktop();
}

}  // namespace

int32_t primary_screen_width() {
    if (screen_width_hook) return screen_width_hook();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void set_primary_screen_width_hook(std::function<int32_t()> hook) { screen_width_hook = std::move(hook); }

void run_handler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        log_write(log_channel_crash, std::string("Editor handler: ") + error.what());
        platform::show_message_box(platform::utf8_to_utf16(error.what()), u"Vantorra Ed", platform::BoxKind::error);
    }
}

void exec_modal(QWidget* form) {
    if (!form) return;
    if (form->isVisible()) throw Exception("Cannot make a visible window modal");
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->exec();
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    QEventLoop loop;
    QPointer<QWidget> watched(form);
    while (watched && watched->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (watched) watched->setWindowModality(Qt::NonModal);
}

void request_editor_close() {
    close_requested = true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [] {
            if (auto* picker = qobject_cast<TFrmSelectMod*>(QApplication::activeModalWidget())) {
                picker->Button1Click();
            } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
            if (FEdMain) FEdMain->close();
        },
        Qt::QueuedConnection);
}

void editor_main() {
    // 1: numbers with "." (the C locale, Qt's set by the application), 5-5-5 pixels, no time
    // meters, no fog.
    display_565 = false;
    meters_hidden = true;
    fog_mode = 2;
    reset_editor_state();
    // 2
    QCoreApplication::setApplicationName("Vantorra Ed");
    // 3
    pak_force_directories("mods");
    // 4: the mod forms, the wizard and the identification form; the headers' picture.
    install_file_forms();
    auto creator = std::make_unique<TFrmCreateMod>();
    auto picker = std::make_unique<TFrmSelectMod>(creator.get());
    create_editor_form("TFrmWizard");
    create_editor_form("TFrmIdentify");
    // 5
    if (!mods_exist() && !close_requested) {
        creator->exec();
        mod_list.clear();
        build_mod_list();
        picker->FillModBox();
    }
    // 6
    if (!close_requested) picker->exec();
    if (picker->close_editor || close_requested || !editor_state.mod_selected) {
        free_editor_forms();
        platform::exit_process(0);
    }
    picker.reset();
    creator.reset();
    // 7: the desktop's colour depth cannot be read or changed here.
    log_write(3, "Desktop colour depth: not switched (the display is 16-bit in the editor's own window)");
    // The game's parts the editor runs: the in-game screen's factory and hooks, the AVI controls'
    // video system.
    install_game_screen();
    install_video_forms();
    // The hex overlay and the textured ground in the map view, the ground textures with the
    // game's pictures.
    install_editor_overlay();
    // 8, with the editor's build of the script compiler and runtime behind the progress window.
    std::unique_ptr<TFEdMain> main_window_form(new TFEdMain());
    create_editor_form("TFGallery");
    register_compile_progress_form();
    create_editor_forms(main_window_form.get());
    install_editor_script_build(dynamic_cast<TFProgress*>(editor_form("TFProgress")));
    try {
        // 9: an error here ends the program through the crash path.
        main_window_form->StartUp();
        // 10
        // Maximised; where no window manager maximises it, the screen's size is taken in its place.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            main_window_form->setGeometry(screen->availableGeometry());
        main_window_form->showMaximized();
        if (!close_requested) QApplication::exec();
    } catch (...) {
        clear_editor_script_build();
        free_editor_windows(main_window_form);
        clear_file_forms();
        clear_editor_overlay();
        clear_game_screen_hooks();
        clear_video_forms();
        throw;
    }
    // 11
    avi_system.CloseAll();
    log_write(3, "Desktop colour depth: nothing to restore");
    clear_editor_script_build();
    free_editor_windows(main_window_form);
    clear_file_forms();
    clear_editor_overlay();
    clear_game_screen_hooks();
    clear_video_forms();
    free_sound_system();
    clear_sound_hooks();
    if (any_error_slot_set()) {
        try {
            WriteErrorLog("Unknown Error", false);
        } catch (const std::exception& error) {
            log_write(log_channel_crash, std::string("Error report not written: ") + error.what());
        }
    }
    // 12: run_program's clean-up ends the process with exit code 0.
}

}  // namespace vnta::editor
