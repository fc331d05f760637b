#pragma once
// Controls that show pictures: TDXImage (a picture file drawn plainly, tiled, translucent or
// scrolled), TDXImageFace (a tiled middle between a left and a right end), TDXLayerImage (a
// private copy of a software layer, shrunk on request) and TDXAnimPanel (numbered pictures played
// at a frame rate). Their surfaces belong to the control. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/layer.hpp"
#include "ui/control.hpp"

namespace vnta {

class TDXImageScrollBar;

// Activates a picture surface; false (drawing nothing) for nil, a missing or unreadable picture
// file, or an empty surface.
bool activate_picture(TSurf* surface);

class TDXImage : public TDXControl {
public:
    bool HorizontalAllowed = false;
    bool VerticalAllowed = false;
    std::unique_ptr<TSurf> Surface;  // Name + "/ImSurf"
    int32_t Column = 0;              // the source X is Column x Width
    bool Translucent = false;
    bool Tiled = false;
    bool Blit = false;  // through StretchDraw at equal sizes
    int32_t ScrollX = 0, ScrollY = 0;
    // The picture's skinned scroll bars (ui/skinned_lists), made by CreateScrollBars; nil before.
    TDXImageScrollBar* HScrollBar = nullptr;
    TDXImageScrollBar* VScrollBar = nullptr;
    bool Loaded = false;
    bool ClearUnderScrollBars = false;

    ~TDXImage() override;
    void Init() override;
    void Paint() override;
    void Changed() override;

    // Surface := the picture file (under "Interface\" unless the data holds the name itself or it
    // starts with "|") with that colour key; Loaded.
    virtual void LoadImage(std::string_view file, int32_t colour_key);
    // Stores which bars may show and makes the bars when missing: Name + " tree:|ImageVsc" and
    // Name + " tree:|ImageHsc", hidden. Changed skins the needed ones from the elements "Vscroll"
    // and "Hscroll" of the template "Tree" and shows them.
    void CreateScrollBars(bool vertical_allowed, bool horizontal_allowed);
    void ScrollChanged(TDXControl* sender);
};

// Which scroll bars a picture of pw x ph needs in a control of width x height: a bar where the
// picture is larger, and the other one too when the first one's 16 pixels make it larger.
void scroll_need(int32_t width, int32_t height, int32_t pw, int32_t ph, bool& horizontal, bool& vertical);

// The end pictures of a face picture: base + "L" + extension and base + "R" + extension.
void split_face_names(std::string_view file, std::string& left, std::string& right);

class TDXImageFace : public TDXImage {
public:
    std::unique_ptr<TSurf> LeftSurface;   // Name + "/LeftImSurf"
    std::unique_ptr<TSurf> RightSurface;  // Name + "/RightImSurf"

    ~TDXImageFace() override;
    void Init() override;
    void Paint() override;
    void LoadImage(std::string_view file, int32_t colour_key) override;

private:
    bool has_left_ = false, has_right_ = false;
};

class TDXLayerImage : public TDXControl {
public:
    bool MouseDown = false;
    std::unique_ptr<tlayer> Layer;  // private
    bool HasLayer = false;
    bool ClearBackground = false;
    int32_t ConversionMode = 5;  // 1 copies; N shrinks by N
    std::function<void(tdxevent& event)> OnLeftDown;

    void Init() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;

    virtual void SetLayer(const tlayer* source);
};

class TDXAnimPanel : public TDXControl {
public:
    static constexpr int32_t max_frames = 256;

    uint32_t LastTick = 0;
    std::array<std::unique_ptr<TSurf>, max_frames> Frames;
    int32_t FrameCount = 0;  // used clamped to 0..max_frames
    bool PingPong = false;
    bool Forward = false;
    bool OneShot = false;
    int32_t ColourKey = -1;
    int32_t CurrentFrame = 0;
    std::string FilePrefix;
    int32_t FramesPerSecond = 0;  // 0: stopped

    ~TDXAnimPanel() override;
    void Init() override;
    void Paint() override;
    void FrameTick() override;

    // Frame n := the picture FilePrefix + n in four digits + ".tga".
    void LoadFrames();
    void ActivateFrames();
    void Rewind() { CurrentFrame = 0; }
    void GoToLast() { CurrentFrame = std::max(frame_count() - 1, 0); }
    // One step of the animation (what FrameTick does when its time has come).
    void Step();
    int32_t frame_count() const { return FrameCount < 0 ? 0 : FrameCount > max_frames ? max_frames : FrameCount; }
};

}  // namespace vnta
