#pragma once
// The map window's top layers: small controls floating over the map that draw straight into the
// canvas pixels: fifteen right-aligned script text lines, seven title lines at the left, the
// speaking person's face and the three time meters. What they show is written each frame by the
// overlay pass through its text, face and meter hooks, which the in-game screen installs here.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"
#include "ui/control.hpp"

namespace vnta {

class TMeter;

// A control of the map window drawn into a pixel layer: Init makes it float over the map; Paint
// locks the canvas as a layer, draws into it (DrawIntoLayer), unlocks and invalidates itself, so
// that it is drawn again every frame over the map.
class TTopLayer : public TDXControl {
public:
    void Init() override;
    void Paint() override;
    virtual void DrawIntoLayer(tlayer* layer) { (void)layer; }
};

// One of the time meters' pictures (nil: nothing drawn).
class TMeterLayer : public TTopLayer {
public:
    TMeter* Meter = nullptr;
    void DrawIntoLayer(tlayer* layer) override;
};

// One text line over a half-brightness copy of the map under it.
class TTextLayer : public TTopLayer {
public:
    bool RightAligned = false;
    std::u16string Text;
    trect TextRect;  // measured by set_layer_text
    void DrawIntoLayer(tlayer* layer) override;
};

// The face picture of the speaker: an 80 x 100 layer of its own, copied into the canvas.
class TXichtLayer : public TTopLayer {
public:
    static constexpr int32_t face_width = 80;
    static constexpr int32_t face_height = 100;
    std::unique_ptr<tlayer> Face;
    void Init() override;
    void Done() override;
    void DrawIntoLayer(tlayer* layer) override;
};

// The layers of the map window; nil while no in-game screen made them.
struct tgametoplayers {
    TXichtLayer* face = nullptr;
    std::array<TMeterLayer*, 3> meters{};
    std::array<TTextLayer*, 15> right{};  // the script's text lines
    std::array<TTextLayer*, 7> left{};    // the speech title's lines
    // layout_top_layers' last offset (stored + 10, 0 at the start) and the screen width then.
    int32_t last_offset = 0;
    int32_t last_screen_width = 0;
};
extern tgametoplayers game_top_layers;

// Makes the face layer "Xicht" (10, 85, 80 x 100), the meter layers "Meter cislo 1".."3"
// (10 / 165 / 320, 30, 150 x 50, hidden; the map view's graphics, tick and present meters), the
// left text layers "LTextLayer 1".."7" (10, 170 + 15 n, 100 x 15, hidden) and the right ones
// "RTextLayer 1".."15" (0, 50 + 15 n, 100 x 15, right-aligned, hidden) in the game window.
void create_game_top_layers(TDXControl* game_window);
// A new text: stored, measured with the message font and the control hidden; a text at least two
// pixels high takes its width + 10 (a right-aligned one moves to 10 pixels from its parent's right
// edge) and is shown. The same text again changes nothing; an empty one leaves the line hidden.
void set_layer_text(TTextLayer* layer, std::u16string_view text);
// The right text lines at top 15 n + offset - 5 when the offset changed; measured and
// right-aligned anew when the screen width changed; their visibility kept either way.
void layout_top_layers(int32_t offset);
// The overlay pass's hooks into these layers (text groups 0 and 1, the face, the meters); the
// hint lines (group 2) have no layer here. clear_top_layer_hooks empties them and forgets the
// layers (before the screen's controls go).
void install_top_layer_hooks();
void clear_top_layer_hooks();

// The backdrop of a text line: the target's pixels := the view layer's logical pixels at (x, y)
// onwards, halved in the target's pixel format (inside its clip); target pixels with no view pixel
// stay.
void draw_text_layer_backdrop(const tlayer* view_layer, tlayer* target, int32_t x, int32_t y);

}  // namespace vnta
