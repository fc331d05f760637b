/*
 * Builds the editor's menus as plain data and computes, from the editing state and a set of facts,
 * how their entries should look. Small helpers fill the entries of two tables, each made once on
 * first request and then handed out by reference. Separately, three functions write into one map
 * keyed by entry name, and editor_menu_model runs them over an empty map. The two halves meet only
 * through the name strings: a misspelt name raises no error here, it just makes a new map entry.
 * Fields that no function sets stay without a value.
 */
#include "editor/core/editor_menus.hpp"

#include <array>

#include "platform/text_encoding.hpp"

namespace vnta::editor {

namespace {

// Leaves kind and checkable at their defaults, so the result is a plain command. The check and
// radio helpers build on this one, so a field set here reaches their entries too.
tmenuentry item(std::string name, std::u16string caption, std::string shortcut = {}) {
    tmenuentry e;
    e.name = std::move(name);
    e.caption = std::move(caption);
    e.shortcut = std::move(shortcut);
    return e;
}
tmenuentry check(std::string name, std::u16string caption, std::string shortcut = {}) {
    tmenuentry e = item(std::move(name), std::move(caption), std::move(shortcut));
    e.checkable = true;
    return e;
}
// Goes through check, so a radio entry is checkable as well as grouped. Group and name are both
// strings, so swapping the first two arguments still compiles and yields an entry under the wrong
// name.
tmenuentry radio(std::string group, std::string name, std::u16string caption, std::string shortcut = {}) {
    tmenuentry e = check(std::move(name), std::move(caption), std::move(shortcut));
    e.radio_group = std::move(group);
    return e;
}
// Name and caption stay empty. The model finds entries by name, so a separator has no state of its
// own there.
tmenuentry separator() {
    tmenuentry e;
    e.kind = menu_entry_kind::separator;
    return e;
}
// The items can be submenus themselves, so the table nests: MTesting holds IDifficulty, which in
// turn holds three radio entries.
tmenuentry menu(std::string name, std::u16string caption, std::vector<tmenuentry> items) {
    tmenuentry e;
    e.kind = menu_entry_kind::submenu;
    e.name = std::move(name);
    e.caption = std::move(caption);
    e.items = std::move(items);
    return e;
}

// Slot 0 is an empty filler, so the layer number is the index without a subtraction: layer 3 gives
// "Grass". The order must follow editor_layer, and the size must stay at layer_count + 1, which is
// 8.
constexpr std::array<const char16_t*, 8> layer_words = {u"", u"Height", u"Terrain", u"Grass", u"Enviroment",
                                                        u"Unit", u"Info", u"Water"};
// Indexed like layer_words. These captions carry the "&" of the mnemonic and serve the layer
// entries, while the visibility captions are put together from the words without one.
constexpr std::array<const char16_t*, 8> layer_captions = {u"",          u"&Height Layer",     u"&Terrain Layer",
                                                           u"&Grass Layer", u"&Enviroment Layer", u"&Unit Layer",
                                                           u"&Info Layer",  u"&Water Layer"};
// Indexed by tool number, again with an empty slot 0. The menu table and tool_item_name both read
// the names from here, so table and model agree on them. A further tool also needs the upper bound
// in tool_item_name raised.
constexpr std::array<const char*, 8> tool_items = {"",           "IHandSelection", "ILassoSelection", "IMoveSelection",
                                                   "IMagicWandSelection", "ICreateUnit", "ICreateEnv", "IGrassTool"};

// Makes the layer commands, then the visibility checks, then the command that shows all. Layer 2,
// for example, gives ILayer2 on F2 and ILayerVisibility2 on Shift+F2, captioned "Terrain Layer
// Visibility". The names come from the same two functions that give the model its keys.
std::vector<tmenuentry> layers_menu() {
    std::vector<tmenuentry> items;
    for (int32_t layer = 1; layer <= layer_count; ++layer) {
        const std::string key = "F" + std::to_string(layer);
        // The water layer is no radio item: it is never shown checked.
        items.push_back(layer == layer_water ? item(layer_item_name(layer), layer_captions[layer], key)
                                             : radio("layers", layer_item_name(layer), layer_captions[layer], key));
    }
    items.push_back(separator());
    // Water is no exception in this loop: all seven layers get a checkable visibility entry.
    for (int32_t layer = 1; layer <= layer_count; ++layer)
        items.push_back(check(layer_visibility_item_name(layer), std::u16string(layer_words[layer]) + u" Layer Visibility",
                              "Shift+F" + std::to_string(layer)));
    items.push_back(separator());
    items.push_back(item("IShowAll", u"Show &All", "Shift+F12"));
    return items;
}

// Many of these names recur as string keys in the model functions below, so an entry renamed here
// must be renamed there too, or the model sets a name that no menu has. A radio group is held
// together by its string alone: the "tools" entries on both sides of the separator form one group.
std::vector<tmenuentry> make_menu_bar() {
    return {
        menu("MFiles", u"&Files",
             {item("IOpen", u"&Open", "Ctrl+O"), item("IRestart", u"&Restart", "Ctrl+T"), separator(),
              item("Wizard1", u"Wizard"), separator(), item("ISave", u"&Save", "Ctrl+S"),
              item("ISaveAs", u"Save &As", "Shift+Ctrl+S"), item("ISaveCopy", u"Save a Cop&y", "Ctrl+Alt+S"),
              item("ICreateBackup", u"Create &Backup", "Ctrl+B"), separator(),
              item("IMapPreferences", u"&Map  Preferences", "Ctrl+J"),
              item("IEditorPreferences", u"&Editor Preferences", "Shift+Ctrl+J"), item("IResizeMap", u"Resize map"),
              separator(), item("IExportGroundBitmap", u"Export Ground B&itmap", "Shift+Ctrl+R"),
              item("IExportBitmaps", u"Export &Bitmaps", "Shift+Ctrl+B"),
              item("IExportWaterHeightMap", u"Export &Water Height Map", "Shift+Ctrl+W"),
              item("IExportHeightMap", u"Export &Height Map", "Shift+Ctrl+H"),
              item("IExportWaterImage", u"Export Water Image as bin"), item("IExportGroundEnv", u"Export Ground Env"),
              item("IExportMapVisual", u"Export map visual"), item("IExportVehicles", u"export vehicles"), separator(),
              item("IImportBitmaps", u"Import Bit&maps", "Shift+Ctrl+M"),
              item("IImportWaterHeightMap", u"Import W&ater Height Map", "Shift+Ctrl+A"),
              item("IImportWaterAnimMap", u"&Import Water Anim Map", "Shift+Ctrl+N"),
              item("IImportWaterImage", u"Import Water Image as bin"), item("IImportGBI", u"Import GBI"), separator(),
              item("IExit", u"E&xit VT", "Alt+X")}),
        menu("MTesting", u"&Testing",
             {menu("IDifficulty", u"&Difficulty",
                   {radio("difficulty", "IDifficultyEasy", u"&Adventurer (Easy)"),
                    radio("difficulty", "IDifficultyMedium", u"&Commander (Medium)"),
                    radio("difficulty", "IDifficultyHard", u"&Master Strategist (Hard)")}),
              menu("ICampaign", u"&Campaign",
                   {radio("campaign", "ICampaignAm", u"&American"), radio("campaign", "ICampaignAr", u"Ara&bian"),
                    radio("campaign", "ICampaignRu", u"&Russian")}),
              item("IProfile", u"&Profile"), item("IOpenCampaignSave", u"&Open Campaign Save")}),
        menu("MMode", u"&Mode", {item("IGameMode", u"Gam&e Mode", "Ctrl+E")}),
        menu("MEdit", u"&Edit", {item("IUndo", u"&Undo", "Alt+Backspace"), item("IRedo", u"&Redo", "Shift+Alt+Backspace")}),
        menu("MSelection", u"&Selection",
             {item("ISelectAll", u"&All", "Ctrl+A"), item("ISelectNone", u"&None", "Ctrl+D"),
              item("ISelectInvert", u"&Invert", "Shift+Ctrl+I"), item("ISelectHide", u"&Hide", "Ctrl+H"), separator(),
              item("ISelectExpand", u"&Expand", "Shift+Ctrl+E"), item("ISelectContract", u"&Contract", "Shift+Ctrl+C"),
              item("ISetUnreachable", u"&Set unreachable"), item("ISetReachable", u"Set &reachable")}),
        menu("MTools", u"&Tools",
             {radio("tools", tool_items[1], u"&Hand Selection"), radio("tools", tool_items[2], u"&Lasso Selection"),
              radio("tools", tool_items[3], u"Mo&ve Selection"), radio("tools", tool_items[4], u"Magic &Wand Selection"),
              separator(), radio("tools", tool_items[5], u"Create &Unit"),
              radio("tools", tool_items[6], u"Create &Enviroment"), radio("tools", tool_items[7], u"&Grass Tool")}),
        menu("MLayers", u"&Layers", layers_menu()),
        menu("MAreas", u"&Areas",
             {item("ICreateArea", u"&Create New Area", "Alt+Ins"), item("IDeleteArea", u"&Delete Area", "Alt+Del"),
              separator(), item("ISelectArea", u"&Select Area"),
              item("IAddAreaToSelection", u"&Add Area to Selection", "Shift+End"),
              item("ISubAreaFromSelection", u"&Sub Area from Selection", "Alt+End"),
              item("ICombineAreaWithSelection", u"C&ombine Area with Selection", "Ctrl+End"), separator(),
              item("IRedefineArea", u"&Redefine Area"),
              item("IAddSelectionToArea", u"Add S&election to Area", "Shift+Home"),
              item("ISubSelectionFromArea", u"S&ub Selection from Area", "Alt+Home"),
              item("ICombineSelectionWithArea", u"C&ombine Selection with Area", "Ctrl+Home"), separator(),
              item("IShowAllAreas", u"Sho&w All Areas"), item("IHideAllAreas", u"&Hide All Areas")}),
        menu("MModify", u"M&odify",
             {item("IApplyTerraforming", u"Apply &Terraforming", "Shift+Ctrl+T"),
              item("ICorrectWater", u"Correct water &level and terrain"),
              item("IRemoveBorderGrass", u"Remove &border grass"), item("IComputeWaterZBuffer", u"Compute water zbuffer"),
              separator(), item("IResetFoW", u"Reset Fo&W"), item("IResetFoWGrass", u"Reset FoW &grass"),
              item("IResetLoS", u"&Reset LoS"), item("IRandomFaces", u"Random Faces"),
              item("IUpdateHexes", u"Update hexes")}),
        menu("MZuveSupport", u"Zu&ve Support",
             {item("IListOfBuildings", u"&List of Buildings"), item("IListOfCharacters", u"List of C&haracters"),
              item("IListOfSources", u"List of S&ources"), item("IBasePositions", u"&Base Positions"), separator(),
              check("ISetOfPoints", u"&Set of Points on Ctrl+Shift+Click")}),
        menu("MView", u"&View",
             {check("IGridVisible", u"&Grid Visible", "Shift+Alt+G"),
              check("IDummyGroundMode", u"&Dummy Ground Mode", "Shift+Alt+D"),
              item("IRenderTerrain", u"&Render Terrain", "Shift+Alt+R"), check("IDisableGBI", u"Disable GBI"),
              check("IZBufferView", u"&Z-Buffer View", "Shift+Alt+Z"),
              item("IToggleFoW", u"Toggle FoW all visible", "Shift+Alt+F"), check("IFogRecountMask", u"Fog recount mask"),
              separator(), check("IShowAllOccupied", u"Show all occupied"), check("IShowAllWorking", u"Show all working")}),
        menu("MWindows", u"&Windows",
             {check("IWinZuve", u"Zuve &Editor Visible", "Shift+Ctrl+`"),
              check("IWinGrass", u"&Grass Filter", "Shift+Ctrl+4"),
              check("IWinConfigsInt", u"Inter. configs Visible", "Shift+Ctrl+8"),
              check("IWinDevelop", u"&Develop Visible", "Shift+Ctrl+9"),
              check("IWinMinimap", u"Minimap Visible", "Shift+Ctrl+-"), item("IWinMemStat", u"Memory Status"),
              // The configs window's own item is kept but not offered.
              check("IWinConfigs", u"&Configs Visible"), separator(),
              check("IWinDebug", u"De&bug Visible", "Shift+Ctrl+D")}),
        menu("MMission", u"Missio&n",
             {item("IAttitudes", u"&Attitudes"), item("ITechnologies", u"&Technologies"),
              item("IRestrictions", u"&Restrictions")}),
        menu("MPanels", u"Panels",
             {check("IPanelLeft", u"Left"), check("IPanelRight", u"Right"), check("IPanelBottom", u"Bottom")}),
        menu("MHelp", u"Help", {item("IAbout", u"About")}),
        menu("MHidden", u"&Hidden", {item("IEscape", u"Escape", "Esc")}),
    };
}

// None of these names is a key in the model functions, so the model says nothing about the popups'
// entries. Three shortcuts also occur in the menu bar: F2 is layer 2 there, Ctrl+S is ISave and
// Ctrl+H is ISelectHide. Entries from both tables active in one window would make those keys
// ambiguous.
std::vector<tmenuentry> make_popups() {
    return {
        menu("HEditMenuCommands", u"Commands",
             {item("IRun", u"&Run", "F9"), item("ICompile", u"&Compile", "Ctrl+F9"), item("ITrace", u"&Trace", "F8"),
              item("IProgramReset", u"&Program Reset", "Ctrl+F2"), item("IFocusHex", u"&Focus hex", "Ctrl+H")}),
        menu("HEditMenuFile", u"File",
             {item("INewModule", u"&New module"), item("IRenameModule", u"&Rename module"), separator(),
              item("ISaveModule", u"&Save Module", "F2"), item("ISaveAllModules", u"Save &All", "Ctrl+S"), separator(),
              item("IRemoveModule", u"Remove Module")}),
    };
}

// Shows and enables a menu, or hides and disables it, in one go. The [] operator creates a missing
// entry, so this works on an empty model; checked and caption are left without a value.
void set_shown(tmenumodel& model, const std::string& name, bool shown) {
    model[name].visible = shown;
    model[name].enabled = shown;
}

}  // namespace

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. It is const because changing state belongs in tmenumodel, not in the entries.
const std::vector<tmenuentry>& editor_menu_bar() {
    static const std::vector<tmenuentry> bar = make_menu_bar();
    return bar;
}

const std::vector<tmenuentry>& editor_popup_menus() {
    static const std::vector<tmenuentry> popups = make_popups();
    return popups;
}

// There is no range check: 3 gives "ILayer3", but 0 would give "ILayer0", which no menu contains.
// The loops here keep to 1..layer_count.
std::string layer_item_name(int32_t layer) { return "ILayer" + std::to_string(layer); }
std::string layer_visibility_item_name(int32_t layer) { return "ILayerVisibility" + std::to_string(layer); }
// The range test comes before the array access, so a tool below 1 or above 7 (tool_count is 16)
// gives an empty string instead of an out-of-range read. Check for the empty string before using
// the result as a model key.
std::string tool_item_name(int32_t tool) {
    return tool >= 1 && tool <= 7 ? std::string(tool_items[static_cast<size_t>(tool)]) : std::string();
}

// The head must end in a blank: it parts the head from the step's name and is dropped when there
// is no step. The limit counts UTF-16 units, the "&" included. "&Undo " takes 6 of them, so 20 are
// left for the name, and a name of 30 letters loses its last 10.
std::u16string undo_caption(std::u16string_view head, const std::optional<std::string>& step) {
    if (!step) return std::u16string(head.substr(0, head.size() - 1));  // "&Undo " without its blank
    std::u16string caption = std::u16string(head) + platform::ansi_to_wide(*step);
    if (caption.size() > 26) caption.resize(26);
    return caption;
}

// The seven editing menus need both edit mode and a loaded mission; if either is missing they are
// hidden and disabled. With edit mode on but no mission, MFiles is the only menu this function
// shows.
void mode_menu_model(const teditorstate& state, const tmenufacts& facts, tmenumodel& model) {
    model["MFiles"].visible = true;
    model["MMode"].visible = facts.mission_loaded;
    // The caption names the mode the command leads to, so it is the opposite of the current one.
    model["IGameMode"].caption = state.edit_mode ? u"Go to Gam&e Mode" : u"Go to &Edit Mode";
    const bool editing = state.edit_mode && facts.mission_loaded;
    for (const char* name : {"MEdit", "MSelection", "MTools", "MLayers", "MAreas", "MModify", "MWindows"})
        set_shown(model, name, editing);
    // Only visible is set. Unlike set_shown, this leaves enabled without a value, so the menu is
    // hidden here but not disabled.
    model["MHidden"].visible = false;
}

// Depends on the loaded mission alone and not on edit mode, so these four menus stay visible when
// editing is switched off.
void map_controls_model(const tmenufacts& facts, tmenumodel& model) {
    for (const char* name : {"MTesting", "MZuveSupport", "MView", "MMission"}) model[name].visible = facts.mission_loaded;
    // MFiles entries that are not in this list, such as IOpen and IExit, get no enabled value here
    // and so are not tied to a loaded mission.
    for (const char* name : {"ISave", "IRestart", "ISaveAs", "ISaveCopy", "ICreateBackup", "IMapPreferences",
                             "IEditorPreferences", "IResizeMap", "IExportGroundBitmap", "IExportBitmaps",
                             "IExportWaterHeightMap", "IExportHeightMap", "IExportWaterImage", "IExportGroundEnv",
                             "IExportMapVisual", "IExportVehicles"})
        model[name].enabled = facts.mission_loaded;
}

// Sets checks, captions and enabled states, never visibility. The radio entries are set by
// comparing one state value with each entry's own, so at most one of a group ends up checked. The
// tool loop stops at 6: with tool 7 or higher current, those six entries are all unchecked.
// Creating an area needs a selection and fewer than 50 areas, so it is still enabled at 49 and
// disabled at 50.
void menu_refresh_model(const teditorstate& state, const tmenufacts& facts, tmenumodel& model) {
    // 1: the view.
    model["IGridVisible"].checked = !facts.grid_hidden;
    model["IDummyGroundMode"].checked = facts.plain_ground_off;
    model["IZBufferView"].checked = facts.zbuffer_view;
    // 2: the tools with an item of their own up to the environment tool.
    for (int32_t tool = 1; tool <= 6; ++tool) model[tool_item_name(tool)].checked = state.current_tool == tool;
    // 3: undo and redo.
    model["IUndo"].enabled = facts.undo_step.has_value();
    // Set on every refresh, with or without a step, so that the name of an earlier step does not
    // linger: once the list is empty the caption goes back to "&Undo".
    model["IUndo"].caption = undo_caption(u"&Undo ", facts.undo_step);
    model["IRedo"].enabled = facts.redo_step.has_value();
    model["IRedo"].caption = undo_caption(u"&Redo ", facts.redo_step);
    // 4: layers 1 to 6 (the water item is never checked) and their visibility.
    bool some_hidden = false;
    // Runs over all seven layers although only six get checks, because a hidden water layer must
    // count for IShowAll too. After reset_editor_state layers 1 to 6 are visible and 7 is not, so
    // some_hidden turns true only in the last pass and IShowAll is enabled.
    for (int32_t layer = 1; layer <= layer_count; ++layer) {
        if (layer <= 6) {
            model[layer_item_name(layer)].checked = state.current_layer == layer;
            model[layer_visibility_item_name(layer)].checked = state.layer_visible[layer];
        }
        some_hidden = some_hidden || !state.layer_visible[layer];
    }
    model["IShowAll"].enabled = some_hidden;
    // 5: the windows.
    model["IWinGrass"].checked = facts.grass_filter_visible;
    model["IWinConfigs"].checked = facts.configs_visible;
    model["IWinDevelop"].checked = facts.develop_visible;
    model["IWinZuve"].checked = facts.zuve_visible;
    model["IWinMinimap"].checked = facts.minimap_visible;
    // 6, 7: the selection.
    model["ISelectAll"].enabled = !facts.all_selected;
    for (const char* name : {"ISelectNone", "ISelectExpand", "ISelectContract"}) model[name].enabled = facts.some_selected;
    // One entry serves both directions: it offers to hide the selection while it is drawn and to
    // show it while it is not.
    model["ISelectHide"].caption = facts.selection_drawn ? u"&Hide" : u"S&how";
    // 8: the areas.
    model["ICreateArea"].enabled = facts.some_selected && facts.area_count < 50;
    // These six follow area_current alone, so IAddAreaToSelection, for example, stays enabled when
    // no hex is selected.
    for (const char* name : {"IRedefineArea", "IDeleteArea", "ISelectArea", "IAddAreaToSelection",
                             "ISubAreaFromSelection", "ICombineAreaWithSelection"})
        model[name].enabled = facts.area_current;
    // The two facts are independent. With some areas shown and others hidden both commands are
    // enabled; with the default facts both are disabled.
    model["IShowAllAreas"].enabled = facts.some_area_hidden;
    model["IHideAllAreas"].enabled = facts.some_area_shown;
    // 9: the view's marks.
    model["IShowAllOccupied"].checked = facts.show_all_occupied;
    model["IShowAllWorking"].checked = facts.show_all_working;
    // The test settings' radio items.
    model["IDifficultyEasy"].checked = state.difficulty == 1;
    // A difficulty outside 1 to 3 matches none of the three entries and leaves them all unchecked.
    model["IDifficultyMedium"].checked = state.difficulty == 2;
    model["IDifficultyHard"].checked = state.difficulty == 3;
    // The letters are compared exactly, case included: "am" would leave all three campaign entries
    // unchecked.
    model["ICampaignAm"].checked = state.campaign_letters == "Am";
    model["ICampaignAr"].checked = state.campaign_letters == "Ar";
    model["ICampaignRu"].checked = state.campaign_letters == "Ru";
}

// Starts from an empty map, so nothing carries over from an earlier call. The three functions
// write different fields, so none overwrites what another has set.
tmenumodel editor_menu_model(const teditorstate& state, const tmenufacts& facts) {
    tmenumodel model;
    mode_menu_model(state, facts, model);
    map_controls_model(facts, model);
    menu_refresh_model(state, facts, model);
    return model;
}

}  // namespace vnta::editor
