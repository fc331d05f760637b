/*
 * Draws a skinned, scrollable list box with coloured rows, and a variant that adds server status
 * pictures to the rows. Texts sit in Items and the matching colour, key and value in records_, so
 * both must change at the same index. Row controls exist only for the visible height, and Paint
 * fills them from TopIndex onward. Mouse and keyboard input proposes an ItemIndex; UpdateSelection
 * then limits it, scrolls it into view, reports a change and moves the scroll bar. Init must come
 * first, since it creates the scroll bar the other steps use.
 */
#include "lobby/colour_list_box.hpp"

#include <algorithm>

#include "gfx/dx_font.hpp"
#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "ui/ui_fonts.hpp"
#include "ui/window_messages.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The right and bottom edges are outside: with left 10 and width 5, x = 14 is in and 15 is not.
// The 64-bit sides keep the sums from overflowing.
bool in_box(int32_t x, int32_t y, int64_t left, int64_t top, int64_t width, int64_t height) {
    return x >= left && y >= top && x < left + width && y < top + height;
}

char16_t ascii_upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

constexpr int32_t icon_size = 11;

}  // namespace

int32_t round_trip_colour(int32_t ms) {
    // Both limits are inclusive: 200 still gets the first colour, 201 to 400 the second and 401
    // the third.
    if (ms <= 200) return 0x66A314;
    if (ms <= 400) return 0xF5AB12;
    return 0xCC0000;
}

// ---- TDXImageColourListBox ----

void TDXImageColourListBox::Init() {
    TDXControl::Init();
    // Template, element and suffix from the name: without ":" the whole name is the template,
    // without "|" everything after ":" is the element.
    const tskin_name n = parse_frame_name(Name);
    Template = platform::utf8_to_utf16(n.Template);
    ElementName = n.Element;
    Suffix = n.Suffix;
    // The scroll bar has to exist before ApplyElement, Changed and UpdateSelection run, as they
    // work on it.
    ScrollBar = TDXControl::Create<TDXImageScrollBar>(this, 0, 0, 0, 0,
                                                      Template + u":|" + platform::utf8_to_utf16(Suffix) + u"Vsc");
    ScrollBar->OnChange = [this](TDXControl*) {
        // UpdateSelection sets TopIndex before it moves the bar, so a notification caused by that
        // move ends here instead of repainting again.
        if (TopIndex == ScrollBar->Position) return;
        TopIndex = ScrollBar->Position;
        Invalidate();
    };
    if (!n.Template.empty() && !n.Element.empty()) {
        OElement e;
        get_template_element(n.Template, n.Element, e);
        ApplyElement(e);
    }
    Items.Clear();
    records_.clear();
    // With both at -1, the UpdateSelection below sees no change on the empty list and OnSelection
    // is not called during creation.
    ItemIndex = PreviousIndex = -1;
    TabStop = true;
    Changed();
    UpdateSelection();
}

void TDXImageColourListBox::Done() {
    // These globals would otherwise go on pointing at a control that is being taken down.
    if (hot_control == this) hot_control = nullptr;
    if (focused_control == this) focused_control = nullptr;
    if (!FrameElement.ImageName.empty())
        free_template_images(template_group_key(platform::utf16_to_utf8(Template), FrameElement.ImageName, Suffix));
    records_.clear();
}

void TDXImageColourListBox::ApplyElement(const OElement& element) {
    NoHighlight = false;
    // An element name taken from the control's own name wins over the one in the element.
    if (ElementName.empty()) ElementName = element.Name;
    FrameElement = element;
    const std::string template_name = platform::utf16_to_utf8(Template);
    if (template_name.empty() || FrameElement.ImageName.empty()) return;
    // Measuring comes first because the scroll bar and the sizes below use the frame's Height and
    // Width.
    measure_template_element(FrameElement, true);
    ScrollElement = OElement{};
    get_template_element(template_name, "scroll", ScrollElement);
    ScrollBar->ApplyElement(ScrollElement, FrameElement.Height);
    StringsElement = OElement{};
    get_template_element(template_name, "strings", StringsElement);
    compose_template_images(template_name, FrameElement, Suffix, false, false, this, true);
    skinned_ = true;
    Left = element.X;
    Top = element.Y;
    // The bar stands to the right of the frame: a frame 200 wide with a bar of 16 makes a control
    // of 216, with the bar at 200.
    Width = clamp32(int64_t{FrameElement.Width} + ScrollBar->Width);
    Height = std::max(FrameElement.Height, ScrollBar->Height);
    if (Items.Count() > 0) Changed();
    ScrollBar->Left = FrameElement.Width;
    ScrollBar->Top = 0;
    ScrollBar->BringToFront();
}

void TDXImageColourListBox::Changed() {
    TDXControl::Changed();
    if (!ScrollBar) return;  // the first Changed of the creation runs inside Init
    // This is the fallback. If the font lookup below throws, the canvas font stays; if only the
    // background lookup throws, the new font and text colour stay and SelectionColour keeps its
    // old value.
    font_ = Canvas->Font;
    if (!StringsElement.ColorEntry.empty()) {
        try {
            int32_t colour = 0;
            font_ = get_ui_color_font(StringsElement.ColorEntry, colour);
            TextColour = static_cast<uint32_t>(colour);
            const std::string& entry = StringsElement.ColorEntry;
            // The last five characters are replaced by " back", so "list text" becomes "list
            // back". The min keeps an entry shorter than five characters from wrapping the length
            // round.
            SelectionColour = get_ui_color(entry.substr(0, entry.size() - std::min<size_t>(5, entry.size())) + " back");
        } catch (const EUIDefinitionError&) {
            // an entry the colour scheme lacks keeps the toolkit's font and colours
        }
    }
    // The 2 added here keeps the divisor below from being zero when there is no font. A font
    // height of 14 gives rows of 16, and a strings area 100 high then shows 6 whole rows.
    RowHeight = (font_ ? font_->Height : 0) + 2;
    VisibleRows = std::clamp(StringsElement.Height / RowHeight, 0, max_rows);
    MakeRows();
    UpdateSelection();
}

void TDXImageColourListBox::MakeRows() {
    // Rows are rebuilt from nothing because their number, height and font may all have changed;
    // pointers to old rows are invalid afterwards.
    for (TDXImageText* row : Rows) destroy_control_tree(row);
    Rows.clear();
    for (int32_t i = 0; i < VisibleRows; ++i) {
        auto* row = TDXControl::Create<TDXImageText>(this, StringsElement.X,
                                                     clamp32(StringsElement.Y + int64_t{i} * RowHeight),
                                                     StringsElement.Width, RowHeight, Name + u" TDXImageTEXT");
        row->Font = font_;
        row->TextColor = TextColour;
        row->Markup = true;
        row->FrameBack = OutlineSelection;
        Rows.push_back(row);
    }
}

void TDXImageColourListBox::PaintRow(size_t row, int32_t index) {
    TDXImageText* text = Rows[row];
    // A negative index marks a row past the end of the list, which is blanked rather than removed.
    if (index < 0) {
        if (!text->Text.empty()) text->SetText(u"");
        text->SetColor(-1);
        return;
    }
    if (text->Text != Items.GetString(index)) text->SetText(Items.GetString(index));
    const TDXCIBData* data = Data(index);
    // A record colour of 0 means the list's own text colour, so 0 itself cannot be chosen as an
    // item colour.
    const uint32_t colour = data && data->colour != 0 ? static_cast<uint32_t>(data->colour) : TextColour;
    if (text->TextColor != colour) {
        text->TextColor = colour;
        text->Invalidate();
    }
    text->SetColor(index == ItemIndex && !NoHighlight ? SelectionColour : -1);
}

void TDXImageColourListBox::Paint() {
    if (!PaintAll) {
        if (!Canvas->Lock()) return;
        Canvas->Unlock();
    }
    for (size_t row = 0; row < Rows.size(); ++row) {
        // Row 2 with TopIndex 3 shows item 5; if the list has just 5 items, it gets -1 and is
        // blanked.
        const int64_t index = int64_t{TopIndex} + int64_t(row);
        PaintRow(row, index < Items.Count() ? static_cast<int32_t>(index) : -1);
    }
}

int32_t TDXImageColourListBox::AddItem(std::u16string_view text, int32_t colour, std::u16string_view key_text,
                                        int32_t value) {
    InsertItem(Items.Count(), text, colour, key_text, value);
    return Items.Count() - 1;
}

void TDXImageColourListBox::InsertItem(int32_t index, std::u16string_view text, int32_t colour,
                                       std::u16string_view key_text, int32_t value) {
    // An index outside the list is moved to its nearest end. The selection and scroll range are
    // not adjusted here; that takes a call to UpdateSelection.
    index = std::clamp(index, 0, Items.Count());
    auto data = std::make_unique<TDXCIBData>();
    data->colour = colour;
    // Without a key of its own, an item is found by its visible text.
    data->key_text = key_text.empty() ? std::u16string(text) : std::u16string(key_text);
    data->value = value;
    Items.InsertObject(index, std::u16string(text), 0);
    records_.insert(records_.begin() + index, std::move(data));
    Invalidate();
}

const TDXCIBData* TDXImageColourListBox::Data(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(records_.size())) return nullptr;
    return records_[static_cast<size_t>(index)].get();
}

std::u16string TDXImageColourListBox::GetKeyText(int32_t index) const {
    if (const TDXCIBData* d = Data(index)) return d->key_text;
    return index >= 0 && index < Items.Count() ? Items.GetString(index) : std::u16string();
}

int32_t TDXImageColourListBox::GetValue(int32_t index) const {
    const TDXCIBData* d = Data(index);
    return d ? d->value : 0;
}

void TDXImageColourListBox::SetValue(int32_t index, int32_t value) {
    // No repaint is asked for, as the value is not drawn; SetColour does need one.
    if (index >= 0 && index < static_cast<int32_t>(records_.size())) records_[static_cast<size_t>(index)]->value = value;
}

void TDXImageColourListBox::SetColour(int32_t index, int32_t colour) {
    if (index < 0 || index >= static_cast<int32_t>(records_.size())) return;
    records_[static_cast<size_t>(index)]->colour = colour;
    Invalidate();
}

void TDXImageColourListBox::Clear() {
    for (TDXImageText* row : Rows) row->SetText(u"");
    records_.clear();
    Items.Clear();
    TopIndex = 0;
    // UpdateSelection keeps -1 for an empty list and calls OnSelection if an item was selected
    // before.
    ItemIndex = -1;
    UpdateSelection();
}

void TDXImageColourListBox::UpdateSelection() {
    ItemIndex = std::max(ItemIndex, 0);
    // The order of the two limits matters: on an empty list the first gives 0 and the second then
    // gives -1, meaning no selection.
    ItemIndex = std::min(ItemIndex, Items.Count() - 1);
    if (ItemIndex < TopIndex) TopIndex = ItemIndex;
    // With 5 visible rows, TopIndex 0 and ItemIndex 7, TopIndex becomes 3 and the selected item is
    // in the last row.
    if (ItemIndex - TopIndex > VisibleRows - 1) TopIndex = ItemIndex - VisibleRows + 1;
    TopIndex = std::max(TopIndex, 0);
    if (ItemIndex != PreviousIndex) {
        // Stored before the callback, so a handler that calls UpdateSelection again with the same
        // item does not set off another report.
        PreviousIndex = ItemIndex;
        if (OnSelection) OnSelection(this);
    }
    ScrollBar->Min = 0;
    // This is the highest useful TopIndex: 12 items in 5 rows give 7. The count is read after
    // OnSelection, which may have changed the list.
    ScrollBar->Max = std::max(0, Items.Count() - VisibleRows);
    ScrollBar->SetPosition(TopIndex);
    Invalidate();
    if (Parent) Parent->Invalidate();
}

int32_t TDXImageColourListBox::row_under(int32_t y) const {
    if (RowHeight == 0) return TopIndex;
    // With the strings at 10 and rows of 16, y = 40 gives 30 / 16 = 1, the second visible row. The
    // result may lie outside the list; UpdateSelection limits it, which also lets a drag past the
    // edge scroll.
    return clamp32(int64_t{TopIndex} + (int64_t{y} - StringsElement.Y) / RowHeight);
}

bool TDXImageColourListBox::HandleEvent(const tdxevent& event) {
    switch (event.kind) {
    case ev_left_down:
        // While this control is hot, mouse moves drag the selection, until the button is released.
        hot_control = this;
        SetFocus(this);
        ItemIndex = row_under(event.Y);
        UpdateSelection();
        // Called after the selection has moved, so the handler sees the item that was clicked.
        if ((event.shift & es_double) && OnDblClick) OnDblClick(this);
        return true;
    case ev_left_up:
        if (OnChange) OnChange(this);
        if (hot_control == this) hot_control = nullptr;
        return true;
    case ev_mouse_move:
        if (HoverSelect) {
            // Hover selection pauses while the button is held on this control.
            if (hot_control != this && in_box(event.X, event.Y, StringsElement.X, StringsElement.Y,
                                             StringsElement.Width, int64_t{VisibleRows} * RowHeight)) {
                ItemIndex = row_under(event.Y);
                UpdateSelection();
                return true;
            }
        } else if (hot_control == this) {
            ItemIndex = row_under(event.Y);
            UpdateSelection();
            return true;
        }
        return false;
    case ev_key_down: {
        if (focused_control != this) return false;
        const int32_t old = ItemIndex;
        int64_t index = ItemIndex;
        bool handled = true;
        switch (event.key) {
        case vk_return:
            // Without a handler the key is reported as not handled; escape works the same way.
            handled = static_cast<bool>(OnChange);
            if (OnChange) OnChange(this);
            break;
        case vk_escape:
            handled = static_cast<bool>(OnEscape);
            if (OnEscape) OnEscape(this);
            break;
        // A page is one row less than the view, so with 6 rows the selection moves by 5.
        case vk_prior: index -= VisibleRows - 1; break;
        case vk_next: index += VisibleRows - 1; break;
        case vk_end: index = Items.Count() - 1; break;
        case vk_home: index = 0; break;
        case vk_up: --index; break;
        case vk_down: ++index; break;
        default:
            handled = false;
            if (LetterSearch && ((event.key >= 'A' && event.key <= 'Z') || (event.key >= 'a' && event.key <= 'z'))) {
                const char16_t letter = ascii_upper(static_cast<char16_t>(event.key));
                // The search starts at the top each time, so pressing a letter again stays on the
                // first match. The key counts as handled even if nothing matches.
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
        // The callbacks may have emptied or refilled the list: the index is taken again.
        if (event.key != vk_return && event.key != vk_escape) {
            ItemIndex = clamp32(index);
            // Going down from the last item gives an index one too high; UpdateSelection brings it
            // back, and as it equals PreviousIndex no change is reported.
            if (ItemIndex != old) UpdateSelection();
        }
        return handled;
    }
    default: return false;
    }
}

// ---- TDXImageColourServerListBox ----

int32_t TDXImageColourServerListBox::AddEntry(std::u16string_view text, int32_t colour, const tserverentry* entry) {
    const int32_t index = AddItem(text, colour, text, 0);
    // The record keeps just the pointer, and PaintRow reads through it, so the entry must live as
    // long as it is listed here.
    records_[static_cast<size_t>(index)]->entry = entry;
    return index;
}

void TDXImageColourServerListBox::free_pictures() {
    for (TDXImage2* p : LockImages) destroy_control_tree(p);
    for (TDXImage2* p : DedicatedImages) destroy_control_tree(p);
    for (TDXColorPanel* p : Squares) destroy_control_tree(p);
    LockImages.clear();
    DedicatedImages.clear();
    Squares.clear();
}

void TDXImageColourServerListBox::MakeRows() {
    // The base version runs first because the pictures are placed from the new rows' positions.
    TDXImageColourListBox::MakeRows();
    free_pictures();
    for (TDXImageText* row : Rows) {
        const int32_t right = row->Left + row->Width;
        const int32_t top = row->Top + 2;
        // With a right edge of 300, the dedicated picture starts at 262, the lock at 275 and the
        // square at 286, each 11 wide, so they do not overlap.
        auto* lock = TDXControl::Create<TDXImage2>(this, right - 25, top, icon_size, icon_size, Name + u" TDXImage");
        lock->LoadImage("alien\\edit\\lock.tga", 255);
        auto* dedicated = TDXControl::Create<TDXImage2>(this, right - 38, top, icon_size, icon_size, Name + u" TDXImage");
        dedicated->LoadImage("alien\\edit\\dedi.tga", 255);
        auto* square = TDXControl::Create<TDXColorPanel>(this, right - 14, top, icon_size, icon_size,
                                                         Name + u" TDXColorPanel");
        lock->Hide();
        dedicated->Hide();
        square->Hide();
        LockImages.push_back(lock);
        DedicatedImages.push_back(dedicated);
        Squares.push_back(square);
    }
}

void TDXImageColourServerListBox::PaintRow(size_t row, int32_t index) {
    TDXImageColourListBox::PaintRow(row, index);
    // A row that has no pictures yet gets its text only.
    if (row >= Squares.size()) return;
    const TDXCIBData* data = index >= 0 ? Data(index) : nullptr;
    // With Icons off, or for an item without an entry, e is null and all three pictures are
    // hidden.
    const tserverentry* e = Icons && data ? data->entry : nullptr;
    auto show = [](TDXControl* c, bool shown) {
        // Visibility is set only on a real change, which avoids needless work at every paint.
        if (c->Visible != shown) c->SetVisible(shown);
    };
    show(LockImages[row], e && e->has_password);
    show(DedicatedImages[row], e && e->dedicated);
    if (e) {
        const int32_t colour = round_trip_colour(e->round_trip);
        if (Squares[row]->Colour != colour) {
            Squares[row]->Colour = colour;
            Squares[row]->Invalidate();
        }
    }
    show(Squares[row], e != nullptr);
}

void TDXImageColourServerListBox::Clear() {
    // The pictures are hidden at once instead of waiting for the next paint of their rows.
    for (TDXImage2* p : LockImages) p->Hide();
    for (TDXImage2* p : DedicatedImages) p->Hide();
    for (TDXColorPanel* p : Squares) p->Hide();
    TDXImageColourListBox::Clear();
}

}  // namespace vnta
