#pragma once
// TFEdMain: the editor's main window and the hub of the editor. It owns the menus (built from
// editor/core/editor_menus), the tool and layer panels, the map view's panel with the status and
// error bars, the bottom pages and the timers; its state is editor/core/editor_state. The engine
// calls back through game_start_hooks (game closed, mission loaded, an empty map started), which
// the window installs while it exists. Components keep their names as object names, handlers are
// slots of their names.
#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "editor/core/editor_menus.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/edform.hpp"

namespace vnta {
class TDXForm;
}

namespace vnta::editor {

class TAreasPage;

class TFEdMain : public TEdForm {
    Q_OBJECT
public:
    explicit TFEdMain(QWidget* parent = nullptr);
    ~TFEdMain() override;

    // The main-window start-up: the game window and display, the in-game screen, the game set-up,
    // an empty 60 x 60 map, the mission controls and the timers. A screen narrower than 1024
    // pixels ends the process with exit code 1.
    void StartUp();

    void UpdateCaption();
    void UpdateModeMenu();
    void UpdateMapControls();
    // The menu refresh (update_editor_menus); only while the window is shown.
    void update_editor_menus();
    void SaveExportPath();
    // The layer panel's and the tool buttons' marks from the state.
    void UpdateLayerPanel();
    void UpdateToolButtons();

    // The menu item or menu of that object name; nil when there is none.
    QAction* menu_item(std::string_view name) const;
    // The menu facts as the window knows them now (the map's selection, the windows).
    tmenufacts menu_facts() const;

    // Components.
    QMenuBar* MainMenu;
    QMenu* HEditMenuCommands;
    QMenu* HEditMenuFile;
    QWidget* LeftPanel;
    QWidget* RightPanel;
    QWidget* ScreenPanel;
    QLabel* GameImage;
    QScrollBar* HorzScrollBar;
    QScrollBar* VertScrollBar;
    QStatusBar* StatusBar1;
    QLabel* StatusInfo;  // StatusBar1's one panel
    QStatusBar* ErrorBar;
    QLabel* ErrorPanel;  // ErrorBar's one panel
    QListWidget* SelTerrainList;
    QTabWidget* PageControl;
    TAreasPage* AreasPage;  // the page "Areas" of PageControl
    QLabel* ImActive;
    QTimer* GameTimer;
    QTimer* ToolTimer;
    QTimer* InitTimer;
    QTimer* ErrorTimer;
    QTimer* WizardTimer;

    // The per-layer and per-tool control arrays ([1..7], [1..16]).
    std::array<QWidget*, layer_count + 1> layer_eye_panels{};
    std::array<QLabel*, layer_count + 1> layer_eyes{};
    std::array<QGroupBox*, layer_count + 1> layer_boxes{};
    std::array<QToolButton*, tool_count + 1> tool_buttons{};
    QButtonGroup* ToolGroup;
    terrorbar error_bar;
    bool closing = false;  // FormClose ran
    int resize_count = 0;  // up to 3: the wizard timer waits for two resizes
    TDXForm* game_screen_form = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void IExitClick();
    void ILayerClick();
    void ILayerVisibilityClick();
    void IShowAllClick();
    void IHandSelectionClick();
    void ILassoSelectionClick();
    void IMoveSelectionClick();
    void IMagicWandSelectionClick();
    void ICreateUnitClick();
    void ICreateEnvClick();
    void IGrassToolClick();
    void IWinZuveClick();
    void IWinGrassClick();
    void IWinConfigsIntClick();
    void IWinDevelopClick();
    void IWinMinimapClick();
    void IWinMemStatClick();
    void IWinDebugClick();
    void IWindowsClick();
    void ISelectionClick();
    void IEscapeClick();
    void Wizard1Click();
    // The mission file commands (editor/core/file_commands).
    void IOpenMissionClick();
    void IRestartMissionClick();
    void ISaveMapClick();
    void ISaveMapAsClick();
    void ISaveAMapCopyClick();
    void ICreateBackupClick();
    void ErrorTimerTimer();
    void InitTimerTimer();
    void WizardTimerTimer();
    void ToolTimerTimer();
    void AppIdle();

public:
    // A layer command (1..7) as a click on the layer's box; a visibility command as a click on
    // its eye; a tool command (1..16) as a click on its button.
    void select_layer(int32_t layer);
    void toggle_layer_visibility(int32_t layer);
    void select_tool(int32_t tool);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    QMenu* build_menu(QMenu* menu, const tmenuentry& entry);
    void build_panels();
    void apply_menu_model(const tmenumodel& model);
    void connect_item(QAction* action, const std::string& name);
    // Shows a window modally; a window already shown cannot be made modal (the error is raised).
    void show_modal(std::string_view class_name);
    void show_window(std::string_view class_name);
    void install_engine_hooks();
    void clear_engine_hooks();

    std::map<std::string, QAction*, std::less<>> items_;
    std::map<std::string, QActionGroup*, std::less<>> radio_groups_;
    bool shown_once_ = false;
    bool destroyed_ = false;
};

// The main window while it exists; nil before and after.
extern TFEdMain* FEdMain;

}  // namespace vnta::editor
