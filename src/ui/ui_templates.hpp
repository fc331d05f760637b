#pragma once
// The skins of the menus and dialogs: three text files of the current interface side say which
// pictures make up which widget. Interface\UIDlg<side>.txt holds the UI templates (named lists of
// elements with positions and repeat counts), Interface\UIComp<side>.txt the pieces of every
// image name (with nine-slice kinds for frames that stretch), Interface\<side>\edit\sizes.txt the
// size of every picture. An element is measured from its pieces and composed into a group of
// picture controls (and a caption) under a key; the skinned widgets show and hide whole groups.
//
// The files come from mods: every reader checks its lines and raises EUIDefinitionError naming
// the file and the line for a number that is not decimal; lines shorter than a header are read
// safely. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.hpp"

namespace vnta {

class TDXImage2;

// "Alien" for style 0; "Amer" for 1, 4, 7; "Rus" for 2, 5, 8; "Arab" for 3, 6, 9; above 9 the
// text is left as it is.
void get_interface_side_name(int32_t style, std::string& side);
std::string get_interface_side_name(int32_t style);

// One element of a UI template.
struct OElement {
    int32_t X = 0, Y = 0;
    int32_t MinX = 0, MinY = 0;          // the smallest piece position, set by measuring
    int32_t Columns = 0, Rows = 0;       // repeats of the middle column and row
    int32_t Width = 0, Height = 0;       // from the file for areas and texts, else measured
    int32_t MiddleWidth = 0, MiddleHeight = 0;
    std::string Kind;                    // "FrameFlow", "Frame", "ButtonFlow", "Button", ...
    std::string Name;
    std::string ImageName;               // the pieces' dialog in UIComp
    std::u16string Caption;              // not in the file: set by the widgets
    std::string ColorEntry;              // the caption's colour-scheme entry
    bool NoCenter = false, NotVisible = false, NotEnabled = false;
};

// One piece of a UIComp dialog; X and Y relative to the dialog's origin.
struct TComp {
    int32_t X = 0, Y = 0;
    std::string Kind;  // empty or one of the nine slice names ("Left top" ... "Right bottom")
    std::string Name;  // the picture's base name
};

// The caption child of a composed element.
class TText : public TDXControl {
public:
    int32_t TextX = 0, TextY = 0;
    std::u16string Text;
    std::string FontName;  // a colour-scheme entry
    bool Framed = false;
    bool Centered = false;
    std::string GroupKey;  // the image group holding it

    void Init() override;
    void Done() override;
    // A white frame when Framed; the text in the font and colour of FontName, moved left by half
    // its width and up by half the font height when Centered.
    void Paint() override;
};

// One member of a composed image group.
struct TImg {
    int32_t X = 0, Y = 0;
    std::string Kind;
    TDXImage2* Image = nullptr;
    TText* Text = nullptr;
};

// A name with its value; names are looked up without regard to ASCII case and the first entry of
// a name wins.
template <typename Value>
struct tfirst_wins_table {
    std::vector<std::pair<std::string, Value>> items;
    const Value* find(std::string_view name) const;
    Value* find(std::string_view name);
    // Adds the entry unless the name is there; the stored value (the first one).
    Value& add(std::string_view name, Value value);
    void clear() { items.clear(); }
};

struct timage_size {
    int32_t Width = 0, Height = 0;
};

extern tfirst_wins_table<timage_size> image_sizes;
extern tfirst_wins_table<std::vector<OElement>> ui_templates;
extern tfirst_wins_table<std::vector<TComp>> ui_components;
extern tfirst_wins_table<std::vector<TImg>> template_groups;

// The in-game screen's remembered skin style; load_ui_templates resets it to 0 at style 0 so that
// the next skin load reads its pictures again. -1 until a skin was loaded.
extern int32_t remembered_skin_style;

// The readers of the three file texts into the tables (appending; `file` names the file in
// errors). Bounded by the text: every line is read once.
void read_image_sizes(std::string_view text, std::string_view file);
void read_ui_templates(std::string_view text, std::string_view file);
void read_ui_components(std::string_view text, std::string_view file);

// Each empties its table and reads its file for the current interface side through the data
// layer (EInOutError when the data holds none).
void load_image_sizes();
void load_ui_templates();
void load_ui_components();
// The three, in that order: what the start-up of the interface definitions runs.
void load_ui_skin_tables();

// Out := a copy of element Element (compared exactly) of template Template (any case); Out is
// left as it is when either is missing.
void get_template_element(std::string_view template_name, std::string_view element, OElement& out);
// Every field but MinX and MinY.
void copy_template_element(const OElement& source, OElement& dest);

// Piece Index of dialog ImageName: its position, picture name and kind, and the picture's size
// (0 x 0 without a sizes entry). A picture name beginning with "1024" is the name for the screen
// width (800, 640, else 1024) and is taken in lower case. Nothing is set when the dialog is
// missing; an index outside raises vnta::Exception "Name_of_Comp: <name>\rItemIndex: <n>".
void get_comp_item(std::string_view image_name, int32_t index, int32_t& x, int32_t& y, std::string& picture,
                   std::string& kind, int32_t& width, int32_t& height);

// The element's box from its pieces (the nine-slice rules with the repeat counts): MinX, MinY,
// Width, Height, MiddleWidth, MiddleHeight. With UseSliceKinds off every piece counts as of the
// element's Kind. A dialog without a piece of an empty or slice kind measures 0 x 0; sizes that
// would leave 32 bits are held at its limits.
void measure_template_element(OElement& element, bool use_slice_kinds);

// Composes the element as children of Parent into the group Prefix + " " + ImageName + " " +
// Suffix (an old group of that key is freed first): a fixed picture for a corner or a piece of
// no kind, a tiled one for the edges and the middle, then a centred caption when the element has
// a colour entry. The group is registered even when empty.
void compose_template_images(std::string_view prefix, OElement& element, std::string_view suffix, bool measure,
                             bool add_origin, TDXControl* parent, bool use_slice_kinds);
std::string template_group_key(std::string_view prefix, std::string_view image_name, std::string_view suffix);

void show_template_group(std::string_view key, bool visible);
void move_template_group(int32_t x, int32_t y, std::string_view key);
// Frees the group's pictures and caption and removes the key.
void free_template_images(std::string_view key);
// Frees every group (the toolkit's end; tests).
void free_all_template_images();

// The four dialog-frame surfaces "DFrameCorners", "DFrameHoriz", "DFrameVert", "DFrameTexture"
// (key $0000FF), made on the first call and pointed at <side folder>Dialogs\Corners.tga,
// Horizontal.tga, Vertical.tga and Texture.tga; the side folder follows the style ("Amer\" for
// 1, 4, 7, "Rus\" for 2, 5, 8, "Arab\" for 3, 6, 9, else none). Nothing draws them here.
void load_dialog_frame_images(int32_t style);
// The surfaces load_dialog_frame_images made (nil before); freed by free_dialog_frame_images.
TSurf* dialog_frame_image(int32_t index);
void free_dialog_frame_images();

}  // namespace vnta
