#pragma once
// The editor's front end before its body runs: the Qt application object and the backends the
// engine runs on in the editor (the memory window with 5-5-5 pixels until test play has its own
// window, the SDL sound device for audio only, the FFmpeg video decoder, the Qt dialogs), and the
// termination signals, which close the editor as its own "Close" would. No Qt types here, so that
// the program's main file stays free of Qt.
#include <memory>

namespace vnta::editor {

class EditorApplication {
public:
    // Keeps the arguments for the Qt application, which start() makes.
    EditorApplication(int& argc, char** argv);
    ~EditorApplication();
    EditorApplication(const EditorApplication&) = delete;
    EditorApplication& operator=(const EditorApplication&) = delete;

    // Installs the backends and makes the Qt application. Without a display to show windows on
    // (no DISPLAY and no QT_QPA_PLATFORM) it says so and ends the process with exit code 2, as a
    // bad switch does, where Qt would abort.
    void start();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vnta::editor
