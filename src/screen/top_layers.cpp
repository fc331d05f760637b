/*
 * Builds the controls that float over the map window and fills them from the overlay pass. Data
 * arrives through three hooks: text lines are stored and measured, the face is drawn into a layer
 * of its own, and meters are pointed at their current sources. Painting is separate: Paint locks
 * the canvas and lets the derived class copy its stored content in. The hooks and the layout share
 * game_top_layers, whose pointers are null until create_game_top_layers runs and again after
 * clear_top_layer_hooks, so users of its entries check for null.
 */
#include "screen/top_layers.hpp"

#include <algorithm>

#include "gfx/coloured_text.hpp"
#include "gfx/time_meter.hpp"
#include "render/map_view.hpp"
#include "render/overlay.hpp"
#include "render/unit_faces.hpp"
#include "screen/game_window.hpp"
#include "sim/game_session.hpp"
#include "ui/screen_modes.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tgametoplayers game_top_layers;

// ---- the classes ----

void TTopLayer::Init() {
    TDXControl::Init();
    Floating = true;
}

// A failed lock skips only this drawing; the control is still invalidated, so a later paint tries
// again.
void TTopLayer::Paint() {
    if (Canvas->LockLayer()) {
        // Unlocks on every way out of the block, exceptions included, and before Invalidate runs.
        struct tunlock {
            TDXCanvas* canvas;
            ~tunlock() { canvas->Unlock(); }
        } unlock{Canvas.get()};
        DrawIntoLayer(&Canvas->Layer);
    }
    Invalidate();
}

void TMeterLayer::DrawIntoLayer(tlayer* layer) {
    if (Meter) paste_layer2layer(Meter->Draw(), layer);
}

void draw_text_layer_backdrop(const tlayer* view_layer, tlayer* target, int32_t x, int32_t y) {
    if (!view_layer || !target || !view_layer->pixels || !target->pixels) return;
    // The part of the target whose view pixel exists; the copy reads the view's logical pixels.
    const trect r{std::max(0, -x), std::max(0, -y), std::min(target->width, view_layer->width - x),
                  std::min(target->height, view_layer->height - y)};
    // With a view 800 wide, a 100-wide target at x = 750 keeps columns 0 to 49; at x = -5 it
    // starts at column 5. A target wholly outside the view leaves nothing to copy.
    if (r.right <= r.left || r.bottom <= r.top) return;
    draw_view_layer_rect(view_layer, target, r.left, r.top, r.right - r.left, r.bottom - r.top, x, y);
    clip_and_draw_layer_rect(target, r);
}

void TTextLayer::DrawIntoLayer(tlayer* layer) {
    // The map under the line: the window shows the view layer from its own top-left pixel on.
    draw_text_layer_backdrop(map_window_view_layer(), layer, Left, Top);
    draw_coloured_text(layer, 5, 0, Text, 0, true);
}

void TXichtLayer::Init() {
    TTopLayer::Init();
    Face = create_layer(face_width, face_height, "xichtlayer");
}

void TXichtLayer::Done() {
    free_layer(Face);
    TTopLayer::Done();
}

void TXichtLayer::DrawIntoLayer(tlayer* layer) {
    if (Face) paste_layer2layer(Face.get(), layer);
}

// ---- creation, text and layout ----

void create_game_top_layers(TDXControl* game_window) {
    tgametoplayers& g = game_top_layers;
    // Also zeroes the remembered offset and screen width, so layout_top_layers does not compare
    // new lines with an earlier screen's values.
    g = tgametoplayers{};
    g.face = TDXControl::Create<TXichtLayer>(game_window, 10, 85, TXichtLayer::face_width, TXichtLayer::face_height,
                                            u"Xicht");
    // The order must match show_meter_layers, which assigns these pointers again by index.
    TMeter* const meters[3] = {graphics_meter.get(), tick_meter.get(), present_meter.get()};
    for (size_t k = 0; k < g.meters.size(); ++k) {
        g.meters[k] = TDXControl::Create<TMeterLayer>(game_window, 10 + 155 * int32_t(k), 30, 150, 50,
                                                      u"Meter cislo " + std::u16string(1, char16_t(u'1' + k)));
        g.meters[k]->Meter = meters[k];
        g.meters[k]->Hide();
    }
    for (size_t k = 0; k < g.left.size(); ++k) {
        const int32_t n = int32_t(k) + 1;
        g.left[k] = TDXControl::Create<TTextLayer>(game_window, 10, 170 + 15 * n, 100, 15,
                                                   u"LTextLayer " + std::u16string(1, char16_t(u'0' + n)));
        g.left[k]->Hide();
    }
    for (size_t k = 0; k < g.right.size(); ++k) {
        const int32_t n = int32_t(k) + 1;
        // Two digits are built by hand: n = 12 gives '1' and '2'. This holds up to 19.
        const std::u16string number = n < 10 ? std::u16string(1, char16_t(u'0' + n))
                                             : std::u16string{u'1', char16_t(u'0' + n - 10)};
        g.right[k] = TDXControl::Create<TTextLayer>(game_window, 0, 50 + 15 * n, 100, 15, u"RTextLayer " + number);
        g.right[k]->RightAligned = true;
        g.right[k]->Hide();
    }
}

void set_layer_text(TTextLayer* layer, std::u16string_view text) {
    // Unchanged text returns before measuring and leaves visibility alone, so a hidden line stays
    // hidden.
    if (!layer || layer->Text == text) return;
    layer->Text = std::u16string(text);
    measure_coloured_text(0, 0, layer->Text, layer->TextRect);
    layer->Hide();
    // The extra 10 leaves 5 pixels on each side, as drawing starts at x = 5. Text 60 wide makes
    // the control 70 wide; right-aligned in an 800-wide parent, it gets Left 720.
    const int32_t width = layer->TextRect.right - layer->TextRect.left + 10;
    if (width > 1 && layer->TextRect.bottom - layer->TextRect.top > 1) {
        layer->Width = width;
        if (layer->RightAligned && layer->Parent) layer->Left = layer->Parent->Width - width - 10;
        layer->Show();
    }
}

void layout_top_layers(int32_t offset) {
    tgametoplayers& g = game_top_layers;
    const bool moved = offset + 10 != g.last_offset;
    const bool resized = screen_width != g.last_screen_width;
    for (size_t k = 0; k < g.right.size(); ++k) {
        TTextLayer* layer = g.right[k];
        if (!layer) continue;
        // Saved because both branches below can show or hide the line.
        const bool visible = layer->Visible;
        if (moved) {
            layer->Hide();
            // For the third line and offset 40 this gives 45 + 40 - 5 = 80.
            layer->Top = 15 * (int32_t(k) + 1) + offset - 5;
            layer->Show();
        }
        if (resized) {
            // A placeholder first, so that the same text counts as new.
            const std::u16string text = layer->Text;
            set_layer_text(layer, u"*");
            set_layer_text(layer, text);
        }
        layer->SetVisible(visible);
    }
    g.last_offset = offset + 10;
    g.last_screen_width = screen_width;
}

// ---- the overlay's hooks ----

namespace {

void write_text_layer(int32_t group, int32_t index, bool shown, const std::u16string& text) {
    TTextLayer* layer = nullptr;
    if (group == 0 && index >= 0 && index < int32_t(game_top_layers.right.size()))
        layer = game_top_layers.right[size_t(index)];
    else if (group == 1 && index >= 0 && index < int32_t(game_top_layers.left.size()))
        layer = game_top_layers.left[size_t(index)];
    // Hiding a line clears its stored text, so the same text shown later counts as new and makes
    // the line visible again.
    if (layer) set_layer_text(layer, shown ? std::u16string_view(text) : std::u16string_view());
}

void draw_face_layer(const tfacelayer& face) {
    TXichtLayer* layer = game_top_layers.face;
    if (!layer) return;
    // The unit is looked up on each call, so a speaker that no longer exists hides the face.
    const tclovek* person = face.shown ? unit_by_id(face.unit) : nullptr;
    if (!person || !layer->Face) {
        layer->Hide();
        return;
    }
    tlayer* picture = layer->Face.get();
    draw_talking_face(*person, face.face_a, face.face_b, face.mouth, picture);
    // The noise goes over the finished face, so it has to follow draw_talking_face.
    if (face.radio) add_radio_noise(picture->pixels, picture->width, picture->height, picture->pitch / 2);
    layer->Show();
}

void show_meter_layers(bool shown) {
    TMeter* const meters[3] = {graphics_meter.get(), tick_meter.get(), present_meter.get()};
    for (size_t k = 0; k < game_top_layers.meters.size(); ++k) {
        TMeterLayer* layer = game_top_layers.meters[k];
        if (!layer) continue;
        layer->Meter = meters[k];  // the meters may have been made anew since
        layer->SetVisible(shown);
    }
}

}  // namespace

void install_top_layer_hooks() {
    overlay_text_layer_hook = write_text_layer;
    overlay_face_layer_hook = draw_face_layer;
    overlay_meter_layers_hook = show_meter_layers;
}

void clear_top_layer_hooks() {
    overlay_text_layer_hook = nullptr;
    overlay_face_layer_hook = nullptr;
    overlay_meter_layers_hook = nullptr;
    // Only the pointers are dropped here; the controls themselves are not destroyed.
    game_top_layers = tgametoplayers{};
}

}  // namespace vnta
