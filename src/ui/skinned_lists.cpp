/*
 * Runs the skinned scroll bar, list box and combo box, which show, hide and move template groups
 * and fill text rows instead of drawing. A list box and its scroll bar keep each other in step:
 * UpdateSelection sets the bar's range and position, and the bar's OnChange moves TopIndex, the
 * item in the first row. A combo box keeps its list on a form of the desktop, places it in Changed
 * before showing it, and takes the choice through the list's OnSelect. An empty list has ItemIndex
 * -1.
 */
#include "ui/skinned_lists.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gfx/dx_font.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "ui/screen_modes.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"

namespace vnta {

namespace {

OElement with_image(const OElement& element, const std::string& image) {
    OElement copy = element;
    copy.ImageName = image;
    return copy;
}

// The right and bottom edges are outside: left 10 and width 5 hold 10 to 14. The 64-bit arguments
// keep left + width from overflowing.
bool in_box(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    return x >= left && y >= top && x < left + width && y < top + height;
}

bool in_element(int32_t x, int32_t y, const OElement& e) { return in_box(x, y, e.X, e.Y, e.Width, e.Height); }

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The negated test also catches NaN, which fails both comparisons and ends up at INT32_MIN instead
// of in the conversion. Values outside the range stop at its ends.
int32_t round32(double v) {
    if (!(v > INT32_MIN && v < INT32_MAX)) return v > 0 ? INT32_MAX : INT32_MIN;
    return round_half_even(v);
}

char16_t ascii_upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

// ---- TDXImageScrollBar ----

void TDXImageScrollBar::Init() {
    TDXControl::Init();
    Step = 1;
    PendingScroll = -1;
    const tskin_name n = parse_frame_name(Name);
    Template = n.Template;
    Suffix = n.Suffix;
    // Length 0 asks for no lengthening, so the bar keeps the size its element gives.
    if (OElement e; named_element(n, e)) ApplyElement(e, 0);
}

void TDXImageScrollBar::Done() {
    if (hot_control == this) hot_control = nullptr;
    // Groups exist only once ApplyElement has composed them.
    if (!skinned_) return;
    for (const OElement* e : {&UpButton, &UpButtonPressed, &DownButton, &DownButtonPressed, &Slider, &SliderBack})
        free_template_images(key(*e));
}

// Lays the bar out as up button, slider back and down button, and lengthens the back when the
// whole is shorter than length. The parts are measured first, since direction, repeat count and
// positions follow from their sizes, and composed last.
void TDXImageScrollBar::ApplyElement(const OElement& source, int32_t length) {
    OElement element = source;
    if (ImageName.empty()) ImageName = element.ImageName;
    const int32_t left = element.X, top = element.Y;
    // The source's Columns is the repeat count for a small back; it is zeroed so that the buttons
    // and the slider do not inherit it.
    const int32_t repeats = element.Columns;
    element.Columns = 0;
    UpButton = with_image(element, ImageName + " ub");
    UpButtonPressed = with_image(element, ImageName + " ub click");
    Slider = with_image(element, ImageName + " slider");
    SliderBack = with_image(element, ImageName + " sliderback");
    measure_template_element(SliderBack, true);
    // A large slider back is laid out once; a small tile is repeated along the bar.
    int32_t count = 1;
    // The division drops the remainder, so an area of 90 or more counts as large. A 16 x 200 back
    // is large and runs the way it is longer, so the bar is vertical. A 16 x 4 tile is small and
    // is stacked across its longer side, which makes the bar vertical too.
    if (int64_t{SliderBack.Width} * SliderBack.Height / 10 > 8) {
        Horizontal = SliderBack.Width > SliderBack.Height;
    } else {
        Horizontal = SliderBack.Width <= SliderBack.Height;
        count = repeats;
    }
    if (Horizontal) {
        SliderBack.Columns = count;
        SliderBack.Kind = "Middle top";
    } else {
        SliderBack.Rows = count;
        SliderBack.Kind = "Left middle";
    }
    DownButton = with_image(element, ImageName + " db");
    DownButtonPressed = with_image(element, ImageName + " db click");
    if (Template.empty() || ImageName.empty()) {
        Enabled = false;
        Hide();
        return;
    }
    measure_template_element(SliderBack, false);
    measure_template_element(Slider, true);
    // The slider's pictures may begin off its origin; the offset is kept because moving the group
    // and hit testing across the bar both add it.
    SliderPieceX = Slider.MinX;
    SliderPieceY = Slider.MinY;
    for (OElement* e : {&UpButton, &UpButtonPressed, &DownButton, &DownButtonPressed}) measure_template_element(*e, true);

    auto along = [this](const OElement& e) { return Horizontal ? e.Width : e.Height; };
    const int64_t a = std::max(along(UpButton), along(UpButtonPressed));
    const int64_t b = std::max(along(DownButton), along(DownButtonPressed));
    const int64_t m = Horizontal ? SliderBack.MiddleWidth : SliderBack.MiddleHeight;
    if (a + b + m < length) {
        // Enough repeats to fill the gap: length 200 with buttons of 16 and a middle of 10 gives
        // 168 / 10 + 1 = 17 repeats, 170 pixels. A middle without length gives 0 and avoids a
        // division by zero.
        const int32_t n = m <= 0 ? 0 : clamp32((length - a - b) / m + 1);
        (Horizontal ? SliderBack.Columns : SliderBack.Rows) = n;
        measure_template_element(SliderBack, false);
    }

    UpButton.X = UpButtonPressed.X = UpButton.Y = UpButtonPressed.Y = 0;
    if (Horizontal) {
        SliderBack.X = Slider.X = clamp32(a);
        SliderBack.Y = Slider.Y = 0;
        DownButton.X = DownButtonPressed.X = clamp32(a + SliderBack.Width);
        DownButton.Y = DownButtonPressed.Y = 0;
        Width = clamp32(a + SliderBack.Width + b);
        Height = std::max(DownButton.Height, Slider.Height);
        // TrackStart and TrackEnd bound the slider's leading edge, not its whole body: with a =
        // 16, a back of 170 and a slider of 20 the edge runs from 16 to 166.
        TrackStart = clamp32(a);
        TrackEnd = clamp32(a + SliderBack.Width - Slider.Width);
        SliderHitWidth = Slider.Width;
        SliderHitHeight = std::max(DownButton.Height, Slider.Height);
    } else {
        SliderBack.Y = Slider.Y = clamp32(a);
        SliderBack.X = Slider.X = 0;
        DownButton.Y = DownButtonPressed.Y = clamp32(a + SliderBack.Height);
        DownButton.X = DownButtonPressed.X = 0;
        Width = DownButton.Width;
        Height = clamp32(a + SliderBack.Height + b);
        TrackStart = clamp32(a);
        TrackEnd = clamp32(a + SliderBack.Height - Slider.Height);
        SliderHitHeight = Slider.Height;
        SliderHitWidth = std::max(Slider.Width, DownButton.Width);
    }

    compose_template_images(Template, SliderBack, Suffix, false, true, this, false);
    for (OElement* e : {&UpButton, &UpButtonPressed, &DownButton, &DownButtonPressed, &Slider})
        compose_template_images(Template, *e, Suffix, false, true, this, true);
    // Set only now, because Done, Paint and HandleEvent take it to mean that the groups exist.
    skinned_ = true;
    Left = left;
    Top = top;
    show_template_group(key(UpButtonPressed), false);
    show_template_group(key(DownButtonPressed), false);
    ButtonPressedShown = false;
    SliderShown = true;
    if (Min <= Max) {
        show_template_group(key(Slider), false);
        SliderShown = false;
    }
    Invalidate();
}

// Max is applied before Min, so Min wins when the range is reversed. An unchanged position returns
// without calling OnChange, which is what ends the exchange between a list and its bar.
void TDXImageScrollBar::SetPosition(int32_t value) {
    tevent_scope scope;  // the change handler may free the bar
    if (value > Max) value = Max;
    if (value < Min) value = Min;
    if (value == Position) return;
    Position = value;
    if (OnChange) OnChange(this);
    Invalidate();
}

void TDXImageScrollBar::invalidate_owner() {
    TDXControl* target = InvalidateGrandparent && Parent ? Parent->Parent : Parent;
    if (target) target->Invalidate();
}

void TDXImageScrollBar::Paint() {
    if (!skinned_) return;
    const int64_t l = std::llabs(int64_t{TrackEnd} - TrackStart);
    const int64_t r = std::llabs(int64_t{Max} - Min);
    // An empty range hides the slider and returns before the divisions by r below.
    if (Max == Min) {
        if (SliderShown) {
            show_template_group(key(Slider), false);
            SliderShown = false;
            invalidate_owner();
        }
        return;
    }
    if (!SliderShown) {
        show_template_group(key(Slider), true);
        invalidate_owner();
        SliderShown = true;
    }
    const int32_t hit_length = Horizontal ? SliderHitWidth : SliderHitHeight;
    const int64_t needed = Horizontal ? int64_t{UpButton.Width} + Slider.Width + DownButton.Width
                                      : int64_t{UpButton.Height} + Slider.Height + DownButton.Height;
    // A bar shorter than its buttons and slider together gets 0, which HandleEvent reads as a
    // slider that cannot be dragged. Otherwise the value is the slider's distance for Position
    // plus the hit length, the same terms the drag takes off again.
    if ((Horizontal ? Width : Height) < needed)
        GrabReference = 0;
    else
        GrabReference = clamp32(int64_t{round32(double(l) / double(r) * Position)} + hit_length);
    // Scales the distance from Min to the track: on a track of 100 with a range of 50, 10
    // positions above Min put the slider 20 pixels past TrackStart.
    const int32_t offset = round32(double(std::llabs(int64_t{Position} - Min)) * double(l) / double(r));
    int32_t& along = Horizontal ? Slider.X : Slider.Y;
    const int32_t wanted = clamp32(int64_t{TrackStart} + offset);
    // Moving only on a change lets painting come to rest, since each move invalidates the owner
    // again.
    if (wanted != along) {
        along = wanted;
        move_template_group(clamp32(int64_t{Slider.X} + SliderPieceX), clamp32(int64_t{Slider.Y} + SliderPieceY),
                            key(Slider));
        invalidate_owner();
    }
}

bool TDXImageScrollBar::HandleEvent(const tdxevent& event) {
    if (!skinned_) return false;
    int32_t position = Position;
    const int32_t pointer = Horizontal ? event.X : event.Y;
    // A bar exactly 48 long, or one whose track has no length, ignores track clicks and drags; the
    // second case also guards the divisions by the track length below.
    const bool no_track = (Horizontal ? Width : Height) == 48 || TrackEnd == TrackStart;
    const int64_t l = std::llabs(int64_t{TrackEnd} - TrackStart);
    const int64_t r = std::llabs(int64_t{Max} - Min);
    const int32_t hit_length = Horizontal ? SliderHitWidth : SliderHitHeight;
    bool handled = false;
    switch (event.kind) {
    case ev_left_down: {
        const int64_t sx = Horizontal ? Slider.X : int64_t{Slider.X} + SliderPieceX;
        const int64_t sy = Horizontal ? int64_t{Slider.Y} + SliderPieceY : Slider.Y;
        const bool on_slider = SliderShown && in_box(event.X, event.Y, sx, sy, SliderHitWidth, SliderHitHeight);
        const bool on_track = !on_slider && (Horizontal ? in_box(event.X, event.Y, SliderBack.X, 0, SliderBack.Width, Height)
                                                        : in_box(event.X, event.Y, 0, SliderBack.Y, Width, SliderBack.Height));
        auto press = [this](const OElement& normal, const OElement& pressed) {
            hot_control = this;
            mouse_repeat_interval = 50;
            if (!ButtonPressedShown) {
                show_template_group(key(normal), false);
                show_template_group(key(pressed), true);
                ButtonPressedShown = true;
                invalidate_owner();
            }
        };
        if (on_track) {
            if (no_track) return true;
            // The click becomes a whole percentage first: on a track from 20 to 120 a click at 60
            // is 40 percent, which with a range of 50 gives Min + 20. Past TrackEnd the result
            // exceeds 100 percent, and SetPosition cuts it to Max.
            const int32_t percent =
                round32(double(int64_t{pointer} - TrackStart) / double(int64_t{TrackEnd} - TrackStart) * 100.0);
            position = clamp32(int64_t{round32(double(r) * percent / 100.0)} + Min);
        } else if (on_slider && GrabReference != 0) {
            DragMode = 3;
            hot_control = this;
            // Remembers where the slider was gripped, so that it does not jump. With hit length
            // 16, a track of 100, a range of 50 and position 10, GrabReference is 36. Gripping at
            // 40 gives 4, and moving to 60 then gives 50 / 100 * (60 - 16 - 4) = 20.
            GrabOffset = clamp32(int64_t{pointer} - GrabReference);
        } else if (in_element(event.X, event.Y, UpButton)) {
            // DragMode says what later mouse moves drive: 1 the up button, 2 the down button, 3
            // the slider, 0 nothing. The press itself moves by one, and moves while the button is
            // held go by Step.
            DragMode = 1;
            position = clamp32(int64_t{position} - 1);
            press(UpButton, UpButtonPressed);
        } else if (in_element(event.X, event.Y, DownButton)) {
            DragMode = 2;
            position = clamp32(int64_t{position} + 1);
            press(DownButton, DownButtonPressed);
        }
        handled = true;
        break;
    }
    case ev_left_up:
        DragMode = 0;
        mouse_repeat_interval = 0;
        if (ButtonPressedShown) {
            // Which button was pressed is not looked up here, so both pairs are reset.
            show_template_group(key(UpButtonPressed), false);
            show_template_group(key(DownButtonPressed), false);
            show_template_group(key(UpButton), true);
            show_template_group(key(DownButton), true);
            ButtonPressedShown = false;
            invalidate_owner();
        }
        if (hot_control == this) hot_control = nullptr;
        handled = true;
        break;
    case ev_mouse_move:
        if (DragMode == 1) {
            position = clamp32(int64_t{position} - Step);
        } else if (DragMode == 2) {
            position = clamp32(int64_t{position} + Step);
        } else if (DragMode == 3) {
            if (no_track) return false;
            position = round32(double(r) / double(l) * double(int64_t{pointer} - hit_length - GrabOffset));
            handled = true;
        }
        break;
    default: return false;
    }
    SetPosition(position);
    return handled;
}

// Carries out the request left in PendingScroll: 1 and 2 move by Step, 3 and 4 by as many
// positions as the track has pixels, and that only when the range is larger. Going back to -1
// makes a request run once.
void TDXImageScrollBar::FrameTick() {
    const int64_t l = std::llabs(int64_t{TrackEnd} - TrackStart);
    const int64_t r = std::llabs(int64_t{Max} - Min);
    switch (PendingScroll) {
    case 1: SetPosition(clamp32(int64_t{Position} + Step)); break;
    case 2: SetPosition(clamp32(int64_t{Position} - Step)); break;
    case 3:
        if (l < r) SetPosition(clamp32(Position + l));
        break;
    case 4:
        if (l < r) SetPosition(clamp32(Position - l));
        break;
    default: break;
    }
    PendingScroll = -1;
}

// ---- TDXImageListBox ----

void TDXImageListBox::Init() {
    TDXControl::Init();
    HoverSelect = LetterSearch = false;
    Suffix.clear();
    const tskin_name n = parse_frame_name(Name);
    Template = platform::utf8_to_utf16(n.Template);
    Suffix = n.Suffix;
    // The bar's name has an empty element, as in "Main:|AVsc" for template "Main" and suffix "A",
    // so the bar stays unskinned until the list's ApplyElement gives it the frame's height.
    ScrollBar = TDXControl::Create<TDXImageScrollBar>(this, 0, 0, 0, 0,
                                                      Template + u":|" + platform::utf8_to_utf16(Suffix) + u"Vsc");
    ScrollBar->OnChange = [this](TDXControl* sender) { ScrollBarChanged(sender); };
    StringsElement.Height = 0;
    if (OElement e; named_element(n, e)) ApplyElement(e);
    Items.Clear();
    // Both start at -1, the index an empty list keeps, so the UpdateSelection below reports no
    // change.
    ItemIndex = PreviousIndex = -1;
    TabStop = true;
    Changed();
    UpdateSelection();
}

void TDXImageListBox::Done() {
    if (hot_control == this) hot_control = nullptr;
    if (focused_control == this) focused_control = nullptr;
    if (!FrameElement.ImageName.empty())
        free_template_images(template_group_key(platform::utf16_to_utf8(Template), FrameElement.ImageName, Suffix));
}

void TDXImageListBox::ApplyElement(const OElement& element) {
    if (ImageName.empty()) ImageName = element.ImageName;
    FrameElement = with_image(element, ImageName);
    const std::string template_name = platform::utf16_to_utf8(Template);
    if (template_name.empty() || ImageName.empty()) return;
    // The frame is measured before the bar is applied, because its height is the length the bar is
    // made to fit.
    measure_template_element(FrameElement, true);
    ScrollElement = OElement{};
    get_template_element(template_name, "scroll", ScrollElement);
    ScrollBar->ApplyElement(ScrollElement, FrameElement.Height);
    StringsElement = OElement{};
    get_template_element(template_name, "strings", StringsElement);
    compose_template_images(template_name, FrameElement, Suffix, false, false, this, true);
    Left = element.X;
    Top = element.Y;
    Width = clamp32(int64_t{FrameElement.Width} + ScrollBar->Width);
    Height = std::max(FrameElement.Height, ScrollBar->Height);
    Changed();
    ScrollBar->Left = FrameElement.Width;
    ScrollBar->Top = 0;
    // The frame's pieces lie under the bar.
    ScrollBar->BringToFront();
}

// Throws the rows away and makes them anew from the font, colours and area in force now, so it
// must run after any of these change. The items are kept.
void TDXImageListBox::Changed() {
    TDXControl::Changed();
    if (!ScrollBar) return;  // the first Changed of the creation runs inside Init
    font_ = Canvas->Font;
    if (!StringsElement.ColorEntry.empty()) {
        try {
            int32_t colour = 0;
            font_ = get_ui_color_font(StringsElement.ColorEntry, colour);
            TextColour = static_cast<uint32_t>(colour);
            const std::string& entry = StringsElement.ColorEntry;
            // Replaces the last five characters of the entry's name by " back": "list text" looks
            // up "list back". The min keeps a name shorter than five characters from wrapping
            // below zero.
            HighlightColour =
                static_cast<uint32_t>(get_ui_color(entry.substr(0, entry.size() - std::min<size_t>(5, entry.size())) + " back"));
        } catch (const EUIDefinitionError&) {
            // an entry the colour scheme lacks keeps the toolkit's font and the colours
        }
    }
    // The 2 added pixels also keep the height above zero without a font, for the division below. A
    // 14 high font gives 16, and an area of 200 then holds 12 rows.
    RowHeight = (font_ ? font_->Height : 0) + 2;
    VisibleRows = std::clamp(StringsElement.Height / RowHeight, 0, max_rows);
    for (TDXImageText* row : Rows) destroy_control_tree(row);
    Rows.clear();
    for (int32_t i = 0; i < VisibleRows; ++i) {
        auto* row = TDXControl::Create<TDXImageText>(this, StringsElement.X, clamp32(StringsElement.Y + int64_t{i} * RowHeight),
                                                     StringsElement.Width, RowHeight, Name + u" TDXImageTEXT");
        row->Font = font_;
        row->TextColor = TextColour;
        row->Markup = true;
        row->FrameBack = FramedHighlight;
        Rows.push_back(row);
    }
    UpdateSelection();
}

// Brings ItemIndex into range, scrolls TopIndex just far enough to show it and passes both on, so
// callers may set any ItemIndex first. With 20 items and 8 rows, selecting 10 from TopIndex 0
// gives TopIndex 3.
void TDXImageListBox::UpdateSelection() {
    tevent_scope scope;  // the change handler may free the list
    // The lower bound comes first, so that an empty list ends at 0 - 1 = -1.
    ItemIndex = std::max(ItemIndex, 0);
    ItemIndex = std::min(ItemIndex, Items.Count() - 1);
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    if (ItemIndex - TopIndex > VisibleRows - 1) TopIndex = ItemIndex - VisibleRows + 1;
    TopIndex = std::max(TopIndex, 0);
    if (ItemIndex != PreviousIndex) {
        // Stored before the call, so a handler that comes back here does not report the same
        // change again.
        PreviousIndex = ItemIndex;
        if (OnChange) OnChange(this);
    }
    ScrollBar->Min = 0;
    // The bar counts first visible items: 20 items in 8 rows scroll from 0 to 12. If they all fit,
    // Max equals Min and the bar hides its slider.
    ScrollBar->Max = std::max(0, Items.Count() - VisibleRows);
    ScrollBar->SetPosition(TopIndex);
    if (Parent) Parent->Invalidate();
}

void TDXImageListBox::Paint() {
    for (size_t row = 0; row < Rows.size(); ++row) {
        const int64_t index = int64_t{TopIndex} + int64_t(row);
        // Rows beyond the last item keep their text, which is why Clear blanks the rows itself.
        if (index >= Items.Count()) break;
        const auto i = static_cast<int32_t>(index);
        if (Rows[row]->Text != Items.GetString(i)) Rows[row]->SetText(Items.GetString(i));
        Rows[row]->SetColor(i == ItemIndex ? static_cast<int32_t>(HighlightColour) : -1);
    }
}

void TDXImageListBox::Clear() {
    for (TDXImageText* row : Rows) row->SetText(u"");
    Items.Clear();
    TopIndex = 0;
    ItemIndex = -1;
    UpdateSelection();
}

void TDXImageListBox::GetSelectedText(std::u16string& text) const {
    if (ItemIndex < 0 || ItemIndex >= Items.Count()) {
        text.clear();
        return;
    }
    text = markup_plain_text(Items.GetString(ItemIndex));
}

void TDXImageListBox::ScrollBarChanged(TDXControl*) {
    if (TopIndex == ScrollBar->Position) return;
    TopIndex = ScrollBar->Position;
    Invalidate();
}

// With TopIndex 3, rows from y 4 and a height of 16, y 40 gives 3 + 36 / 16 = 5. Points above or
// below the rows give indexes outside the visible part, so dragging past an edge scrolls;
// UpdateSelection limits the result.
int32_t TDXImageListBox::row_under(int32_t y) const {
    if (RowHeight == 0) return TopIndex;
    return clamp32(int64_t{TopIndex} + (int64_t{y} - StringsElement.Y) / RowHeight);
}

void TDXImageListBox::select(int32_t index) {
    ItemIndex = index;
    UpdateSelection();
}

bool TDXImageListBox::HandleEvent(const tdxevent& event) {
    switch (event.kind) {
    case ev_left_down:
        hot_control = this;
        if (!NoFocusOnClick) SetFocus(this);
        select(row_under(event.Y));
        if ((event.shift & es_double) && OnDblClick) OnDblClick(this);
        return true;
    case ev_left_up:
        if (hot_control == this) hot_control = nullptr;
        if (OnSelect) OnSelect(this);
        return true;
    case ev_mouse_move:
        // In hover mode the selection follows the mouse over the rows, but not while a press holds
        // the list hot. Otherwise it follows only during such a press.
        if (HoverSelect) {
            if (hot_control != this && in_box(event.X, event.Y, StringsElement.X, StringsElement.Y, StringsElement.Width,
                                             int64_t{VisibleRows} * RowHeight)) {
                select(row_under(event.Y));
                return true;
            }
        } else if (hot_control == this) {
            if (!NoFocusOnClick) SetFocus(this);
            select(row_under(event.Y));
            return true;
        }
        return false;
    case ev_key_down: {
        if (focused_control != this) return false;
        const int32_t old = ItemIndex;
        int64_t index = ItemIndex;
        bool handled = false;
        switch (event.key) {
        case vk_home: index = 0; break;
        case vk_end: index = Items.Count() - 1; break;
        case vk_up: --index; break;
        case vk_down: ++index; break;
        // A page is one row short of the visible count, so with 8 rows the selection moves by 7.
        case vk_prior: index -= VisibleRows - 1; break;
        case vk_next: index += VisibleRows - 1; break;
        case vk_return:
            if (OnSelect) {
                OnSelect(this);
                handled = true;
            }
            break;
        case vk_escape:
            if (OnCancel) {
                OnCancel(this);
                handled = true;
            }
            break;
        default:
            if (LetterSearch && ((event.key >= 'A' && event.key <= 'Z') || (event.key >= 'a' && event.key <= 'z'))) {
                const char16_t letter = ascii_upper(static_cast<char16_t>(event.key));
                // The search starts at the top each time, so repeating a letter does not go on to
                // the next match. Without a match the selection stays and the key still counts as
                // handled.
                for (int32_t i = 0; i < Items.Count(); ++i) {
                    const std::u16string& text = Items.GetString(i);
                    if (!text.empty() && ascii_upper(text[0]) == letter) {
                        index = i;
                        break;
                    }
                }
                handled = true;
            }
            break;
        }
        ItemIndex = clamp32(index);
        if (ItemIndex != old) UpdateSelection();
        return handled;
    }
    default: return false;
    }
}

// ---- TDXImageComboBox ----

void TDXImageComboBox::Init() {
    TDXControl::Init();
    Suffix.clear();
    ButtonPressed = false;
    SetCaptionVisible(true);
    const tskin_name n = parse_frame_name(Name);
    Template = n.Template;
    Suffix = n.Suffix;
    DropForm = TDXControl::Create<TDXDropForm>(desktop, 0, 0, screen_width, screen_height, u"DropForm of " + Name);
    DropForm->Visible = false;
    DropForm->ImageOwner = this;
    // The list takes the part of the template name up to the first blank: "Main combo" leads to
    // "Main listbox:window|" plus the suffix, and a name without a blank to plain
    // "listbox:window|" plus the suffix.
    const size_t blank = Template.find(' ');
    const std::string list_template = blank == std::string::npos ? std::string() : Template.substr(0, blank + 1);
    List = TDXControl::Create<TDXImageListBox>(DropForm, 0, 0, 0, 0,
                                               platform::utf8_to_utf16(list_template + "listbox:window|" + Suffix));
    // Set after Create, because the list's Init turns it off.
    List->HoverSelect = true;
    Changed();
    List->Combo = this;
    List->OnSelect = [this](TDXControl* sender) { ListSelect(sender); };
    TabStop = true;
    // As a child of the desktop the drop-down would otherwise stay on screen when the box is
    // hidden.
    OnHide = [this](TDXControl*) {
        if (DropForm && DropForm->Visible) DropForm->Hide();
    };
    if (OElement e; named_element(n, e)) ApplyElement(e);
}

void TDXImageComboBox::Done() {
    if (hot_control == this) hot_control = nullptr;
    if (focused_control == this) focused_control = nullptr;
    for (const OElement* e : {&Base, &DropButton, &DropButtonPressed})
        if (!e->ImageName.empty()) free_template_images(key(*e));
    // The drop-down lives on the desktop; it goes with the combo box unless it went first.
    if (DropForm) {
        // The link back is cut first, so that the form no longer refers to the box while it is
        // hidden and destroyed.
        DropForm->ImageOwner = nullptr;
        if (DropForm->Visible) DropForm->Hide();
        destroy_control_tree(DropForm);
    }
    DropForm = nullptr;
    List = nullptr;
}

void TDXImageComboBox::ApplyElement(const OElement& element) {
    if (ImageName.empty()) ImageName = element.ImageName;
    Base = with_image(element, ImageName);
    DropButton = with_image(element, ImageName + " db");
    DropButtonPressed = with_image(element, ImageName + " db click");
    if (Template.empty() || ImageName.empty())
        throw Exception("Failed to create Combo box! - " + ImageName + " " + Template);
    measure_template_element(Base, true);
    for (OElement* e : {&DropButton, &DropButtonPressed}) {
        measure_template_element(*e, true);
        e->X = Base.Width;
        measure_template_element(*e, true);
    }
    compose_template_images(Template, Base, Suffix, false, false, this, true);
    compose_template_images(Template, DropButton, Suffix, false, true, this, true);
    compose_template_images(Template, DropButtonPressed, Suffix, false, true, this, true);
    CaptionElement = OElement{};
    get_template_element(Template, "caption", CaptionElement);
    // A repeated call replaces the caption control, and the string kept in Text is put back below.
    if (CaptionText) destroy_control_tree(CaptionText);
    CaptionText = TDXControl::Create<TDXImageText>(this, CaptionElement.X, CaptionElement.Y, CaptionElement.Width,
                                                   CaptionElement.Height, Name + u" Combo caption");
    try {
        int32_t colour = 0;
        CaptionText->Font = get_ui_color_font(CaptionElement.ColorEntry, colour);
        CaptionText->TextColor = static_cast<uint32_t>(colour);
    } catch (const EUIDefinitionError&) {
        // an entry the colour scheme lacks keeps the toolkit's font
    }
    CaptionText->VCentre = true;
    CaptionText->ShowText = CaptionVisible;
    CaptionText->SetText(Text);
    show_template_group(key(DropButtonPressed), false);
    Width = clamp32(int64_t{Base.Width} + DropButton.Width);
    Height = Base.Height;
    Invalidate();
}

// Places the drop-down for where the box stands now. It can run before Init has made the list,
// hence the early return.
void TDXImageComboBox::Changed() {
    TDXControl::Changed();
    if (!List) return;
    // The screen's size now (the mode may have switched since the box was made).
    const int32_t screen_w = screen_width, screen_h = screen_height;
    List->Left = ScreenLeft();
    // Directly below the box at first. On a 600 high screen, a box at 560 that is 20 high and a
    // list of 200 reach 780, so the last step moves the list to 560 - 200 = 360.
    List->Top = clamp32(int64_t{ScreenTop()} + Height);
    List->Changed();
    List->UpdateSelection();
    DropForm->Width = screen_w;
    DropForm->Height = screen_h;
    // Near the screen's bottom the list opens upwards.
    if (int64_t{List->Top} + List->Height > screen_h) List->Top = clamp32(int64_t{ScreenTop()} - List->Height);
}

void TDXImageComboBox::invalidate_parent() {
    if (Parent) Parent->Invalidate();
}

void TDXImageComboBox::toggle_drop_form() {
    if (!DropForm) return;
    if (DropForm->Visible) {
        DropForm->Hide();
    } else {
        Changed();
        DropForm->Show();
    }
}

bool TDXImageComboBox::HandleEvent(const tdxevent& event) {
    if (ReadOnly) return false;
    const bool on_drop = in_element(event.X, event.Y, DropButton);
    const bool on_base = in_box(event.X, event.Y, 0, 0, Base.Width, Base.Height);
    switch (event.kind) {
    case ev_left_down:
        SetFocus(this);
        if (on_drop && !ButtonPressed) {
            show_template_group(key(DropButton), false);
            show_template_group(key(DropButtonPressed), true);
            ButtonPressed = true;
            invalidate_parent();
        }
        // The frame toggles the list on the press; the button waits for the release and toggles it
        // only if the mouse is still on it.
        if (on_base)
            toggle_drop_form();
        else if (on_drop)
            hot_control = this;
        break;
    case ev_left_up:
        if (ButtonPressed) {
            show_template_group(key(DropButtonPressed), false);
            show_template_group(key(DropButton), true);
            ButtonPressed = false;
            invalidate_parent();
            if (on_drop) toggle_drop_form();
        }
        if (hot_control == this) hot_control = nullptr;
        break;
    case ev_mouse_move:
        if (Enabled) hot_while_inside(*this, event.inside);
        break;
    default: break;
    }
    return false;
}

void TDXImageComboBox::ListSelect(TDXControl*) {
    if (!List) return;
    const int32_t index = List->ItemIndex;
    const bool chosen = index >= 0 && index < List->Items.Count();
    // An index outside the items clears the text but leaves ItemIndex as it was.
    SetText(chosen ? List->Items.GetString(index) : std::u16string());
    if (chosen) ItemIndex = index;
    if (DropForm && DropForm->Visible) DropForm->Hide();
    SetFocus(TabStop ? this : nullptr);
    // Comes last, so the handler finds the text and index updated and the drop-down closed. It
    // also runs when the same item is chosen again.
    if (OnChange) OnChange(this);
}

void TDXImageComboBox::SetText(std::u16string_view text) {
    // The caption control comes with ApplyElement, so a box without an element cannot take a text.
    if (!CaptionText) throw Exception("ComboBox Without Caption!!!");
    if (Text == text) return;
    Text = text;
    CaptionText->SetText(Text);
    CaptionText->Invalidate();
}

void TDXImageComboBox::Paint() {
    if (ReadOnly && !ReadOnlyShown) {
        show_template_group(key(DropButton), false);
        ReadOnlyShown = true;
        invalidate_parent();
    } else if (!ReadOnly && ReadOnlyShown) {
        show_template_group(key(DropButton), true);
        ReadOnlyShown = false;
        invalidate_parent();
    }
}

void TDXImageComboBox::SetReadOnly(bool value) {
    ReadOnly = value;
    // Made the opposite of the new value, so the next paint sets the drop button even when
    // ReadOnly did not change.
    ReadOnlyShown = !value;
}

void TDXImageComboBox::SetCaptionVisible(bool value) {
    CaptionVisible = value;
    if (!CaptionText) return;
    CaptionText->ShowText = value;
    CaptionText->Invalidate();
}

void TDXImageComboBox::SetCaptionColor(int32_t colour) {
    if (CaptionText) CaptionText->SetColor(colour);
}

}  // namespace vnta
