/*
 * Shows picture files, tiled strips with end pieces, copies of software layers and numbered
 * picture sequences inside controls. Loading gives a TSurf its file name and colour key; the paint
 * methods call activate_picture just before use, so a picture that cannot be had leaves its place
 * undrawn. A scrolled image takes its offset from its bars, which Changed measures and places. An
 * animation advances in FrameTick and paints the current frame; LoadFrames has to run before
 * ActivateFrames, which takes the panel's size from frame 0.
 */
#include "ui/picture_controls.hpp"

#include <algorithm>
#include <cstdio>

#include "base/data_files.hpp"
#include "gfx/shrink.hpp"
#include "gfx/surface.hpp"
#include "gfx/image_files.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_lists.hpp"

namespace vnta {

namespace {

std::string narrow(const std::u16string& text) { return platform::utf16_to_utf8(text); }

// A picture name as the surfaces take it: under "Interface\" unless the data holds the name itself.
std::string picture_name(std::string_view file) {
    if (!file.empty() && file[0] == '|') return std::string(file);
    // The "|" makes the surface take the name as it stands; a name that already has one was
    // returned above, so it never gets two.
    if (!file.empty() && data_file_exists(file)) return "|" + std::string(file);
    return std::string(file);
}

// Draws the surface tiled over (x, y, width, height) of the control, pieces cut at the edges.
void draw_tiled(TDXControl& control, TSurf* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t flags) {
    const int32_t sw = surface->width, sh = surface->height;
    // A surface without size would never end the loops below, since c * 0 stays under any positive
    // width.
    if (sw <= 0 || sh <= 0) return;
    // The products are 64 bit so that the end test cannot overflow. A surface 64 wide over a width
    // of 100 gives pieces of 64 and 36 pixels; a width of 0 or less gives none.
    for (int32_t r = 0; static_cast<int64_t>(r) * sh < height; ++r)
        for (int32_t c = 0; static_cast<int64_t>(c) * sw < width; ++c)
            control.Canvas->Draw(surface, x + c * sw, y + r * sh, 0, 0, std::min(sw, width - c * sw),
                                 std::min(sh, height - r * sh), flags);
}

}  // namespace

bool activate_picture(TSurf* surface) {
    if (!surface) return false;
    try {
        return surface->Activate() && surface->width > 0 && surface->height > 0;
    } catch (const Exception&) {
        return false;  // a missing picture is drawn as nothing
    }
}

// ---- TDXImage ----

TDXImage::~TDXImage() = default;

void TDXImage::Init() {
    TDXControl::Init();
    Surface = std::make_unique<TSurf>(narrow(Name) + "/ImSurf", this);
    ClearUnderScrollBars = true;
}

void TDXImage::LoadImage(std::string_view file, int32_t colour_key) {
    // Loaded says only that a name was set, not that the file could be read; Paint and Changed
    // learn that from activate_picture.
    Surface->SetImage(picture_name(file));
    Surface->colour_key = colour_key;
    Loaded = true;
    Invalidate();
}

void TDXImage::Paint() {
    if (!Loaded || !activate_picture(Surface.get())) return;
    const uint32_t flags = Translucent ? uint32_t{surface_blend_half} : 0u;
    // Tiling covers the whole control and takes no account of Column, Blit or the scroll bars.
    if (Tiled) {
        draw_tiled(*this, Surface.get(), 0, 0, Width, Height, flags);
        return;
    }
    const int32_t sx = HScrollBar ? HScrollBar->Position : 0;
    const int32_t sy = VScrollBar ? VScrollBar->Position : 0;
    if ((HScrollBar || VScrollBar) && ClearUnderScrollBars) Canvas->FillRect(0, 0, Width, Height, 0x0000FF);
    // Column picks one of several pictures side by side, each as wide as the control: at Width 32,
    // Column 2 starts at X 64, plus the scroll position.
    const int32_t source_x = sx + Column * Width;
    if (Blit)
        Canvas->StretchDraw(Surface.get(), 0, 0, Width, Height, source_x, sy, Width, Height);
    else
        Canvas->Draw(Surface.get(), 0, 0, source_x, sy, Width, Height, flags);
}

// On a second call the existing bars are kept and hidden again; they stay so until the next
// Changed lays them out.
void TDXImage::CreateScrollBars(bool vertical_allowed, bool horizontal_allowed) {
    VerticalAllowed = vertical_allowed;
    HorizontalAllowed = horizontal_allowed;
    if (!VScrollBar) VScrollBar = TDXControl::Create<TDXImageScrollBar>(this, 0, 0, 0, 0, Name + u" tree:|ImageVsc");
    if (!HScrollBar) HScrollBar = TDXControl::Create<TDXImageScrollBar>(this, 0, 0, 0, 0, Name + u" tree:|ImageHsc");
    for (TDXImageScrollBar* bar : {HScrollBar, VScrollBar}) {
        bar->OnChange = [this](TDXControl* sender) { ScrollChanged(sender); };
        bar->Hide();
    }
}

void TDXImage::ScrollChanged(TDXControl*) {
    ScrollX = HScrollBar ? HScrollBar->Position : 0;
    ScrollY = VScrollBar ? VScrollBar->Position : 0;
    Invalidate();
}

void scroll_need(int32_t width, int32_t height, int32_t pw, int32_t ph, bool& horizontal, bool& vertical) {
    horizontal = width < pw;
    vertical = height < ph;
    // In a control of 200 x 100, a picture of 190 x 150 needs the vertical bar. That leaves 200 -
    // 16 = 184 columns, fewer than 190, so the horizontal bar is needed too.
    if (vertical && !horizontal)
        horizontal = width - 16 < pw;
    else if (horizontal && !vertical)
        vertical = height - 16 < ph;
}

void TDXImage::Changed() {
    TDXControl::Changed();
    if (!HScrollBar || !VScrollBar) return;
    HScrollBar->Hide();
    VScrollBar->Hide();
    // Activation comes before the height is read on the next line. Without a picture both sizes
    // are 0 and no bar is needed.
    const int32_t pw = Loaded && activate_picture(Surface.get()) ? Surface->width : 0;
    const int32_t ph = Loaded && Surface->width > 0 ? Surface->height : 0;
    bool need_h = false, need_v = false;
    scroll_need(Width, Height, pw, ph, need_h, need_v);
    OElement horizontal, vertical;
    get_template_element("Tree", "Hscroll", horizontal);
    get_template_element("Tree", "Vscroll", vertical);
    // This first pass over the full length gives each needed bar its thickness, by which the other
    // one is shortened below.
    if (need_h) HScrollBar->ApplyElement(horizontal, Width);
    if (need_v) VScrollBar->ApplyElement(vertical, Height);
    if (need_h) {
        const int32_t length = Width - (need_v ? VScrollBar->Width : 0);
        HScrollBar->ApplyElement(horizontal, length);
        HScrollBar->Left = 0;
        HScrollBar->Top = Height - HScrollBar->Height;
        // Max is what does not fit: 190 columns in a length of 184 give 6. A bar that is needed
        // but not allowed is laid out all the same and merely stays hidden.
        HScrollBar->Max = std::max(pw - length, 0);
        if (HorizontalAllowed) HScrollBar->Show();
    }
    if (need_v) {
        const int32_t length = Height - (need_h ? HScrollBar->Height : 0);
        VScrollBar->ApplyElement(vertical, length);
        VScrollBar->Left = Width - VScrollBar->Width;
        VScrollBar->Top = 0;
        VScrollBar->Max = std::max(ph - length, 0);
        if (VerticalAllowed) VScrollBar->Show();
    }
}

// ---- TDXImageFace ----

void split_face_names(std::string_view file, std::string& left, std::string& right) {
    // The extension starts at the last dot after the last folder separator.
    const size_t slash = file.find_last_of("\\/");
    size_t dot = file.rfind('.');
    // "button.tga" gives "buttonL.tga" and "buttonR.tga". In "skin.v2\button" the dot lies before
    // the separator, so there is no extension and the letter goes at the end.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = file.size();
    const std::string_view base = file.substr(0, dot), extension = file.substr(dot);
    left = std::string(base) + "L" + std::string(extension);
    right = std::string(base) + "R" + std::string(extension);
}

TDXImageFace::~TDXImageFace() = default;

void TDXImageFace::Init() {
    TDXImage::Init();
    LeftSurface = std::make_unique<TSurf>(narrow(Name) + "/LeftImSurf", this);
    RightSurface = std::make_unique<TSurf>(narrow(Name) + "/RightImSurf", this);
}

void TDXImageFace::LoadImage(std::string_view file, int32_t colour_key) {
    std::string left, right;
    split_face_names(file, left, right);
    // An end picture is optional: when its file is missing or unreadable the flag becomes false
    // and Paint gives that end no width.
    auto load_end = [colour_key](TSurf& surface, const std::string& name) {
        const std::string resolved = picture_name(name);
        if (!data_file_exists(image_path(resolved))) return false;
        surface.SetImage(resolved);
        surface.colour_key = colour_key;
        return activate_picture(&surface);
    };
    has_left_ = load_end(*LeftSurface, left);
    has_right_ = load_end(*RightSurface, right);
    TDXImage::LoadImage(file, colour_key);
}

void TDXImageFace::Paint() {
    if (!Loaded || !activate_picture(Surface.get())) return;
    const uint32_t flags = Translucent ? uint32_t{surface_blend_half} : 0u;
    // The flag is tested first because the surface may still hold the end picture of an earlier
    // file.
    const int32_t lw = has_left_ && activate_picture(LeftSurface.get()) ? LeftSurface->width : 0;
    const int32_t rw = has_right_ && activate_picture(RightSurface.get()) ? RightSurface->width : 0;
    // At Width 200 with ends of 12 and 20, the middle covers X 12 to 179. When the ends fill the
    // control, nothing is tiled.
    draw_tiled(*this, Surface.get(), lw, 0, Width - lw - rw, Height, flags);
    if (lw > 0) Canvas->Draw(LeftSurface.get(), 0, 0, 0, 0, lw, LeftSurface->height, flags);
    if (rw > 0) Canvas->Draw(RightSurface.get(), Width - rw, 0, 0, 0, rw, RightSurface->height, flags);
}

// ---- TDXLayerImage ----

void TDXLayerImage::Init() {
    TDXControl::Init();
    Layer.reset();
    HasLayer = false;
    ClearBackground = true;
    ConversionMode = 5;
}

// A nil source keeps the present layer, while a control without area drops it. The copy gets the
// control's size of this moment; nothing here rebuilds it after a resize.
void TDXLayerImage::SetLayer(const tlayer* source) {
    if (!source) return;
    Layer.reset();
    HasLayer = false;
    if (Width < 1 || Height < 1) return;
    Layer = create_layer(Width, Height, "TDXLayerImage for " + narrow(Name));
    // A mode below 1 copies like mode 1.
    if (ConversionMode <= 1)
        paste_layer2layer(source, Layer.get());
    else
        shrink_layer(ConversionMode, source, Layer.get());
    // Set last, so that an exception during the conversion leaves HasLayer false and Paint skips
    // the unfinished layer.
    HasLayer = true;
    Invalidate();
}

void TDXLayerImage::Paint() {
    if (ClearBackground) Canvas->FillRect(0, 0, Width, Height, 0x0000FF);
    Invalidate();
    if (!HasLayer || !Layer || !Canvas->Lock()) return;
    Canvas->DrawLayer(Layer.get(), 0, 0, 0, 0, Width, Height, 0, 0);
    Canvas->Unlock();
}

bool TDXLayerImage::HandleEvent(const tdxevent& event) {
    if (event.kind == ev_left_down) {
        MouseDown = true;
        if (OnLeftDown) {
            // The handler takes a changeable event; with a copy, its changes do not reach the
            // caller.
            tdxevent copy = event;
            OnLeftDown(copy);
        }
    } else if (event.kind == ev_left_up) {
        MouseDown = false;
    }
    return false;
}

// ---- TDXAnimPanel ----

TDXAnimPanel::~TDXAnimPanel() = default;

void TDXAnimPanel::Init() {
    TDXControl::Init();
    ColourKey = -1;
    OneShot = false;
}

void TDXAnimPanel::LoadFrames() {
    // All slots are emptied first, so no frame of an earlier, longer sequence stays behind.
    for (auto& frame : Frames) frame.reset();
    const std::string base = narrow(Name);
    for (int32_t n = 0; n < frame_count(); ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d", static_cast<int>(n));
        Frames[static_cast<size_t>(n)] = std::make_unique<TSurf>(base + "Image" + std::to_string(n), this);
        Frames[static_cast<size_t>(n)]->SetImage(FilePrefix + number + ".tga");
        Frames[static_cast<size_t>(n)]->colour_key = ColourKey;
    }
}

void TDXAnimPanel::ActivateFrames() {
    for (auto& frame : Frames)
        activate_picture(frame.get());
    if (Frames[0]) {
        Width = Frames[0]->width;
        Height = Frames[0]->height;
    } else {
        Width = Height = 0;
    }
}

// Without PingPong the frames start over after the last one, or stop there with OneShot. PingPong
// holds the last frame for one more step while Forward turns: three frames run 0, 1, 2, 2, 1, 0,
// 1.
void TDXAnimPanel::Step() {
    const int32_t last = frame_count() - 1;
    if (last < 0) return;  // nothing to show, nothing to step
    if (PingPong && !Forward) {
        if (CurrentFrame > 0) {
            --CurrentFrame;
            if (CurrentFrame == 0 && OneShot) FramesPerSecond = 0;
        } else {
            CurrentFrame = 1;
            Forward = true;
        }
    } else if (CurrentFrame >= last) {
        if (!PingPong && !OneShot) CurrentFrame = 0;
        if (OneShot) FramesPerSecond = 0;
        Forward = false;
    } else {
        ++CurrentFrame;
    }
    // With a single frame the turn at the bottom chooses frame 1, which this brings back to 0.
    CurrentFrame = std::clamp(CurrentFrame, 0, last);
    Invalidate();
}

void TDXAnimPanel::FrameTick() {
    if (FramesPerSecond <= 0) return;
    const uint32_t now = platform::tick_count();
    // The unsigned difference stays right when the tick counter wraps. At 30 frames per second the
    // wait is 1000 / 30 = 33 ms; a late call makes one step and does not catch up.
    if (now - LastTick < static_cast<uint32_t>(1000 / FramesPerSecond)) return;
    LastTick = now;
    Step();
}

void TDXAnimPanel::Paint() {
    if (Width == 0) return;
    if (CurrentFrame >= 0 && CurrentFrame < frame_count()) {
        TSurf* frame = Frames[static_cast<size_t>(CurrentFrame)].get();
        if (activate_picture(frame)) Canvas->Draw(frame, 0, 0, 0, 0, Width, Height);
    }
    if (FramesPerSecond != 0 && Parent) Parent->Invalidate();
}

}  // namespace vnta
