#pragma once
// The campaign screen "CampForm": the tree of the current campaign's saves (save/campaign) beside
// the column of its mission names, the choice of a difficulty, the start of the mission that
// follows the chosen save (with the video or video sequence before it) and the deletion of a
// branch of saves with the saved games that belong to it.
//
// The screen keeps no tree of its own: it shows campaign_save_root and adds one placeholder save
// below the selected save that stands for the next mission. The start decision, the scan of the
// saved games' descriptions and the tree's geometry are plain functions, so that they can be
// checked without a window. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/surface.hpp"
#include "save/campaign.hpp"
#include "ui/form.hpp"
#include "ui/picture_controls.hpp"

namespace vnta {

class TDXImageButton;
class TDXImageCheckbox;
class TDXImageFrame;
class TDXLabel;
class TSurf;

// ---- The start decision ------------------------------------------------------------------------

enum class tcamp_start_kind : uint8_t {
    avi,             // the AVI form plays `video`
    start_campaign,  // the in-game screen starts `start_after`
    sequence,        // a sequence form plays the script `video`
    back_to_screen,  // nothing to play or start: the campaign screen again
};
enum class tcamp_sequence_form : uint8_t { none, full_screen, receiver, email };

struct tcamp_start_plan {
    tcamp_start_kind kind = tcamp_start_kind::back_to_screen;
    std::string video;                 // the AVI name, or the sequence script's data name
    tcamp_sequence_form form = tcamp_sequence_form::none;
    std::string start_after;           // the campaign save to start afterwards (name + ".txt"); empty: none
    bool back_to_campaign_screen = false;  // the form returns to the campaign screen
    bool operator==(const tcamp_start_plan&) const = default;
};

// What starting from `save` (of mission M) does with the table's settings for mission M + 1: an
// AVI, the mission itself, a sequence in one of the three sequence forms, or the screen again.
// A campaign root whose code has no opening sequence starts its first mission.
tcamp_start_plan plan_campaign_start(const tcampsave& save, const tcampaign& table);

// The video path of a name: "Videos" + the first language's suffix + name, else "Videos" + the
// second language's suffix + name (when it differs), the first the data holds; else "Videos\" +
// name.
std::string campaign_video_path(std::string_view name);

// ---- The saved games of campaign saves -----------------------------------------------------------

// The campaign-save name a saved game's description names: the second blank-separated word after
// "CAMPAIGN" on the first line that holds it; "CHYBA" when no line does or the word is missing.
// Lines end at CR or LF; the text is read as bytes (a UTF-16 text is narrowed first).
inline constexpr std::string_view no_campaign_save_name = "CHYBA";
std::string campaign_save_of_description(std::string_view text);

// The saved games in `folder` ("*.vtp" packs and sub-folders) whose description names one of
// `names` (case ignored), in the folder's order. A pack or folder without a readable description
// belongs to none. The folder's items are bounded by campaign_scan_limit.
inline constexpr size_t campaign_scan_limit = 100000;
std::vector<std::filesystem::path> find_campaign_saved_games(const std::filesystem::path& folder,
                                                             const std::vector<std::string>& names);
// The current profile's "GameSaves" folder on disk (EPathError without a profile).
std::filesystem::path game_saves_folder();

// The names of a save and every save below it, depth first, without `skip` (the placeholder).
std::vector<std::string> campaign_branch_names(const tcampsave* save, const tcampsave* skip);

// ---- The alive conditions ------------------------------------------------------------------------

// The three condition flags of the video sequences, in the order of the character groups
// "Tharvek", "Orveldan" and "Quella": all true without a save or for a save of mission 0 or
// below; else from the save's campaign state (CampaignSaves\ + name + ".txt", read into slot 0):
// true when the group has a live entry. A state that cannot be read gives false for all three.
void set_alive_conditions(const tcampsave* save);
// The three flags' values in that order.
std::array<bool, 3> alive_conditions();

// ---- Tree geometry -------------------------------------------------------------------------------

inline constexpr int32_t camp_column_width = 40;
inline constexpr int32_t camp_row_height = 35;
inline constexpr int32_t camp_origin = 20;
inline constexpr int32_t camp_surface_side = 2000;
inline constexpr int32_t camp_edge_scroll = 10;

struct tcamp_point {
    int32_t x = 0, y = 0;
};
// The centre of a node: round(p * 40 + 20), r * 35 + 20.
tcamp_point campaign_node_centre(const tcampsave& save);
// The node under a point of the tree control, scrolled by (scroll_x, scroll_y); nil between nodes.
tcampsave* campaign_node_at(int32_t scroll_x, int32_t scroll_y, int32_t mouse_x, int32_t mouse_y);
// The size the tree's surface takes: the largest x + 50 and y + 100 of the nodes below `root`.
tcamp_point campaign_tree_extent(const tcampsave* root);
// A line of `length` pixels split into pieces of 4, 2 and 1, the longest first.
std::vector<int32_t> campaign_line_pieces(int32_t length);

// ---- The screen ----------------------------------------------------------------------------------

class TCampForm;

// The pictures of the tree, by slot.
enum : size_t {
    camp_pic_medal1 = 0,  // .. medal 3 at 2
    camp_pic_star = 3,
    camp_pic_red,
    camp_pic_yellow,
    camp_pic_green,
    camp_pic_empty,
    camp_pic_first,
    camp_pic_act,
    camp_pic_shadow,
    camp_pic_v1,  // V1, V2, V4, then the shadow variants V1s, V2s, V4s
    camp_pic_h1 = camp_pic_v1 + 6,  // H1, H2, H4, H1s, H2s, H4s
    camp_pic_lt = camp_pic_h1 + 6,  // LT, RT, T, LTs, RTs, Ts
    camp_pic_camera = camp_pic_lt + 6,
    camp_pic_question,
    camp_picture_count = 33,
};
// The file names of the slots, below style name + "\Tree\".
const std::array<std::string, camp_picture_count>& campaign_picture_names();

class TCampTree : public TDXImage {
public:
    explicit TCampTree(TCampForm* owner = nullptr) : form(owner) {}
    bool HandleEvent(const tdxevent& event) override;
    // Draws the tree into the surface (sized to the tree first).
    void DrawTree();
    TCampForm* form = nullptr;
};

class TCampText : public TDXImage {
public:
    explicit TCampText(TCampForm* owner = nullptr) : form(owner) {}
    void DrawNames();
    // The column at the tree's vertical scroll (its own bars stay off).
    void Paint() override;
    TCampForm* form = nullptr;
};

class TCampCont : public TDXControl {
public:
    explicit TCampCont(TCampForm* owner = nullptr) : form(owner) {}
    void Init() override;
    void Changed() override;
    TCampForm* form = nullptr;
    TCampTree* tree = nullptr;
};

class TCampCont2 : public TDXControl {
public:
    explicit TCampCont2(TCampForm* owner = nullptr) : form(owner) {}
    void Init() override;
    void Changed() override;
    TCampForm* form = nullptr;
    TCampText* text = nullptr;
};

// Three check boxes acting as radio buttons (commands 508, 509, 510) with the picture of the
// chosen difficulty.
class TRad : public TDXControl {
public:
    explicit TRad(TCampForm* owner = nullptr) : form(owner) {}
    void Init() override;
    // Checks the box of difficulty 1..3 (unchecking the others) and moves the picture.
    void Choose(int32_t difficulty);
    TCampForm* form = nullptr;
    TDXImage* picture = nullptr;  // "CampaignRadio radioimg"
    std::array<TDXImageCheckbox*, 3> boxes{};
    int32_t box_width = 0, box_height = 0;
    bool choosing = false;
};

// "New difficulty:" and the chosen difficulty's name.
class TDiffPanel : public TDXControl {
public:
    explicit TDiffPanel(TCampForm* owner = nullptr) : form(owner) {}
    void Paint() override;
    TCampForm* form = nullptr;
};

// What the screen reaches outside itself; the defaults are the game's own (the query dialog
// through platform::ask_query, wait_ms, the in-game screen through video_form_hooks).
struct tcampaign_screen_hooks {
    // The index of the answer (0 go on, 1 cancel) to a question.
    std::function<int32_t(const std::u16string& text)> ask;
    std::function<void(uint32_t ms)> wait;
};
extern tcampaign_screen_hooks campaign_screen_hooks;

// The desktop's video-end procedure: set by the start operation to play_pending_rejection and
// run once when the video it plays closes without a mission to start; empty until a start.
extern std::function<void()> desktop_video_end;

class TCampForm : public TDXForm {
public:
    ~TCampForm() override;
    void Init() override;
    void Done() override;
    void Paint() override {}
    void FrameTick() override;
    void FormCreate() override;
    void FormShow() override;
    // The placeholder lives only while the screen is shown: a game start rebuilds the save tree.
    void FormHide() override;
    void Command(int32_t id) override;

    // Steps 1 to 9 of showing the screen.
    void PrepareToShow();
    // The open command: the difficulty engine variable, the "RussianQuestion" setting of the
    // "Amer" side, then the start operation for the selected save.
    void Open();
    void StartOperation(tcampsave* save);
    void DeleteOperation();
    // A click on the tree at its control's coordinates.
    void ClickTree(int32_t x, int32_t y);
    void SetDifficulty(int32_t value);
    void Redraw();
    void UpdateButtons();
    void RemovePlaceholder();
    // A placeholder below the selected save when its mission has a next mission; the open
    // button's caption (506 with one, else 505).
    void PlacePlaceholder();

    int32_t difficulty = 2;
    int32_t layout_style = -1;
    std::string pending_code;
    TDXForm* return_form = nullptr;
    std::array<std::unique_ptr<TSurf>, camp_picture_count> pictures;
    std::string name_font = "Campaign Map List Text";
    TDXImageFrame* frame = nullptr;
    TRad* radio = nullptr;
    TDXImageButton* open_button = nullptr;
    TDXImageButton* delete_button = nullptr;
    TDXImageButton* cancel_button = nullptr;
    TDXLabel* label = nullptr;
    TDiffPanel* diff_panel = nullptr;
    TCampCont* tree_box = nullptr;
    TCampCont2* text_box = nullptr;
    int32_t open_caption = 505;
};

// The process-wide selection, the placeholder and the mission rows the tree drew.
extern tcampsave* campaign_selected_save;
extern tcampsave* campaign_placeholder;
extern std::array<bool, campaign_last_mission + 1> campaign_row_used;
// The screen made by the start-up ("CampForm"); nil before.
extern TCampForm* campaign_form;

// What the main menu does to open the screen for a campaign code ("Am", "Ru", "Ar"): the code
// becomes the pending one, the menu the form to return to, and the screen is shown. Nothing
// without the screen.
void show_campaign_screen(std::string_view code, TDXForm* return_form);

// The reject check: after a mission that ended with kind 2, "AM\reject.seq" in the full-screen
// form back to the campaign screen (the flag cleared, all alive conditions true, a 2-second
// wait); otherwise the desktop picture and the campaign screen.
void play_pending_rejection();

// The factory of "TCampForm", mission_end_hooks.show_campaign_form and the video forms' campaign
// entry; clear_campaign_screen takes them out again.
void install_campaign_screen();
void clear_campaign_screen();

}  // namespace vnta
