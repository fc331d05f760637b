#include "editor/editor_application.hpp"

#include <QApplication>
#include <QLocale>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

#include "backends/ffmpeg/ffmpeg_video.hpp"
#include "backends/headless/memory_window.hpp"
#include "backends/sdl2/sdl_audio.hpp"
#include "editor/editor_main.hpp"
#include "editor/qt_dialogs.hpp"
#include "platform/termination_signals.hpp"

namespace vnta::editor {

struct EditorApplication::Impl {
    int& argc;
    char** argv;
    std::unique_ptr<QApplication> application;
};

EditorApplication::EditorApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>(Impl{argc, argv, {}})) {}

EditorApplication::~EditorApplication() {
    clear_qt_dialog_hooks();
    impl_->application.reset();
}

void EditorApplication::start() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if ((!platform || !*platform) && (!display || !*display)) {
        std::fprintf(stderr, "vtedit: no display to show the editor on (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
        std::exit(2);
    }
    install_ffmpeg_video();  // the scripts' minimap video
    // The engine's window until test play brings its own: in memory, packed 5-5-5 as the editor
    // draws everything.
    backends::install_headless_backend(backends::MemoryWindowOptions{.is_565 = false});
    backends::install_sdl_audio();
    // Before Qt starts its threads: the signals are then taken by the watching thread alone.
    platform::watch_termination_signals([] { request_editor_close(); });
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    // Numbers with "." whatever the user's locale (the engine never changes the C locale).
    QLocale::setDefault(QLocale::c());
    install_qt_dialog_hooks();
}

}  // namespace vnta::editor
