#pragma once
// Small controls of the in-game screen that the frame hook refreshes every frame: the minimap
// with its two parts (and the scripts' minimap video in its place), the resource panel with a
// row per resource pool of the player, the hint panel with an icon per hint message, the
// three-cell option button of the command panel, and the full-screen background picture the
// menus show (TDesktopImg). Pictures come from the interface style's "GameScreen" folder,
// positions from the ui layout where it lists them. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/unicode_string_list.hpp"
#include "gfx/surface.hpp"
#include "ui/form.hpp"

namespace vnta {

class TAVIControl;
class TGameScreen;
struct tpool;

// The picture of the current style's game screen: "Interface\" + side + resolution folder +
// "GameScreen\" + name.
std::string game_screen_picture(std::string_view name);

class TSubMiniMap : public TDXControl {
public:
    void Paint() override;
};

class TMiniMap : public TDXControl {
public:
    ~TMiniMap() override;
    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    std::unique_ptr<TSurf> MiniMapBk;      // "MiniMap.tga"
    std::unique_ptr<TSurf> MiniMapCanvas;  // key 255, the control's size: the composed picture
    std::unique_ptr<TSurf> MiniMapStretchSurf;  // 256 x 200 once the skin is loaded
    int32_t OriginX = 0;                   // of the image inside the canvas, from the last paint
    int32_t OriginY = 0;
    TSubMiniMap* SubMiniMap1 = nullptr;  // the top 80 pixels
    TSubMiniMap* SubMiniMap2 = nullptr;  // the rest
    TAVIControl* Video = nullptr;        // the scripts' minimap video, over the map area
    // The video takes the map's place (it plays and the script did not ask to keep the map).
    static bool VideoReplacesMap();
};

class TResourcePanel : public TDXControl {
public:
    ~TResourcePanel() override;
    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    std::unique_ptr<TSurf> ResourcePanelBk;  // "ResourceBar.tga", five frames stacked
    int32_t SelectedRow = -1;
    int32_t RowCount = 0;
    std::array<int32_t, 256> Rows{};  // indices 1.. into the pool list
    int32_t LastTooltip = 0;
    int32_t FrameHeight() const;
};

class THintPanel : public TDXControl {
public:
    ~THintPanel() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    std::u16string LastTooltip;
};

// The hint under the point (panel coordinates): the first unread one whose 20 x 20 icon holds it,
// else -1.
int32_t hint_icon_at(int32_t x, int32_t y);
// The first non-empty line of the text.
std::u16string first_text_line(std::u16string_view text);
// The frame of a hint icon's animation after `elapsed_ms`.
int32_t hint_icon_frame(int32_t count, int32_t speed, int32_t loop, uint32_t elapsed_ms);
// The column tooltip of the resource panel at x (797..800).
int32_t resource_panel_tooltip_at(int32_t x);

class TOptButton : public TDXControl {
public:
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    uint8_t Order = 0;
    int32_t Chosen = 0;  // 0..2
    std::u16string Caption;
};

class TDesktopImg : public TDXForm {
public:
    void FormCreate() override;
    void ShowImage(std::string_view file);
    void HideImage();
    TDXControl* Pozadi = nullptr;
};

// The panels of the one in-game screen; nil outside it.
struct tsidepanels {
    TMiniMap* MiniMap = nullptr;
    TResourcePanel* ResourcePanel = nullptr;
    THintPanel* HintPanel = nullptr;
};
extern tsidepanels side_panels;

// The interface picture set's surface, the source of the default hint icon (20 x 20 at 34, 76);
// while nil the default icon is a plain square.
extern TSurf* interface_pic_surface;

// How the hint panel asks its question: show_query_dialog (tests answer in its place).
extern std::function<int32_t(std::u16string_view text, const TUnicodeStringList& answers, bool escape)> hint_query;

// The minimap, resource and hint panels in the in-game screen, in this order.
void create_side_panels(TGameScreen& screen);
// Every frame.
void refresh_resource_panel();

// The panels' hooks: the frame hook's refresh of the resource panel, the minimap's repaint, the
// scripts' minimap video, the TDesktopImg form.
void install_side_panel_hooks();
void clear_side_panel_hooks();

}  // namespace vnta
