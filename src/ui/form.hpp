#pragma once
// Forms: the top-level screens and dialogs, each a TDXForm placed on the desktop. A form adds its
// creation, show and hide hooks, key down and key up, numbered commands (buttons deliver their
// clicks to Command), a background colour, the screen mode it needs and the result that ends
// its modal loop (ShowModal, ui/modal_loop). Main thread only.
#include <cstdint>
#include <functional>

#include "ui/control.hpp"

namespace vnta {

class TDXForm : public TDXControl {
public:
    bool InitDone = false;  // set at the end of Init; showing a form without it is refused
    bool InModal = false;   // ShowModal runs its loop for this form
    int32_t BackColor = -1; // $RRGGBB that Paint fills the form with; -1 paints nothing
    int32_t ModalResult = 0;
    uint8_t ScreenMode = 0;  // 0 any, else the screen mode the form needs (1 menu, 2 video, 3 game)
    std::function<void(TDXForm*)> OnModalFrame;  // once per presented frame of ShowModal

    // BackColor -1, FormCreate, OnShow := DoShow, OnHide := DoHide, InitDone.
    void Init() override;
    // Fills the form with BackColor unless it is -1.
    void Paint() override;
    // Key down: Tab first moves the focus; then KeyDown with key_handled cleared; taken when the
    // form is top-level or KeyDown claimed it. Key up: KeyUp, not taken. Nothing else is taken.
    bool HandleEvent(const tdxevent& event) override;

    // Slots 9 to 14.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void KeyDown(uint16_t key, uint8_t shift) {
        (void)key;
        (void)shift;
    }
    virtual void KeyUp(uint16_t key, uint8_t shift) {
        (void)key;
        (void)shift;
    }
    virtual void Command(int32_t id) { (void)id; }

    // Shows the form and runs the modal loop until ModalResult is set; the form is hidden again
    // and the result returned (ui/modal_loop.cpp).
    int32_t ShowModal();
    // Focuses the tab stop after the focused one (pre-order over the visible, enabled controls),
    // the first when the focus is elsewhere or on the last; nothing without tab stops.
    void FocusNext();
    // Centred on the screen (div toward zero).
    void CenterOnScreen();
    // Centred horizontally, and vertically in the map-view band of the interface side for the
    // screen height; on the screen when that would put it above the top.
    void CenterInView();

    // Run by SetVisible once the form is shown: a screen mode it needs is checked against the
    // other visible forms and switched to; the first tab stop gets the focus; FormShow; the
    // form comes to the front.
    void DoShow();
    void DoHide() { FormHide(); }
};

}  // namespace vnta
