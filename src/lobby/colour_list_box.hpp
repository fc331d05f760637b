#pragma once
// The skinned list boxes of the multiplayer screens with a text colour and a data record per row:
// TDXImageColourListBox (the IRC chat and user lists) and TDXImageColourServerListBox (the games
// lists), which also shows per row a lock for a game with a password, a mark for a dedicated
// host and a square coloured by the round-trip time. Named and skinned like TDXImageListBox
// (ui/skinned_lists): Template[:Element[|Suffix]], the template's "scroll" and "strings"
// elements. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "net/games_list.hpp"
#include "ui/picture_controls.hpp"
#include "ui/plain_widgets.hpp"
#include "ui/skinned_buttons.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"

namespace vnta {

// The record of one row.
struct TDXCIBData {
    int32_t colour = 0;  // $RRGGBB; 0 the list's normal text colour
    std::u16string key_text;
    int32_t value = 0;
    const tserverentry* entry = nullptr;  // server lists: the row's entry, owned by the form that fills the list
};

// The square's colour for a round-trip time: green up to 200 ms, orange to 400 ms, red above.
int32_t round_trip_colour(int32_t ms);

class TDXImageColourListBox : public TDXControl {
public:
    std::u16string Template;
    int32_t PreviousIndex = -1;  // the index last reported to OnSelection
    int32_t TopIndex = 0;
    int32_t ItemIndex = -1;
    int32_t RowHeight = 0, VisibleRows = 0;
    bool HoverSelect = false, LetterSearch = false;
    uint32_t TextColour = 0;
    int32_t SelectionColour = 0;
    TDXImageScrollBar* ScrollBar = nullptr;
    TUnicodeStringList Items;
    tnotify_event OnSelection;  // UpdateSelection saw a new index
    tnotify_event OnChange;     // a mouse-up or Enter
    tnotify_event OnDblClick, OnEscape;
    bool PaintAll = false;
    bool OutlineSelection = false;
    bool NoHighlight = false;
    OElement StringsElement, FrameElement, ScrollElement;
    std::string ElementName, Suffix;
    std::vector<TDXImageText*> Rows;

    static constexpr int32_t max_rows = TDXImageListBox::max_rows;

    void Init() override;
    void Done() override;
    void Paint() override;
    bool HandleEvent(const tdxevent& event) override;
    void Changed() override;

    void ApplyElement(const OElement& element);
    int32_t AddItem(std::u16string_view text, int32_t colour, std::u16string_view key_text, int32_t value);
    void InsertItem(int32_t index, std::u16string_view text, int32_t colour, std::u16string_view key_text,
                    int32_t value);
    std::u16string GetKeyText(int32_t index) const;
    int32_t GetValue(int32_t index) const;
    void SetValue(int32_t index, int32_t value);
    void SetColour(int32_t index, int32_t colour);
    const TDXCIBData* Data(int32_t index) const;
    virtual void Clear();
    void UpdateSelection();

protected:
    // Builds the row controls anew after a change of rows (the server list adds its pictures).
    virtual void MakeRows();
    virtual void PaintRow(size_t row, int32_t index);
    std::vector<std::unique_ptr<TDXCIBData>> records_;

private:
    int32_t row_under(int32_t y) const;
    TDXFont* font_ = nullptr;
    bool skinned_ = false;
};

class TDXImageColourServerListBox : public TDXImageColourListBox {
public:
    bool Icons = false;
    std::vector<TDXImage2*> LockImages, DedicatedImages;
    std::vector<TDXColorPanel*> Squares;

    // A row whose record refers to the entry (owned by the caller); key text = text, value 0.
    int32_t AddEntry(std::u16string_view text, int32_t colour, const tserverentry* entry);
    void Clear() override;

protected:
    void MakeRows() override;
    void PaintRow(size_t row, int32_t index) override;

private:
    void free_pictures();
};

}  // namespace vnta
