#include "screen/side_panels.hpp"

#include <algorithm>
#include <cmath>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "base/language_texts.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/ui_definitions.hpp"
#include "video/avi_control.hpp"
#include "platform/clock.hpp"
#include "render/minimap.hpp"
#include "save/campaign.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_screen_commands.hpp"
#include "screen/game_starts.hpp"
#include "screen/game_window.hpp"
#include "screen/hint_messages.hpp"
#include "screen/map_pointer.hpp"
#include "screen/top_layers.hpp"
#include "script/script_presentation.hpp"
#include "sim/order_encoders.hpp"
#include "ui/dialogs.hpp"
#include "ui/form_registry.hpp"
#include "ui/picture_controls.hpp"
#include "ui/screen_modes.hpp"
#include "ui/tooltip.hpp"
#include "ui/ui_fonts.hpp"
#include "world/bases.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/multi_def.hpp"
#include "world/screen_geometry.hpp"
#include "world/selection_state.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tsidepanels side_panels;
TSurf* interface_pic_surface = nullptr;
std::function<int32_t(std::u16string_view, const TUnicodeStringList&, bool)> hint_query =
    [](std::u16string_view text, const TUnicodeStringList& answers, bool escape) {
        return show_query_dialog(text, answers, escape);
    };

namespace {

constexpr int32_t minimap_frame_colour = 0x475702;
constexpr int32_t minimap_top_part = 80;
constexpr int32_t hint_icon_size = 20;
constexpr int32_t default_icon_colour = 0xC0C0C0;

std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

const tlayout_slot* layout_slot(std::string_view name) {
    const tlayout_entry* e = layout_table.find(name);
    if (!e) return nullptr;
    return &e->Slots[static_cast<size_t>(interface_style >= 0 && interface_style <= 9 ? interface_style : 1)];
}

// The control takes the layout entry of its name when the ui layout lists it.
void bind_if_listed(TDXControl* control) {
    if (layout_table.find(narrow(control->Name))) {
        control->BindLayout(control->Name);
        control->ApplyLayout();
    }
}

// A surface's image by its whole data name ("|" keeps the name from going below "Interface\").
std::string picture_name(const std::string& file) { return "|" + file; }

int32_t colour_of(std::string_view name, int32_t fallback) {
    try {
        return get_ui_color(name);
    } catch (const Exception&) {
        return fallback;
    }
}

}  // namespace

std::string game_screen_picture(std::string_view name) {
    return "Interface\\" + hint_picture_folder() + "GameScreen\\" + std::string(name);
}

// ---- minimap ----

bool TMiniMap::VideoReplacesMap() { return minimap_video.active && !minimap_video.minimap; }

TMiniMap::~TMiniMap() {
    if (side_panels.MiniMap == this) side_panels.MiniMap = nullptr;
}

void TMiniMap::Init() {
    TDXControl::Init();
    MiniMapBk = std::make_unique<TSurf>(narrow(Name) + "/MiniMapBk", this);
    MiniMapBk->SetImage(picture_name(game_screen_picture("MiniMap.tga")));
    MiniMapBk->colour_key = 255;  // its corners outside the frame are transparent
    MiniMapCanvas = std::make_unique<TSurf>(narrow(Name) + "/MiniMapCanvas", this);
    MiniMapCanvas->colour_key = 255;
    MiniMapStretchSurf = std::make_unique<TSurf>(narrow(Name) + "/MiniMapStretchSurf", this);
}

void TMiniMap::Paint() {
    if (Width <= 0 || Height <= 0) return;
    if (MiniMapCanvas->width != Width || MiniMapCanvas->height != Height) MiniMapCanvas->SetSize(Width, Height, true);
    if (!MiniMapCanvas->Activate()) return;
    MiniMapCanvas->FillRect(0, 0, Width, Height, 255);  // transparent where the background is
    if (activate_picture(MiniMapBk.get())) MiniMapCanvas->Draw(0, 0, MiniMapBk.get(), 0, 0, Width, Height, 0);
    if (VideoReplacesMap() || !map_geometry || !minimap.layer || minimap.bounds.empty()) return;
    const tlayout_slot area = layout_slot("Minimap") ? *layout_slot("Minimap") : tlayout_slot{0, 0, Width, Height, false};
    const tminimapbounds& b = minimap.bounds;
    const int32_t iw = b.max_x - b.min_x, ih = b.max_y - b.min_y;
    OriginX = area.Left + (area.Width - iw) / 2;
    OriginY = area.Top + (area.Height - ih) / 2;
    if (MiniMapCanvas->Lock()) {
        MiniMapCanvas->DrawLayer(OriginX, OriginY, minimap.layer.get(), b.min_x, b.min_y, std::min(iw, area.Width),
                                 std::min(ih, area.Height), 0, 0);
        MiniMapCanvas->Unlock();
    }
    MiniMapCanvas->FrameRect(OriginX - 1, OriginY - 1, iw + 2, ih + 2, 1, minimap_frame_colour);
    // The view's rectangle in image pixels, marked at its corners.
    const trect& pb = map_geometry->pixel_bounds;
    const double mw = pb.right - pb.left, mh = pb.bottom - pb.top;
    if (mw <= 0 || mh <= 0) return;
    int32_t left = int32_t(std::nearbyint((view.x - pb.left) / mw * iw));
    int32_t top = int32_t(std::nearbyint((view.y - pb.top) / mh * ih));
    int32_t right = int32_t(std::nearbyint(iw * (view.x + view.width2 - pb.left) / mw));
    int32_t bottom = int32_t(std::nearbyint(ih * (view.y + view.height2 - pb.top) / mh));
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, iw - 1);
    bottom = std::min(bottom, ih - 1);
    const int32_t c = colour_of("Minimap Frame", 0xFFFFFF);
    const int32_t x0 = OriginX + left, y0 = OriginY + top, x1 = OriginX + right, y1 = OriginY + bottom;
    MiniMapCanvas->FillRect(x0, y0, 6, 1, c);
    MiniMapCanvas->FillRect(x0, y0, 1, 6, c);
    MiniMapCanvas->FillRect(x1 - 5, y0, 6, 1, c);
    MiniMapCanvas->FillRect(x1, y0, 1, 6, c);
    MiniMapCanvas->FillRect(x0, y1, 6, 1, c);
    MiniMapCanvas->FillRect(x0, y1 - 5, 1, 6, c);
    MiniMapCanvas->FillRect(x1 - 5, y1, 6, 1, c);
    MiniMapCanvas->FillRect(x1, y1 - 5, 1, 6, c);
}

bool TMiniMap::HandleEvent(const tdxevent& event) {
    if (!map_geometry || VideoReplacesMap() || !event.is_mouse) return false;
    const tminimapbounds& b = minimap.bounds;
    if ((event.kind == ev_left_down || event.kind == ev_right_down) && !b.empty()) {
        const int32_t iw = b.max_x - b.min_x, ih = b.max_y - b.min_y;
        if (event.X >= OriginX && event.X <= OriginX + iw && event.Y >= OriginY && event.Y <= OriginY + ih) {
            minimap_click(event.X - OriginX + b.min_x, event.Y - OriginY + b.min_y, event.kind == ev_left_down,
                          event.shift);
            return true;
        }
    }
    // The top part lets events through where its background is transparent.
    if (event.Y >= 0 && event.Y < minimap_top_part && event.X >= 0 && event.X < Width && MiniMapBk->surface &&
        MiniMapBk->surface->bits && event.X < MiniMapBk->width && event.Y < MiniMapBk->height) {
        const uint16_t p = MiniMapBk->surface->bits[size_t(event.Y) * size_t(MiniMapBk->surface->pitch / 2) + size_t(event.X)];
        return !(MiniMapBk->surface->has_key && p == MiniMapBk->surface->key);
    }
    return false;
}

void TSubMiniMap::Paint() {
    auto* owner = dynamic_cast<TMiniMap*>(Parent);
    if (!owner || !owner->MiniMapCanvas || !owner->MiniMapCanvas->surface) return;
    Canvas->Draw(owner->MiniMapCanvas.get(), 0, 0, 0, Top, Width, Height, 0);
}

// ---- resource panel ----

TResourcePanel::~TResourcePanel() {
    if (side_panels.ResourcePanel == this) side_panels.ResourcePanel = nullptr;
}

void TResourcePanel::Init() {
    TDXControl::Init();
    ResourcePanelBk = std::make_unique<TSurf>(narrow(Name) + "/ResourcePanelBk", this);
    ResourcePanelBk->SetImage(picture_name(game_screen_picture("ResourceBar.tga")));
}

int32_t TResourcePanel::FrameHeight() const {
    return ResourcePanelBk && activate_picture(ResourcePanelBk.get()) ? ResourcePanelBk->height / 5 : 0;
}

void refresh_resource_panel() {
    TResourcePanel* panel = side_panels.ResourcePanel;
    if (!panel) return;
    panel->SelectedRow = -1;
    int32_t selected_pool = -1;
    if (info_unit && info_unit->kind == kind_building && info_unit->base >= 1) {
        if (const tpool* pool = base_pool(info_unit->base)) selected_pool = pool_index(pool);
    }
    const int32_t before = panel->RowCount;
    panel->RowCount = 0;
    for (int32_t i = 1; i <= pool_count && panel->RowCount < int32_t(panel->Rows.size()); ++i) {
        const tpool* pool = pools[size_t(i)].get();
        if (!pool || pool->side != your_side) continue;
        if (i == selected_pool) panel->SelectedRow = panel->RowCount;
        panel->Rows[size_t(panel->RowCount++)] = i;
    }
    const int32_t fh = panel->FrameHeight();
    const int32_t height = fh * std::max(panel->RowCount, 1);
    const bool changed = height != panel->Height || (before > 0 && panel->RowCount == 0);
    const int32_t width = activate_picture(panel->ResourcePanelBk.get()) ? panel->ResourcePanelBk->width : panel->Width;
    panel->SetBounds(screen_width - width, 0, width, height);
    if (changed && desktop) desktop->Invalidate();
    const int32_t top = the_game_screen && the_game_screen->GameWindow ? the_game_screen->GameWindow->Top : 0;
    layout_top_layers(height - top);
}

void TResourcePanel::Paint() {
    const int32_t fh = FrameHeight();
    if (fh <= 0) return;
    TSurf* bk = ResourcePanelBk.get();
    if (RowCount == 0) {
        Canvas->Draw(bk, 0, 0, 0, 2 * fh, Width, fh);
        return;
    }
    for (int32_t i = 0; i < RowCount; ++i) {
        const int32_t frame = i == 0 ? (i == SelectedRow ? 0 : 1) : (i == SelectedRow ? 3 : 4);
        Canvas->Draw(bk, 0, i * fh, 0, frame * fh, Width, fh);
    }
    if (!Canvas->Lock()) return;
    const char* entry = screen_width == 800 ? "Resource Panel 800 Text"
                        : screen_width == 640 ? "Resource Panel 640 Text"
                                              : "Resource Panel Text";
    int32_t colour = 0;
    TDXFont* font = nullptr;
    try {
        font = get_ui_color_font(entry, colour);
    } catch (const Exception&) {
        font = nullptr;
    }
    if (font) Canvas->Font = font;
    const int32_t side = interface_side(interface_style);
    for (int32_t i = 0; i < RowCount; ++i) {
        const tpool* pool = pools[size_t(Rows[size_t(i)])].get();
        if (!pool) continue;
        int32_t text_colour = side == 2 ? 0x00C000 : side == 3 ? 0xC0AA00 : i == SelectedRow ? 0x000000 : 0x548F80;
        const int32_t amounts[3] = {pool->cans, pool->oil, pool->xenorium};
        for (int32_t m = 0; m < 3; ++m) {
            const tlayout_slot* at = layout_slot("ResourcePanelMaterial" + std::to_string(m + 1));
            if (!at) continue;
            const std::string n = std::to_string(amounts[m]);
            Canvas->TextOut(at->Left, i * fh + at->Top, at->Left + at->Width, 0, 0, std::u16string(n.begin(), n.end()),
                            text_colour, text_colour, -1);
        }
        if (const tlayout_slot* at = layout_slot("ResourcePanelEnergy")) {
            const std::string n = std::to_string(pool->power_demand) + "/" + std::to_string(pool->power_supply);
            if (pool->power_supply < pool->power_demand) text_colour = 0xFF0000;
            Canvas->TextOut(at->Left, i * fh + at->Top, at->Left + at->Width, 0, 0, std::u16string(n.begin(), n.end()),
                            text_colour, text_colour, -1);
        }
    }
    Canvas->Unlock();
}

int32_t resource_panel_tooltip_at(int32_t x) {
    auto left = [](std::string_view name) {
        const tlayout_slot* s = layout_slot(name);
        return s ? s->Left : 0;
    };
    const int32_t m1 = left("ResourcePanelMaterial1"), m2 = left("ResourcePanelMaterial2"),
                  m3 = left("ResourcePanelMaterial3"), e = left("ResourcePanelEnergy");
    if (x < (m1 + m2) / 2) return 799;
    if (x < (m2 + m3) / 2) return 798;
    if (x < (m3 + e) / 2) return 797;
    return 800;
}

namespace {

// Shows the text as the panel's tooltip: at once when a tooltip was visible, else timed.
void replace_tooltip(TDXControl* control, std::u16string_view text, bool was_visible) {
    if (was_visible)
        show_tooltip(control, text);
    else
        show_timed_tooltip(control, text);
}

}  // namespace

bool TResourcePanel::HandleEvent(const tdxevent& event) {
    if (!event.is_mouse) return false;
    const int32_t fh = FrameHeight();
    if (event.kind == ev_left_down || event.kind == ev_right_down) {
        if (fh <= 0 || RowCount == 0) return false;
        const int32_t row = event.Y / fh;
        if (row < 0 || row >= RowCount) return false;
        const tpool* pool = pools[size_t(Rows[size_t(row)])].get();
        for (int32_t n = 1; n <= base_count; ++n) {
            const tbase* base = base_by_number(n);
            if (base && base->pool == pool) {
                if (base->depot) click_unit(base->depot, event.shift);
                break;
            }
        }
        return true;
    }
    if (event.kind == ev_mouse_move) {
        if (event.inside && RowCount > 0) {
            hot_control = this;
            const int32_t id = resource_panel_tooltip_at(event.X);
            bool visible = current_tooltip != nullptr;
            if (id != LastTooltip && visible) {
                hide_tooltip();
            }
            if (id != LastTooltip || !current_tooltip) replace_tooltip(this, get_lang_text(id), visible);
            LastTooltip = id;
        } else {
            if (hot_control == this) hot_control = nullptr;
            LastTooltip = 0;
        }
    }
    return false;
}

// ---- hint panel ----

std::u16string first_text_line(std::u16string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) return std::u16string(text.substr(start, end - start));
        start = end + 1;
    }
    return {};
}

int32_t hint_icon_at(int32_t x, int32_t y) {
    if (y < 0 || y >= hint_icon_size) return -1;
    for (size_t i = 0; i < hint_messages.size(); ++i) {
        const THint& h = hint_messages[i];
        if (!h.Opened && x >= h.Position && x < h.Position + hint_icon_size) return int32_t(i);
    }
    return -1;
}

int32_t hint_icon_frame(int32_t count, int32_t speed, int32_t loop, uint32_t elapsed_ms) {
    if (count < 1) count = 1;
    if (speed <= 0) return 0;
    const auto t = static_cast<int64_t>(std::nearbyint(double(elapsed_ms) / (1000.0 / speed)));  // halves to even
    if (loop != 0) return int32_t(t % count);
    const int64_t f = t % (2 * int64_t(count));
    return int32_t(f >= count ? 2 * count - f - 1 : f);
}

THintPanel::~THintPanel() {
    if (side_panels.HintPanel == this) side_panels.HintPanel = nullptr;
}

void THintPanel::Paint() {
    const uint32_t now = platform::tick_count();
    for (size_t k = hint_messages.size(); k-- > 0;) {
        const THint& h = hint_messages[k];
        thintdefinition* d = h.Kind >= 0 && h.Kind < hint_definition_count ? &hint_definitions[size_t(h.Kind)] : nullptr;
        if (d && !d->Surface && !d->Picture.empty()) {
            const std::string file = "Interface\\" + d->Picture;
            if (data_file_exists(file)) {
                d->Surface = std::make_unique<TSurf>("HintPanel/HintIcon");
                d->Surface->SetImage(picture_name(file));
                d->Surface->colour_key = 255;
            } else {
                d->Picture.clear();  // from now on the default icon
            }
        }
        if (!d || d->Picture.empty() || !activate_picture(d->Surface.get())) {
            if (interface_pic_surface && activate_picture(interface_pic_surface))
                Canvas->Draw(interface_pic_surface, h.Position, 0, 34, 76, hint_icon_size, hint_icon_size);
            else
                Canvas->FillRect(h.Position, 0, hint_icon_size, hint_icon_size, default_icon_colour);
            continue;
        }
        const int32_t count = std::max(d->AnimCount, 1);
        const int32_t fh = d->Surface->height / count;
        const int32_t frame = hint_icon_frame(count, d->Speed, d->Loop, now - h.StartTick);
        Canvas->Draw(d->Surface.get(), h.Position, 0, 0, frame * fh, d->Surface->width, fh);
    }
}

namespace {

// The hint's hex: its own, or that of its unit while the unit is placed (a person inside a
// vehicle or building: the container's). False without one.
bool hint_target(const THint& h, int32_t& x, int32_t& y) {
    if (h.TargetX >= 0) {
        x = h.TargetX;
        y = h.TargetY;
        return true;
    }
    if (h.TargetY < 0) return false;
    pjednotka u = unit_by_id(h.TargetY);
    if (u && u->inside) u = u->inside;
    if (!u || u->placed == 0) return false;
    x = u->x;
    y = u->y;
    return true;
}

}  // namespace

bool THintPanel::HandleEvent(const tdxevent& event) {
    if (!event.is_mouse) return false;
    if (event.kind == ev_left_down || event.kind == ev_right_down) {
        const int32_t i = hint_icon_at(event.X, event.Y);
        if (i < 0) return false;
        hide_tooltip();
        hot_control = nullptr;
        if (event.kind == ev_left_down) {
            THint& h = hint_messages[size_t(i)];
            h.Opened = true;
            const std::u16string text = h.Text;
            int32_t x = 0, y = 0;
            if (!hint_target(h, x, y)) {
                hint_query(text, answers_485, true);
            } else if (hint_query(text, answers_485_487, true) == 1) {
                int32_t px = 0, py = 0;
                hex_screen_xy(x, y, px, py);
                view.x = px - view.width2 / 2;
                view.y = py - view.height2 / 2;
                clamp_view_origin();
            }
        }
        // The dialog may have changed the list: the hint goes by its place if it is still there.
        if (size_t(i) < hint_messages.size()) hint_messages.erase(hint_messages.begin() + i);
        hint_messages_changed = true;
        return true;
    }
    if (event.kind == ev_mouse_move) {
        if (!event.inside) {
            if (hot_control == this) hot_control = nullptr;
            LastTooltip.clear();
            return false;
        }
        hot_control = this;
        const int32_t i = hint_icon_at(event.X, event.Y);
        if (i < 0) return false;
        const THint& h = hint_messages[size_t(i)];
        std::u16string text = first_text_line(h.Text);
        if (!multiplayer && !campaign_code.empty()) text += u"\n" + get_lang_text(714);
        if (h.Kind == 0 && !multiplayer) text = get_lang_text(713) + u" " + text;
        if (text != LastTooltip) {
            const bool visible = current_tooltip != nullptr;
            if (visible) hide_tooltip();
            replace_tooltip(this, text, visible);
            LastTooltip = text;
        }
    }
    return false;
}

// ---- option button ----

void TOptButton::Paint() {
    Canvas->FillRect(0, 0, 30, 12, 0x00C000);
    static constexpr int32_t cells[3] = {0xFF0000, 0xFFFF00, 0x00FF00};
    for (int32_t k = 0; k < 3; ++k) Canvas->FillRect(1 + 10 * k, 1, 9, 10, cells[k]);
    Canvas->FillRect(Chosen * 10 + 3, 3, 4, 4, 0x000000);
    if (!Caption.empty() && Canvas->Lock()) {
        Canvas->TextOut(33, 0, Width, Height, 0, Caption, 0x00C000, 0x00C000, -1);
        Canvas->Unlock();
    }
}

bool TOptButton::HandleEvent(const tdxevent& event) {
    if (event.is_mouse && event.kind == ev_left_down && event.X >= 0 && event.X < 32 && event.Y >= 0 &&
        event.Y < 12) {
        const int32_t cell = event.X / 10;
        if (cell <= 2) {
            Chosen = cell;
            encode_order_on_target(Order, cell, false, false);
            Invalidate();
        }
    }
    return false;
}

// ---- background picture ----

namespace {

class TStretchedImage : public TDXImage {
public:
    void Paint() override {
        if (!Loaded || !activate_picture(Surface.get())) return;
        Canvas->StretchDraw(Surface.get(), 0, 0, Width, Height, 0, 0, Surface->width, Surface->height);
    }
};

}  // namespace

void TDesktopImg::FormCreate() {
    ScreenMode = 1;
    Pozadi = TDXControl::Create<TStretchedImage>(this, 0, 0, Width, Height, u"Pozadi");
    Pozadi->Hide();
}

void TDesktopImg::ShowImage(std::string_view file) {
    auto* image = static_cast<TStretchedImage*>(Pozadi);
    image->LoadImage(file, -1);
    activate_picture(image->Surface.get());
    image->SetBounds(0, 0, screen_width, screen_height);
    image->Show();
}

void TDesktopImg::HideImage() {
    if (Pozadi) Pozadi->Hide();
}

// ---- the screen's panels ----

void create_side_panels(TGameScreen& screen) {
    // The "Minimap" entry of the layout is the map's area inside the control, not its bounds:
    // the skin's layout places the control.
    side_panels.MiniMap = TDXControl::Create<TMiniMap>(&screen, std::max(0, screen.Width - 216), 32, 216, 180, u"MiniMap");
    TMiniMap* m = side_panels.MiniMap;
    m->SubMiniMap1 = TDXControl::Create<TSubMiniMap>(m, 0, 0, m->Width, std::min(minimap_top_part, m->Height), u"SubMiniMap1");
    m->SubMiniMap2 = TDXControl::Create<TSubMiniMap>(m, 0, std::min(minimap_top_part, m->Height), m->Width,
                                                     std::max(0, m->Height - minimap_top_part), u"SubMiniMap2");
    side_panels.ResourcePanel = TDXControl::Create<TResourcePanel>(&screen, 0, 0, 0, 0, u"ResourcePanel");
    side_panels.HintPanel = TDXControl::Create<THintPanel>(&screen, 0, std::max(0, screen.Height - 52), 400, 20, u"HintPanel");
    bind_if_listed(side_panels.HintPanel);
    // New icons slide in from the panel's end until the skin sets their start.
    hint_icon_start = std::max(0, side_panels.HintPanel->Width - hint_icon_size);
}

// ---- hooks ----

namespace {

struct tsavedpanelhooks {
    bool installed = false;
    std::function<void()> invalidate;
    std::function<void(const std::string&, int32_t, std::function<void()>)> open_video;
    std::function<void()> finish_video;
    std::function<void()> toggle_video;
    std::function<void(int32_t)> load_skin;
    std::function<void()> minimap_scale;
};
tsavedpanelhooks saved;

void open_minimap_video(const std::string& path, int32_t option, std::function<void()> ended) {
    TMiniMap* m = side_panels.MiniMap;
    if (!m) {
        if (ended) ended();
        return;
    }
    if (!m->Video) {
        const tlayout_slot area = layout_slot("Minimap") ? *layout_slot("Minimap") : tlayout_slot{0, 0, m->Width, m->Height, false};
        m->Video = TDXControl::Create<TAVIControl>(m, area.Left, area.Top, area.Width, area.Height, u"MiniMapVideo");
    }
    TAVIControl* video = m->Video;
    video->Show();
    video->Open(path + ".avi", option != 0, false, [ended](TDXControl*) {
        if (TMiniMap* mm = side_panels.MiniMap; mm && mm->Video) {
            mm->Video->Close();
            mm->Video->Hide();
            mm->Invalidate();
        }
        if (ended) ended();
    });
}

void finish_minimap_video() {
    if (TMiniMap* m = side_panels.MiniMap; m && m->Video) m->Video->Finish();
}

// The hint definitions of the skin's side. The file is mod data: a malformed one is logged and
// leaves the definitions cleared (every hint shows the default icon); the start goes on.
void load_skin_hint_definitions() {
    try {
        load_hint_definitions();
    } catch (const Exception& e) {
        log_write(log_channel_graphics, hint_definition_file() + ": " + e.what());
        free_hint_definitions();
    }
}

}  // namespace

void install_side_panel_hooks() {
    if (saved.installed) return;
    saved.installed = true;
    saved.load_skin = game_start_screen_hooks.load_skin;
    game_start_screen_hooks.load_skin = [first = saved.load_skin](int32_t style) {
        if (first) first(style);
        load_skin_hint_definitions();
        reset_minimap();
    };
    saved.minimap_scale = game_start_screen_hooks.recompute_minimap_scale;
    game_start_screen_hooks.recompute_minimap_scale = reset_minimap;
    game_screen_entries.refresh_resource_panel = refresh_resource_panel;
    saved.invalidate = minimap_invalidate_hook;
    minimap_invalidate_hook = [] {
        if (side_panels.MiniMap) side_panels.MiniMap->Invalidate();
    };
    saved.open_video = zuve_presentation_hooks.open_minimap_video;
    saved.finish_video = zuve_presentation_hooks.finish_minimap_video;
    zuve_presentation_hooks.open_minimap_video = open_minimap_video;
    zuve_presentation_hooks.finish_minimap_video = finish_minimap_video;
    // The pause key holds and resumes the scripts' minimap video with the game.
    saved.toggle_video = game_screen_forms.toggle_minimap_video_pause;
    game_screen_forms.toggle_minimap_video_pause = [] {
        if (TMiniMap* m = side_panels.MiniMap; m && m->Video) m->Video->TogglePause(false);
    };
    register_form_factory("TDesktopImg", [](TDXControl* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                                            const std::u16string& name) -> TDXForm* {
        return TDXControl::Create<TDesktopImg>(parent, left, top, width, height, name);
    });
}

void clear_side_panel_hooks() {
    if (!saved.installed) return;
    game_start_screen_hooks.load_skin = std::move(saved.load_skin);
    game_start_screen_hooks.recompute_minimap_scale = std::move(saved.minimap_scale);
    game_screen_entries.refresh_resource_panel = nullptr;
    minimap_invalidate_hook = std::move(saved.invalidate);
    zuve_presentation_hooks.open_minimap_video = std::move(saved.open_video);
    zuve_presentation_hooks.finish_minimap_video = std::move(saved.finish_video);
    game_screen_forms.toggle_minimap_video_pause = std::move(saved.toggle_video);
    register_form_factory("TDesktopImg", nullptr);
    free_hint_definitions();
    side_panels = tsidepanels{};
    saved = tsavedpanelhooks{};
}

}  // namespace vnta
