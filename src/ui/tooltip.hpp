#pragma once
// The floating tooltip (TDXHint) with the one current tooltip, the picture of the loading screen's
// progress (TDXLoadProgress), the empty style notification and the toolkit's start-up.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/control.hpp"

namespace vnta {

class TSurfCache;

class TDXHint : public TDXControl {
public:
    TDXControl* Owner = nullptr;  // the control the tooltip belongs to
    std::u16string Text;
    uint32_t BorderColor = 0;
    uint32_t TextColor = 0;
    uint32_t BackColor = 0;
    int32_t Delay = -1;                 // in steps of 35 ms; -1: none
    uint32_t ShowTick = 0xFFFFFFFFu;    // the tick the delay starts at; -1: shown at once
    bool AutoHide = false;

    void Init() override;
    void Done() override;
    void Paint() override;
    void FrameTick() override;
    // Whether Paint draws now (no delay, or more than Delay x 35 ms since ShowTick).
    bool DelayOver() const;
};

// The tooltip show_tooltip made last; nil when none or when it was freed.
extern TDXHint* current_tooltip;

// A tooltip for the control on the top-level form holding it: above the control (below when there
// is no room), in the font of "ToolTip text", wrapped at a third of the screen's width. An earlier
// tooltip stays. Nil when the control is on no form.
TDXHint* show_tooltip(TDXControl* control, std::u16string_view text);
// show_tooltip, visible only after 700 ms.
TDXHint* show_timed_tooltip(TDXControl* control, std::u16string_view text);
// Hides the current tooltip (the next frame update frees it); current_tooltip := nil.
void hide_tooltip();

class TDXLoadProgress : public TDXControl {
public:
    std::unique_ptr<TSurf> Surface;  // "LoadProgressSurf", the picture "LoadingProgress.tga"

    ~TDXLoadProgress() override;
    void Init() override;
    void Paint() override;
};

// The menus call it after the interface style changed; nothing needs to follow.
void interface_style_changed();

// The surface cache the skinned pictures share; made by init_toolkit.
extern std::unique_ptr<TSurfCache> toolkit_surface_cache;

// The toolkit's start-up, once before any control exists: the list of covered forms emptied and
// the shared surface cache made. The surfaces' registration with their owner controls is in place
// from the start (ui/control.cpp); the registry of composed image groups comes with the interface
// templates.
void init_toolkit();

}  // namespace vnta
