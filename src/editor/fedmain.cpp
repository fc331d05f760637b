/*
 * Builds the editor's main window and ties its menus, tools, layers and timers to the commands
 * behind them. The constructor makes the widgets, restores the stored bounds, prepares the edit
 * state and hands callbacks to the engine; StartUp, called afterwards, brings up sound, display
 * and an empty map. Menu commands run under run_handler and work on the shared editor_state or go
 * through editor_entries. Menu models computed from menu_facts are then applied to the actions by
 * name. FormClose saves the settings and stops the timers, and the destructor takes the callbacks
 * out again.
 */
#include "editor/fedmain.hpp"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "base/data_files.hpp"
#include "base/main_ini.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "editor/areas_page.hpp"
#include "editor/core/edit_commands.hpp"
#include "editor/core/edit_state.hpp"
#include "editor/core/editor_entries.hpp"
#include "editor/core/file_commands.hpp"
#include "editor/editor_glyphs.hpp"
#include "editor/editor_main.hpp"
#include "editor/form_registry.hpp"
#include "editor/qt_text.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/dialogs.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "render/terrain_sectors.hpp"
#include "save/game_start.hpp"
#include "screen/game_starts.hpp"
#include "sim/unit_creation.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "ui/control.hpp"
#include "ui/display.hpp"
#include "ui/form.hpp"
#include "ui/form_registry.hpp"
#include "ui/main_window.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "world/sim_globals.hpp"

namespace vnta::editor {

// Set by the constructor and cleared by the destructor. The close request of editor_main reads it
// later from the event loop, so it must not outlive the window.
TFEdMain* FEdMain = nullptr;

namespace {

// Indexed by tool number; slot 0 is blank because tools count from 1. The order must match
// tool_hints and the cases of tool_glyph.
constexpr std::array<const char*, tool_count + 1> tool_names = {
    "",         "ToolHand",        "ToolLasso",       "ToolMoveSelection", "ToolMagicWand", "ToolUnit",
    "ToolEnv",  "ToolGrass",       "ToolWood",        "ToolWay",           "ToolRaiseHeight", "ToolLowerHeight",
    "ToolDeleteUnit", "ToolDeleteEnv", "ToolDeleteGrass", "ToolDeleteWater", "ToolDeleteSource"};
// The two empty hints belong to tools 8 and 9, whose buttons are hidden.
constexpr std::array<const char*, tool_count + 1> tool_hints = {
    "",           "Selection",   "Lasso",       "Move Selection", "Magic Wand",   "Create Unit",
    "Place Environment", "Grass Tool", "",       "",               "Raise Hex",    "Lower Hex",
    "Delete Unit", "Delete Env", "Delete Grass", "Delete Water",   "Delete Source"};
// Indexed by layer number, with slot 0 unused, like the tool tables.
constexpr std::array<const char*, layer_count + 1> layer_box_captions = {
    "", "F1 - Height layer", "F2 - Terrain layer", "F3 - Grass layer", "F4 - Env. layer",
    "F5 - Unit layer", "F6 - Info layer", "F7 - Water layer"};
// The bottom pages, in order; a tool's page by its tool number.
constexpr std::array<const char*, 6> page_names = {"TabAreas", "TabUnitList", "TabGrass", "TabUnits",
                                                   "TabEnvironment", "TabWand"};
// Pairs with page_names by index, so a page added to one table must be added at the same place in
// the other.
constexpr std::array<const char*, 6> page_captions = {"Areas", "Unit List", "Grass", "Units", "Environment", "Wand"};
// Positions in page_names; select_tool uses them as tab indices, so reordering the pages means
// changing these too.
constexpr int page_grass = 2, page_units = 3, page_environment = 4, page_wand = 5;

// Tool 7 gives page 2, for example. Tools without a page of their own, such as the lasso, give
// page 0, Areas.
int page_of_tool(int32_t tool) {
    switch (tool) {
        case 4: return page_wand;
        case 5: return page_units;
        case 6: return page_environment;
        case 7: return page_grass;
        default: return 0;
    }
}

// The background fill is switched on here because FormShow later colours the headers through their
// palette, which has no effect without it.
QLabel* section_header(const char* text, const char* name, QWidget* parent) {
    auto* header = new QLabel(QString::fromUtf8(text), parent);
    header->setObjectName(name);
    header->setAutoFillBackground(true);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    return header;
}

// A null object or a missing tag gives 0, which the layer functions refuse because their numbers
// start at 1.
int32_t tag_of(const QObject* object) { return object ? object->property("tag").toInt() : 0; }

}  // namespace

// The order matters: the widgets and the object name must exist before Loaded and FormCreate use
// them, and the engine gets its callbacks last, when the form they act on is ready.
TFEdMain::TFEdMain(QWidget* parent) : TEdForm(parent) {
    setObjectName("FEdMain");
    FEdMain = this;
    build_panels();
    GameTimer = new QTimer(this);
    GameTimer->setObjectName("GameTimer");
    GameTimer->setInterval(0);  // the idle handler: one pass of test play per turn of the event loop
    // While the grass tool is current, each tick repeats its brush; ticks under other tools do
    // nothing.
    ToolTimer = new QTimer(this);
    ToolTimer->setObjectName("ToolTimer");
    ToolTimer->setInterval(55);
    InitTimer = new QTimer(this);
    InitTimer->setObjectName("InitTimer");
    InitTimer->setInterval(10);
    ErrorTimer = new QTimer(this);
    ErrorTimer->setObjectName("ErrorTimer");
    ErrorTimer->setInterval(500);
    // Polls once a second until the window has had enough resize events, then opens the wizard
    // once.
    WizardTimer = new QTimer(this);
    WizardTimer->setObjectName("WizardTimer");
    WizardTimer->setInterval(1000);
    connect(GameTimer, &QTimer::timeout, this, &TFEdMain::AppIdle);
    connect(ToolTimer, &QTimer::timeout, this, &TFEdMain::ToolTimerTimer);
    connect(InitTimer, &QTimer::timeout, this, &TFEdMain::InitTimerTimer);
    connect(ErrorTimer, &QTimer::timeout, this, &TFEdMain::ErrorTimerTimer);
    connect(WizardTimer, &QTimer::timeout, this, &TFEdMain::WizardTimerTimer);
    // Looks up the stored bounds by object name and replaces the size set in build_panels, so it
    // has to follow both.
    Loaded();
    FormCreate();
    // The error bar starts here already, while StartUp starts InitTimer and WizardTimer after its
    // work is done.
    ErrorTimer->start();
    install_engine_hooks();
}

// Shuts the display down if FormClose has not run, then removes the callbacks, which hold this
// pointer and would otherwise be called on a destroyed window.
TFEdMain::~TFEdMain() {
    FormDestroy();
    clear_engine_hooks();
    if (FEdMain == this) FEdMain = nullptr;
}

// ---- Building the form ----

void TFEdMain::build_panels() {
    // A default size, used when Loaded finds no other bounds to restore.
    resize(1024, 700);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    root->setMenuBar(MainMenu);

    // The left panel: the tools, the hex under the cursor, the selected hexes.
    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName("LeftPanel");
    LeftPanel->setFixedWidth(136);
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(2, 2, 2, 2);
    left->addWidget(section_header(" Tools", "ToolsHeader", LeftPanel));
    auto* tools = new QGridLayout();
    tools->setSpacing(2);
    ToolGroup = new QButtonGroup(this);
    // Checking one button unchecks the others, so UpdateToolButtons has to check just the current
    // one.
    ToolGroup->setExclusive(true);
    // Counts the buttons placed, not the tools, so the hidden ones leave no gap in the grid.
    int cell = 0;
    for (int32_t tool = 1; tool <= tool_count; ++tool) {
        auto* b = new QToolButton(LeftPanel);
        b->setObjectName(tool_names[static_cast<size_t>(tool)]);
        b->setProperty("tag", tool);
        b->setFixedSize(28, 28);
        b->setIcon(tool_glyph(tool));
        b->setIconSize(QSize(24, 24));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolTip(tool_hints[static_cast<size_t>(tool)]);
        ToolGroup->addButton(b, tool);
        // Hidden tools are stored as well, so the array can be indexed by any tool number from 1
        // to tool_count.
        tool_buttons[static_cast<size_t>(tool)] = b;
        if (tool == 8 || tool == 9) {  // the wood and way tools are not offered
            b->hide();
            continue;
        }
        // Four buttons to a row. Tools 1 to 7 take cells 0 to 6, 8 and 9 are skipped, and tool 10
        // takes cell 7, which is row 1, column 3.
        tools->addWidget(b, cell / 4, cell % 4);
        ++cell;
        // The clicked signal comes from a click and not from setChecked, so select_tool can check
        // the button without being called again.
        connect(b, &QToolButton::clicked, this, [this, tool] { run_handler([&] { select_tool(tool); }); });
    }
    left->addLayout(tools);
    left->addWidget(section_header(" Hex Info", "HexInfoHeader", LeftPanel));
    auto* info = new QGridLayout();
    int row = 0;
    for (const char* field : {"X", "Y", "Terrain", "Height", "Water", "Slope", "Kind"}) {
        info->addWidget(new QLabel(QString::fromUtf8(field) + ":", LeftPanel), row, 0);
        auto* value = new QLabel(LeftPanel);
        // No member keeps these labels; they can be found by this name, for example
        // HexInfoTerrain.
        value->setObjectName(QString("HexInfo") + field);
        info->addWidget(value, row, 1);
        ++row;
    }
    left->addLayout(info);
    left->addWidget(section_header(" Selected Hex's", "SelectedHeader", LeftPanel));
    SelTerrainList = new QListWidget(LeftPanel);
    SelTerrainList->setObjectName("SelTerrainList");
    left->addWidget(SelTerrainList, 1);

    // The middle: the status bar, the map view with its scroll bars, the error bar.
    auto* middle = new QVBoxLayout();
    middle->setSpacing(0);
    StatusBar1 = new QStatusBar(this);
    // The status bar sits above the map, unlike the error bar, which goes below it.
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusInfo = new QLabel("Info", StatusBar1);
    StatusInfo->setObjectName("StatusInfo");
    StatusBar1->addWidget(StatusInfo, 1);
    middle->addWidget(StatusBar1);
    ScreenPanel = new QWidget(this);
    ScreenPanel->setObjectName("ScreenPanel");
    auto* screen = new QGridLayout(ScreenPanel);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    GameImage = new QLabel(ScreenPanel);
    GameImage->setObjectName("GameImage");
    GameImage->setMinimumSize(200, 150);
    GameImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    GameImage->setAutoFillBackground(true);
    QPalette black = GameImage->palette();
    // Black shows wherever the label has no picture, and needs the background fill set above.
    black.setColor(QPalette::Window, Qt::black);
    GameImage->setPalette(black);
    VertScrollBar = new QScrollBar(Qt::Vertical, ScreenPanel);
    VertScrollBar->setObjectName("VertScrollBar");
    HorzScrollBar = new QScrollBar(Qt::Horizontal, ScreenPanel);
    HorzScrollBar->setObjectName("HorzScrollBar");
    screen->addWidget(GameImage, 0, 0);
    screen->addWidget(VertScrollBar, 0, 1);
    screen->addWidget(HorzScrollBar, 1, 0);
    middle->addWidget(ScreenPanel, 1);
    ErrorBar = new QStatusBar(this);
    ErrorBar->setObjectName("ErrorBar");
    ErrorBar->setSizeGripEnabled(false);
    ErrorBar->setAutoFillBackground(true);
    ErrorPanel = new QLabel("Last Error: None", ErrorBar);
    ErrorPanel->setObjectName("ErrorPanel");
    ErrorBar->addWidget(ErrorPanel, 1);
    middle->addWidget(ErrorBar);

    // The right panel: one box per layer with its eye; the current layer's mark.
    RightPanel = new QWidget(this);
    RightPanel->setObjectName("RightPanel");
    RightPanel->setFixedWidth(150);
    auto* right = new QVBoxLayout(RightPanel);
    right->setContentsMargins(2, 2, 2, 2);
    right->addWidget(section_header(" Layers", "LayersHeader", RightPanel));
    for (int32_t layer = 1; layer <= layer_count; ++layer) {
        auto* box = new QGroupBox(layer_box_captions[static_cast<size_t>(layer)], RightPanel);
        box->setObjectName(QString("LayerBox%1").arg(layer));
        box->setProperty("tag", layer);
        box->setFixedHeight(44);
        // Group boxes and labels have no click signal, so eventFilter catches the mouse presses on
        // the box, the eye panel and the eye.
        box->installEventFilter(this);
        auto* panel = new QWidget(box);
        panel->setObjectName(QString("LayerEyePanel%1").arg(layer));
        // Box, panel and eye carry the same layer number, so a press on any of them finds its
        // layer through tag_of.
        panel->setProperty("tag", layer);
        panel->setGeometry(8, 20, 24, 18);
        auto* eye = new QLabel(panel);
        eye->setObjectName(QString("LayerEye%1").arg(layer));
        eye->setProperty("tag", layer);
        eye->setGeometry(2, 2, 20, 14);
        panel->installEventFilter(this);
        eye->installEventFilter(this);
        layer_boxes[static_cast<size_t>(layer)] = box;
        layer_eye_panels[static_cast<size_t>(layer)] = panel;
        layer_eyes[static_cast<size_t>(layer)] = eye;
        right->addWidget(box);
    }
    right->addStretch(1);
    // Stays out of the layout, because UpdateLayerPanel moves it by hand into the current layer's
    // box.
    ImActive = new QLabel(RightPanel);
    ImActive->setObjectName("ImActive");
    ImActive->setPixmap(active_layer_glyph());
    ImActive->setFixedSize(12, 12);

    auto* top = new QHBoxLayout();
    top->setSpacing(2);
    top->addWidget(LeftPanel);
    top->addLayout(middle, 1);
    top->addWidget(RightPanel);
    root->addLayout(top, 1);

    // The bottom pages.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setFixedHeight(180);
    // The pages are added in table order, which makes the tab index equal to the index in
    // page_names.
    for (size_t k = 0; k < page_names.size(); ++k) {
        auto* page = new QWidget(PageControl);
        page->setObjectName(page_names[k]);
        PageControl->addTab(page, page_captions[k]);
    }
    auto* areas = new QVBoxLayout(PageControl->widget(0));
    areas->setContentsMargins(0, 0, 0, 0);
    // Just page 0 gets its contents here; the other pages are left empty by this function.
    areas->addWidget(AreasPage = new TAreasPage(PageControl->widget(0)));
    root->addWidget(PageControl);
    // Needs MainMenu, made at the top of this function.
    build_menus();
}

// Builds the menus from the tables of entries, then connects two menus by name. The tables must
// contain MWindows and MSelection, because items_.at throws for a missing name.
void TFEdMain::build_menus() {
    for (const tmenuentry& entry : editor_menu_bar()) {
        QMenu* menu = build_menu(MainMenu->addMenu(qt_text(entry.caption)), entry);
        // The hidden menu's items work by their shortcuts although the menu is never shown.
        if (entry.name == "MHidden")
            for (QAction* action : menu->actions()) addAction(action);
    }
    // Taken by position: the first popup is the command menu and the second the file menu.
    const auto& popups = editor_popup_menus();
    HEditMenuCommands = build_menu(new QMenu(qt_text(popups[0].caption), this), popups[0]);
    HEditMenuFile = build_menu(new QMenu(qt_text(popups[1].caption), this), popups[1]);
    // Refreshes the items just before the menu opens, so changes made without a menu command are
    // seen too.
    connect(items_.at("MWindows")->menu(), &QMenu::aboutToShow, this, &TFEdMain::IWindowsClick);
    connect(items_.at("MSelection")->menu(), &QMenu::aboutToShow, this, &TFEdMain::ISelectionClick);
}

// Fills a menu from its entry and calls itself for submenus. Every named menu and item goes into
// items_, which menu_item and apply_menu_model search later.
QMenu* TFEdMain::build_menu(QMenu* menu, const tmenuentry& entry) {
    menu->setObjectName(QString::fromStdString(entry.name));
    menu->menuAction()->setObjectName(QString::fromStdString(entry.name));
    // One table serves the menu bar and the popups, so a name used twice would keep the action
    // added last.
    items_[entry.name] = menu->menuAction();
    for (const tmenuentry& child : entry.items) {
        switch (child.kind) {
            case menu_entry_kind::separator: menu->addSeparator(); break;
            case menu_entry_kind::submenu: build_menu(menu->addMenu(qt_text(child.caption)), child); break;
            case menu_entry_kind::item: {
                QAction* action = menu->addAction(qt_text(child.caption));
                action->setObjectName(QString::fromStdString(child.name));
                if (!child.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(child.shortcut)));
                action->setCheckable(child.checkable);
                if (!child.radio_group.empty()) {
                    // A reference to the slot in the map: the first item of a group finds null and
                    // makes the group, and later items with the same group name join it.
                    QActionGroup*& group = radio_groups_[child.radio_group];
                    if (!group) {
                        group = new QActionGroup(this);
                        // Unlike a plain exclusive group, this lets the checked item be unchecked,
                        // so the group may have no item checked.
                        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
                    }
                    group->addAction(action);
                }
                items_[child.name] = action;
                connect_item(action, child.name);
                break;
            }
        }
    }
    return menu;
}

// Chooses the handler by the item's name: first the numbered layer items, then the table of slots,
// and for any other name run_editor_command.
void TFEdMain::connect_item(QAction* action, const std::string& name) {
    // Binds a member function to this window, so that all handlers have the same type and can be
    // run by run_handler.
    auto slot = [this](void (TFEdMain::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    std::function<void()> handler;
    // Tested before ILayer, which is a prefix of this name too; the shorter test would hand
    // "Visibility3" to stoi, which throws.
    if (name.starts_with("ILayerVisibility")) {
        // The prefix has 16 letters, so ILayerVisibility3 leaves "3" and the tag becomes 3. A name
        // without a number after the prefix makes stoi throw while the menus are built.
        action->setProperty("tag", std::stoi(name.substr(16)));
        handler = slot(&TFEdMain::ILayerVisibilityClick);
    } else if (name.starts_with("ILayer")) {
        action->setProperty("tag", std::stoi(name.substr(6)));
        handler = slot(&TFEdMain::ILayerClick);
    } else {
        // Built once, at the first item that gets this far, and shared by all later ones.
        static const std::map<std::string, void (TFEdMain::*)(), std::less<>> handlers = {
            {"IExit", &TFEdMain::IExitClick},
            {"IShowAll", &TFEdMain::IShowAllClick},
            {"IHandSelection", &TFEdMain::IHandSelectionClick},
            {"ILassoSelection", &TFEdMain::ILassoSelectionClick},
            {"IMoveSelection", &TFEdMain::IMoveSelectionClick},
            {"IMagicWandSelection", &TFEdMain::IMagicWandSelectionClick},
            {"ICreateUnit", &TFEdMain::ICreateUnitClick},
            {"ICreateEnv", &TFEdMain::ICreateEnvClick},
            {"IGrassTool", &TFEdMain::IGrassToolClick},
            {"IWinZuve", &TFEdMain::IWinZuveClick},
            {"IWinGrass", &TFEdMain::IWinGrassClick},
            {"IWinConfigsInt", &TFEdMain::IWinConfigsIntClick},
            {"IWinDevelop", &TFEdMain::IWinDevelopClick},
            {"IWinMinimap", &TFEdMain::IWinMinimapClick},
            {"IWinMemStat", &TFEdMain::IWinMemStatClick},
            {"IWinDebug", &TFEdMain::IWinDebugClick},
            {"IEscape", &TFEdMain::IEscapeClick},
            {"Wizard1", &TFEdMain::Wizard1Click},
            {"IOpen", &TFEdMain::IOpenMissionClick},
            {"IRestart", &TFEdMain::IRestartMissionClick},
            {"ISave", &TFEdMain::ISaveMapClick},
            {"ISaveAs", &TFEdMain::ISaveMapAsClick},
            {"ISaveCopy", &TFEdMain::ISaveAMapCopyClick},
            {"ICreateBackup", &TFEdMain::ICreateBackupClick},
        };
        // An unknown name is no error here: the handler stays empty and the fallback below takes
        // it.
        if (auto it = handlers.find(name); it != handlers.end()) handler = slot(it->second);
    }
    // The commands of later parts, by the item's name.
    if (!handler) handler = [name] { run_editor_command(name); };
    // The menus are refreshed even when the handler failed with a standard exception, since
    // run_handler reports that and returns. With this window as context, sender() in the handler
    // still gives the action.
    connect(action, &QAction::triggered, this, [this, handler] {
        run_handler(handler);
        update_editor_menus();
    });
}

// Gives null for an unknown name. apply_menu_model checks for that, while FormCreate uses the
// result directly and so relies on its names being in the tables.
QAction* TFEdMain::menu_item(std::string_view name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// ---- Creation, showing, closing ----

void TFEdMain::FormCreate() {
    // 1
    editor_state.restore_maximised = true;
    // 2: the settings and the checks they give.
    read_main_window_settings(editor_state);
    // These checks show the stored settings. setChecked does not emit triggered, so no window
    // opens here.
    menu_item("IWinGrass")->setChecked(editor_state.win_grass);
    menu_item("IWinConfigs")->setChecked(editor_state.win_configs);
    menu_item("IWinDevelop")->setChecked(editor_state.win_develop);
    menu_item("IWinZuve")->setChecked(editor_state.win_zuve);
    menu_item("IWinDebug")->setChecked(editor_state.win_debug);
    menu_item("IWinMinimap")->setChecked(editor_state.win_minimap);
    menu_item("IWinConfigs")->setVisible(false);
    // 3: the menu bar is built with the form. 4: the edit state: layer 2, no tool, layers 1..6
    // shown, empty undo lists.
    init_edit_state();
    // 5: the idle handler is GameTimer, stopped until test play starts it.
    // 6: page 0, tool 1, the tool pages hidden.
    PageControl->setCurrentIndex(0);
    // Also hides the four tool pages, since tool 1 has none of its own.
    select_tool(1);
    // 7, 8: the pages, the hex-info panel's terrain list, the unit page's preview layers.
    call_entry(editor_entries.prepare_pages);
    call_entry(editor_entries.fill_terrain_list);
    call_entry(editor_entries.create_preview_layers);
    // 9
    PageControl->setCurrentIndex(0);
    // Comes after init_edit_state, because the eyes and the mark are drawn from the layer values
    // set there.
    UpdateLayerPanel();
}

// Gives the section headers the palette's light colour. They are found by object name, and a name
// that is not found is skipped.
void TFEdMain::FormShow() {
    for (const char* name : {"ToolsHeader", "HexInfoHeader", "SelectedHeader", "LayersHeader"}) {
        auto* header = findChild<QLabel*>(name);
        if (!header) continue;
        QPalette highlight = header->palette();
        highlight.setColor(QPalette::Window, highlight.color(QPalette::Light));
        header->setPalette(highlight);
    }
}

void TFEdMain::showEvent(QShowEvent* event) {
    TEdForm::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the work below is wanted
    // once.
    if (shown_once_) return;
    shown_once_ = true;
    FormShow();
    // Refreshes asked for earlier returned at once because the window was not visible, so the
    // menus are brought up to date here.
    update_editor_menus();
}

// The close is accepted and the event loop told to quit even if FormClose failed with a standard
// exception, since run_handler catches it. The program then goes on to its clean-up in
// editor_main.
void TFEdMain::closeEvent(QCloseEvent* event) {
    run_handler([this] { FormClose(); });
    event->accept();
    QCoreApplication::quit();
}

void TFEdMain::FormClose() {
    // A second close must not write the settings or close the game again.
    if (closing) return;
    call_entry(editor_entries.close_script_pages);
    // Written while the game is still open, before close_game.
    write_main_window_settings(editor_state);
    close_game();
    closing = true;
    GameTimer->stop();
    ToolTimer->stop();
    InitTimer->stop();
    WizardTimer->stop();
    ErrorTimer->stop();
    // A null back surface means that no display is up, as when the window closes before StartUp
    // has made it.
    if (display_back_surface) shutdown_display(true);
}

// Covers a window destroyed without being closed, for example when StartUp throws; after FormClose
// the display is left alone.
void TFEdMain::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (!closing && display_back_surface) shutdown_display(true);
}

void TFEdMain::IExitClick() { close(); }

void TFEdMain::resizeEvent(QResizeEvent* event) {
    TEdForm::resizeEvent(event);
    // WizardTimerTimer waits for a count of 2. Counting stops at 3, because larger values make no
    // difference.
    if (resize_count < 3) ++resize_count;
}

// ---- Start-up ----

void TFEdMain::StartUp() {
    // 1
    editor_state.windowed = true;
    editor_state.game_width = 1024;
    editor_state.game_height = 768;
    // 2
    if (primary_screen_width() < 1024) {
        // A width of 1024 passes and 1023 ends the process with exit code 1, before sound or
        // display are touched.
        platform::show_message_box(u"This program requires display resolution 1024x768 or higher", u"Error",
                                   platform::BoxKind::error);
        platform::exit_process(1);
    }
    // 3: the switches; the sound system, unless switched off, now that the mod is known.
    read_editor_switches(program_arguments(), editor_state);
    // With sound switched off, neither the hooks nor the output are set up. The switches must be
    // read first, as they decide this.
    if (!editor_state.sound_off) {
        install_sound_hooks();
        init_sound_system();
        read_sounds_disabled();
        init_sound_output(0);
        start_sound_output();
    }
    // 4: the interface definitions (style 1), then the editor's style for the game screen's size.
    load_ui_definitions();
    // The style just loaded goes in as an argument and is replaced by the one chosen for the game
    // width of 1024.
    interface_style = editor_interface_style(editor_state.game_width, interface_style);
    // 5: the game's main window and display on the engine's window, the cursor hidden.
    windowed = editor_state.windowed;
    windowed_mode = windowed;
    // All three modes get the same size, so the current mode gives 1024 x 768 whichever of them is
    // chosen.
    screen_modes.modes[1] = screen_modes.modes[2] = screen_modes.modes[3] = {editor_state.game_width,
                                                                             editor_state.game_height};
    screen_modes.current = 3;
    screen_width = editor_state.game_width;
    screen_height = editor_state.game_height;
    init_toolkit();
    // Both callbacks are empty, so the calls the main window makes through them change nothing.
    create_main_window([](uint16_t&, uint16_t) {}, [](uint16_t&, uint16_t) {});
    hide_mouse_cursor();
    // 6: the in-game screen and the loading form.
    game_screen_form = create_registered_form("TGameScreen", desktop, 0, 0, screen_width, screen_height, u"GameScreen");
    // The hook may be unset, and then no loading form is shown. The matching hide near the end is
    // tested in the same way.
    if (game_start_screen_hooks.show_loading) game_start_screen_hooks.show_loading("", u"", u"", u"");
    // 7
    init_game();
    // 8
    call_entry(editor_entries.prepare_view_bitmap);
    call_entry(editor_entries.init_develop_window);
    call_entry(editor_entries.init_remove_units);
    UpdateModeMenu();
    // 9
    call_entry(editor_entries.create_module_lists);
    // 10
    start_empty_map(60, 60);
    call_entry(editor_entries.check_face_seed);
    // 11: the plain ground of the empty map; no mission.
    ground_image_chosen = false;
    render_dummy_ground();
    // An empty mission name is what menu_facts takes as "no mission loaded", so UpdateMapControls
    // below disables the panels until a mission is open.
    editor_state.current_mission.clear();
    request_view_redraw();
    // 12
    UpdateMapControls();
    call_entry(editor_entries.start_test_timer);
    // 13
    if (game_start_screen_hooks.hide_loading) game_start_screen_hooks.hide_loading();
    // The form may not exist, in which case there is nothing to hide.
    if (QWidget* progress = editor_form("TFProgress")) progress->hide();
    call_entry(editor_entries.init_minimap_window);
    call_entry(editor_entries.layout_view_panel);
    call_entry(editor_entries.sync_scroll_bars);
    UpdateCaption();
    // 14
    InitTimer->start();
    // Nothing fires yet: the timers need the event loop, which editor_main enters after this
    // returns.
    WizardTimer->start();
}

// ---- Caption and menus ----

void TFEdMain::UpdateCaption() {
    // The caption function gets the missions folder with a slash at its end, so a path ending in
    // "Missions" becomes "Missions/". An empty path stays empty.
    std::string missions = local_data_path("Missions").string();
    if (!missions.empty() && missions.back() != '/') missions += '/';
    setWindowTitle(qt_text(editor_caption(editor_state, program_version, current_profile_path(), missions)));
}

// Collects in one snapshot what the menu models depend on. It scans the hex selection on each
// call, so callers that need the facts twice keep the result.
tmenufacts TFEdMain::menu_facts() const {
    tmenufacts facts;
    facts.mission_loaded = !editor_state.current_mission.empty();
    const tselectionscan scan = scan_hex_selection();
    facts.some_selected = scan.some_selected;
    facts.all_selected = scan.all_selected;
    auto visible = [](const char* form) {
        // A form that was never made counts as not visible, and asking does not create it.
        QWidget* made = editor_form(form);
        return made && made->isVisible();
    };
    facts.grass_filter_visible = visible("TFGrassFilter");
    facts.configs_visible = visible("TFConfigs");
    facts.develop_visible = visible("TFDevelop");
    facts.zuve_visible = visible("TFHEdit");
    facts.minimap_visible = visible("TFMinimap");
    facts.plain_ground_off = !plain_ground_mode;
    // Runs last, so the hook sees the facts gathered above and can add to or change them.
    if (editor_entries.menu_facts) editor_entries.menu_facts(facts);
    return facts;
}

// Writes just the values a model sets: an item with nothing but enabled keeps its caption, check
// and visibility. Names without an action are skipped.
void TFEdMain::apply_menu_model(const tmenumodel& model) {
    for (const auto& [name, state] : model) {
        QAction* action = menu_item(name);
        if (!action) continue;
        if (state.visible) action->setVisible(*state.visible);
        if (state.enabled) action->setEnabled(*state.enabled);
        // Setting a check emits no triggered signal, so a refresh does not run the item's handler.
        if (state.checked && action->isCheckable()) action->setChecked(*state.checked);
        if (state.caption) action->setText(qt_text(*state.caption));
    }
}

// Starts from an empty model, so items that the mode rules do not mention keep their present
// state.
void TFEdMain::UpdateModeMenu() {
    tmenumodel model;
    mode_menu_model(editor_state, menu_facts(), model);
    apply_menu_model(model);
}

void TFEdMain::UpdateMapControls() {
    const tmenufacts facts = menu_facts();
    tmenumodel model;
    map_controls_model(facts, model);
    apply_menu_model(model);
    const bool loaded = facts.mission_loaded;
    // The menu bar is not among these, so a mission can still be opened from it while the panels
    // are disabled.
    for (QWidget* control : {static_cast<QWidget*>(LeftPanel), static_cast<QWidget*>(RightPanel),
                             static_cast<QWidget*>(PageControl), static_cast<QWidget*>(ScreenPanel)})
        control->setEnabled(loaded);
}

void TFEdMain::update_editor_menus() {
    // Before the window is shown the refresh is skipped; showEvent makes up for it.
    if (!isVisible()) return;
    const tmenufacts facts = menu_facts();
    tmenumodel model;
    menu_refresh_model(editor_state, facts, model);
    apply_menu_model(model);
    // Uses the same facts as the menus, so the page's buttons and the menu items cannot disagree.
    AreasPage->UpdateButtons(facts);
}

void TFEdMain::SaveExportPath() {
    // The settings are opened on first need, as in TEdForm::Loaded.
    if (!editor_settings) open_editor_settings();
    editor_settings->WriteStringW("export_bitmaps_path", platform::utf8_to_utf16(editor_state.export_folder));
}

// ---- Layers and tools ----

void TFEdMain::UpdateLayerPanel() {
    for (int32_t layer = 1; layer <= layer_count; ++layer)
        layer_eyes[static_cast<size_t>(layer)]->setPixmap(eye_glyph(editor_state.layer_visible[layer]));
    QGroupBox* box = layer_boxes[static_cast<size_t>(editor_state.current_layer)];
    if (!box) return;
    // setParent hides a widget, so the show() below is needed each time the mark moves to another
    // box.
    ImActive->setParent(box);
    // The mark is 12 wide, so it ends 8 pixels before the box's right edge.
    ImActive->move(box->width() - 20, 24);
    ImActive->show();
}

void TFEdMain::UpdateToolButtons() {
    // The exclusive group unchecks the previous tool's button by itself.
    if (QToolButton* b = tool_buttons[static_cast<size_t>(editor_state.current_tool)]) b->setChecked(true);
}

// Makes a layer current and also shows it, so the user does not edit a layer just hidden. A number
// outside 1 to layer_count is ignored.
void TFEdMain::select_layer(int32_t layer) {
    if (layer < 1 || layer > layer_count) return;
    editor_state.current_layer = layer;
    editor_state.layer_visible[layer] = true;
    UpdateLayerPanel();
    // Called after the switches have their new values, so that the entry can read them.
    call_entry(editor_entries.layer_switches_changed);
    request_view_redraw();
}

// Flips one layer's switch without touching the current layer, so the current layer can be hidden
// and still be current.
void TFEdMain::toggle_layer_visibility(int32_t layer) {
    if (layer < 1 || layer > layer_count) return;
    editor_state.layer_visible[layer] = !editor_state.layer_visible[layer];
    UpdateLayerPanel();
    call_entry(editor_entries.layer_switches_changed);
    request_view_redraw();
}

// The one place here that changes the tool: it keeps the state, the pressed button and the bottom
// pages in step. Numbers outside 1 to tool_count change nothing.
void TFEdMain::select_tool(int32_t tool) {
    if (tool < 1 || tool > tool_count) return;
    editor_state.current_tool = tool;
    UpdateToolButtons();
    const int shown = page_of_tool(tool);
    // For tool 7 page 2 is shown and pages 3 to 5 are hidden. For tool 1 all four are hidden and
    // Areas comes forward. The Unit List tab is never touched.
    for (int page : {page_grass, page_units, page_environment, page_wand}) PageControl->setTabVisible(page, page == shown);
    PageControl->setCurrentIndex(shown);
}

void TFEdMain::ILayerClick() {
    // The layer comes from the tag of the action that sent the signal. Called directly there is no
    // sender, the tag is 0 and select_layer ignores it.
    select_layer(tag_of(sender()));
    update_editor_menus();
}

void TFEdMain::ILayerVisibilityClick() {
    toggle_layer_visibility(tag_of(sender()));
    update_editor_menus();
}

void TFEdMain::IShowAllClick() {
    // Changes the visibility switches and leaves the current layer as it is.
    for (int32_t layer = 1; layer <= layer_count; ++layer) editor_state.layer_visible[layer] = true;
    UpdateLayerPanel();
    call_entry(editor_entries.layer_switches_changed);
    request_view_redraw();
    update_editor_menus();
}

void TFEdMain::IHandSelectionClick() { select_tool(1); }
void TFEdMain::ILassoSelectionClick() { select_tool(2); }
void TFEdMain::IMoveSelectionClick() { select_tool(3); }
void TFEdMain::IMagicWandSelectionClick() { select_tool(4); }
void TFEdMain::ICreateUnitClick() { select_tool(5); }
void TFEdMain::ICreateEnvClick() { select_tool(6); }
void TFEdMain::IGrassToolClick() { select_tool(7); }

// Turns left presses on the layer boxes into layer commands: on the eye or its panel the layer is
// shown or hidden, elsewhere in the box it becomes current. Other events go to the base class.
bool TFEdMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int32_t layer = tag_of(watched);
        // Matches both LayerEye1 and LayerEyePanel1, but not LayerBox1.
        const bool eye = watched->objectName().startsWith("LayerEye");
        run_handler([&] {
            if (eye)
                toggle_layer_visibility(layer);
            else
                select_layer(layer);
        });
        update_editor_menus();
        // Stops the press here. Otherwise it could pass from the eye to its panel and box,
        // toggling the layer again and then selecting it.
        return true;
    }
    return TEdForm::eventFilter(watched, event);
}

// ---- Windows ----

void TFEdMain::show_modal(std::string_view class_name) { exec_modal(create_editor_form(class_name)); }

// Opens a window beside the editor without waiting for it. If it is already open, it is brought to
// the front.
void TFEdMain::show_window(std::string_view class_name) {
    QWidget* form = create_editor_form(class_name);
    form->show();
    form->raise();
}

void TFEdMain::IWinZuveClick() { show_window("TFHEdit"); }
void TFEdMain::IWinGrassClick() { show_modal("TFGrassFilter"); }
void TFEdMain::IWinConfigsIntClick() { show_modal("TFConfigsInt"); }
void TFEdMain::IWinDevelopClick() { show_modal("TFDevelop"); }
void TFEdMain::IWinMinimapClick() { show_window("TFMinimap"); }
void TFEdMain::IWinDebugClick() { show_window("TFDebug"); }

void TFEdMain::IWinMemStatClick() {
    // Made anew each time and owned here, so it is destroyed as soon as it closes.
    std::unique_ptr<QWidget> window(make_editor_form("TFMemState"));
    exec_modal(window.get());
}

void TFEdMain::IWindowsClick() { update_editor_menus(); }
void TFEdMain::ISelectionClick() { update_editor_menus(); }
// Takes the keyboard focus from whatever control has it and gives it to the main window.
void TFEdMain::IEscapeClick() {
    activateWindow();
    setFocus();
}

void TFEdMain::Wizard1Click() {
    // The open command follows just when the wizard exists and returns true; otherwise nothing
    // more happens.
    if (editor_entries.run_wizard && editor_entries.run_wizard()) IOpenMissionClick();
}

// ---- The mission file commands ----

void TFEdMain::IOpenMissionClick() { open_mission_command(); }
void TFEdMain::IRestartMissionClick() { restart_mission_command(); }
void TFEdMain::ISaveMapClick() { save_mission_command(); }
// The flag is the one difference between the two commands: false for Save As, true for saving a
// copy.
void TFEdMain::ISaveMapAsClick() { save_mission_as_command(false); }
void TFEdMain::ISaveAMapCopyClick() { save_mission_as_command(true); }
void TFEdMain::ICreateBackupClick() { create_backup_command(); }

// ---- Timers ----

void TFEdMain::ErrorTimerTimer() {
    // Passes in the latest placement error on each tick; the text and the red flag shown below are
    // then read back from error_bar.
    error_bar.step(last_placement_error);
    ErrorPanel->setText(qt_utf8(error_bar.text()));
    QPalette colours = ErrorBar->palette();
    // Without the flag the bar returns to the normal button colour of this window's palette.
    colours.setColor(QPalette::Window, error_bar.red ? QColor(Qt::red) : palette().color(QPalette::Button));
    ErrorBar->setPalette(colours);
}

// Finishes filling the lists once the event loop runs, then has no more work and stops its timer.
void TFEdMain::InitTimerTimer() {
    run_handler([this] {
        call_entry(editor_entries.fill_terrain_list);
        InitTimer->stop();
        call_entry(editor_entries.fill_gallery_list);
    });
}

void TFEdMain::WizardTimerTimer() {
    if (resize_count < 2) return;
    // Stopped before the wizard opens, because a modal window runs its own event loop, in which
    // the timer could fire again and open a second one.
    WizardTimer->stop();
    run_handler([this] { Wizard1Click(); });
}

void TFEdMain::ToolTimerTimer() {
    // Tool 7 is the grass tool; for the others a tick costs just this test.
    if (editor_state.current_tool != 7) return;
    run_handler([] { call_entry(editor_entries.grass_brush_repeat); });
}

// Runs for each timeout of GameTimer, whose interval of 0 makes it due again on the next turn of
// the event loop.
void TFEdMain::AppIdle() {
    run_handler([] { call_entry(editor_entries.app_idle); });
}

// ---- The engine's callbacks ----

void TFEdMain::install_engine_hooks() {
    game_start_hooks.game_closed = [] {
        call_entry(editor_entries.close_script_pages);
        call_entry(editor_entries.forget_debugger_thread);
    };
    install_edit_commands();
    // A new map: no undo step of the old one survives, the selection's node copies are rebuilt.
    game_start_hooks.mission_loaded = [this] {
        // Comes first, so that the pages refreshed below work with an edit state that belongs to
        // the new map.
        edit_state_map_replaced();
        call_entry(editor_entries.refresh_area_page);
        call_entry(editor_entries.load_script_modules);
        UpdateCaption();
        // Counts the next autosave from the moment of loading and not from a tick of the previous
        // map.
        editor_state.last_autosave_tick = game_tick;
    };
    // An empty map has no mission, so unlike mission_loaded this loads no script modules and
    // leaves the autosave tick alone.
    game_start_hooks.empty_map_started = [this] {
        edit_state_map_replaced();
        call_entry(editor_entries.refresh_area_page);
        UpdateModeMenu();
    };
    editor_entries.after_edit = [this] { update_editor_menus(); };
    editor_entries.update_caption = [this] { UpdateCaption(); };
    editor_entries.update_map_controls = [this] { UpdateMapControls(); };
    editor_entries.update_mode_menu = [this] { UpdateModeMenu(); };
    // Disables the Tools menu while the new map is made; new_map_after then refreshes the mode
    // menu.
    editor_entries.new_map_before = [this] { menu_item("MTools")->setEnabled(false); };
    editor_entries.new_map_after = [this] { UpdateModeMenu(); };
    // The entry is looked up when the callback runs, so enter_test_play may be set after this
    // point.
    editor_entries.continue_game = [] { call_entry(editor_entries.enter_test_play); };
}

// Mirrors install_engine_hooks: each callback set there is emptied here, and the edit commands are
// removed.
void TFEdMain::clear_engine_hooks() {
    game_start_hooks.game_closed = nullptr;
    game_start_hooks.mission_loaded = nullptr;
    game_start_hooks.empty_map_started = nullptr;
    editor_entries.after_edit = nullptr;
    editor_entries.update_caption = nullptr;
    editor_entries.update_map_controls = nullptr;
    editor_entries.update_mode_menu = nullptr;
    editor_entries.new_map_before = nullptr;
    editor_entries.new_map_after = nullptr;
    editor_entries.continue_game = nullptr;
    remove_edit_commands();
}

}  // namespace vnta::editor
