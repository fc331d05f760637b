// The skin files and their tables: the grammar of UIDlg, UIComp and sizes.txt (with the errors a
// mod's file may hold), the lookups, the measuring of nine-slice elements and their composition
// into image groups on the memory window, and the dialog frame surfaces.
#include "ui/ui_templates.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "skin_fixture.hpp"
#include "support/demo_data.hpp"
#include "ui/dialogs.hpp"

namespace vnta::test {
namespace {

// The flags a row expects, in the order NoCenter, NotVisible, NotEnabled: {true, false, false} is
// an element whose flag line said NoCenter.
struct tflags {
    bool no_center, not_visible, not_enabled;
};

// One text runs through the reader and its elements are compared row by row, in file order. The
// table is a global that other tests read too, so it is emptied before and after.
TEST(UiTemplateFiles, TemplateGrammar) {
    ui_templates.clear();
    read_ui_templates(
        "text before any template\n"
        "[TEMPLATE Options]\n"
        "a line that starts no item\n"
        "[FrameFlow back]\n1 2\n3 4\n\"frame\"\nNoCenter\n[Button skipped after the flag]\n"
        "[Frame plain]\n-5 6\n'img'\n\n"
        "[ButtonFlow wide]\n7 8\n9\n\"bimg\"\n\"Button text\"\nNotEnabled\nskipped\n"
        // An empty flag line keeps the flags off and the next header is found on the next line.
        "[Button ok]\n10 11\n\"ok\"\n\"Ok text\"\n\n"
        // NotVisible skips the next line even when it is a header.
        "[Checkbox sound]\n12 13\n\"box\"\n\"Box text\"\nNotVisible\n[Button lost]\n"
        "[Scrollbar bar]\n14 15\n16\n\"sb\"\n\n"
        "[Combobox combo]\n17 18\n\"cb\"\n\n"
        "[Area area]\n19 20\n21 22\n\n"
        "[Text text]\n23 24\n25 26\n\"Text colour\"\nNotEnabled\n\n"
        "[end TEMPLATE]\n"
        "[Button outside]\n1 1\n\"x\"\n\"y\"\n\n"
        "[TEMPLATE OPTIONS]\n[Button second]\n0 0\n\"a\"\n\"b\"\n\n[end TEMPLATE]\n",
        "UIDlgAmer.txt");
    // The text holds both "Options" and "OPTIONS". Template names ignore case, so both answer to
    // "options", and the lookup gives the elements of the earlier one.
    const std::vector<OElement>* elements = ui_templates.find("options");
    ASSERT_NE(elements, nullptr);
    // What the reader alone must leave in an element. Width and height are numbers read from the
    // file, which of these kinds just Area and Text carry. For the others they stay 0 until the
    // element is measured.
    struct Row {
        const char* kind;
        const char* name;
        int32_t x, y, columns, rows, width, height;
        const char* image;
        const char* colour;
        tflags flags;
    };
    // The headers "skipped after the flag" and "lost" have no row: a flag line makes the reader
    // drop the line behind it, whatever that line holds. The Area item names no colour in the
    // file, yet "Button text" is expected for it, while a Frame keeps an empty colour.
    const Row rows[] = {
        {"FrameFlow", "back", 1, 2, 3, 4, 0, 0, "frame", "", {true, false, false}},
        {"Frame", "plain", -5, 6, 0, 0, 0, 0, "img", "", {false, false, false}},
        {"ButtonFlow", "wide", 7, 8, 9, 0, 0, 0, "bimg", "Button text", {false, false, true}},
        {"Button", "ok", 10, 11, 0, 0, 0, 0, "ok", "Ok text", {false, false, false}},
        {"Checkbox", "sound", 12, 13, 0, 0, 0, 0, "box", "Box text", {false, true, false}},
        {"Scrollbar", "bar", 14, 15, 16, 0, 0, 0, "sb", "", {false, false, false}},
        {"Combobox", "combo", 17, 18, 0, 0, 0, 0, "cb", "", {false, false, false}},
        {"Area", "area", 19, 20, 0, 0, 21, 22, "", "Button text", {false, false, false}},
        {"Text", "text", 23, 24, 0, 0, 25, 26, "", "Text colour", {false, false, true}},
    };
    // An ASSERT, because the loop indexes the elements by row number. The count also proves that
    // the items outside a template, or dropped behind a flag, gave no element.
    ASSERT_EQ(elements->size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const OElement& e = (*elements)[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(e.Kind, r.kind);
        EXPECT_EQ(e.Name, r.name);
        EXPECT_EQ(e.X, r.x);
        EXPECT_EQ(e.Y, r.y);
        EXPECT_EQ(e.Columns, r.columns);
        EXPECT_EQ(e.Rows, r.rows);
        EXPECT_EQ(e.Width, r.width);
        EXPECT_EQ(e.Height, r.height);
        EXPECT_EQ(e.ImageName, r.image);
        EXPECT_EQ(e.ColorEntry, r.colour);
        EXPECT_EQ(e.NoCenter, r.flags.no_center);
        EXPECT_EQ(e.NotVisible, r.flags.not_visible);
        EXPECT_EQ(e.NotEnabled, r.flags.not_enabled);
    }
    // The first template of a name wins; element names are compared exactly.
    OElement out;
    // Marks to recognise a failed lookup by: get_template_element returns nothing and raises
    // nothing for an unknown name, it just leaves the caller's element as it was.
    out.Name = "untouched";
    out.MinX = 77;
    // "second" stands in the later template of the same name. The search ends with the first one
    // and does not go on to the next.
    get_template_element("OPTIONS", "second", out);
    EXPECT_EQ(out.Name, "untouched");
    get_template_element("Options", "OK", out);
    EXPECT_EQ(out.Name, "untouched");
    get_template_element("Nothing", "ok", out);
    EXPECT_EQ(out.Name, "untouched");
    // The template name may differ in case, the element name matches exactly, so this is the one
    // call of the four that fills the element.
    get_template_element("oPtIoNs", "ok", out);
    EXPECT_EQ(out.Name, "ok");
    EXPECT_EQ(out.MinX, 77) << "MinX and MinY are not copied";
    ui_templates.clear();
}

// First the damage the template reader puts up with, then the bad numbers on which each of the
// three readers raises an error.
TEST(UiTemplateFiles, ShortLinesAndBadNumbers) {
    ui_templates.clear();
    // Headers alone: names are cut safely to empty.
    read_ui_templates("[TEMPLATE\n[Frame\n1 1\n\"\n\n[end TEMPLATE]\n", "a.txt");
    // "[TEMPLATE" has no name and no closing bracket, so the template is filed under the empty
    // name. Its frame gets an empty name likewise, and an image line of one lone quote gives an
    // empty image name.
    ASSERT_NE(ui_templates.find(""), nullptr);
    ASSERT_EQ(ui_templates.find("")->size(), 1u);
    EXPECT_EQ(ui_templates.find("")->front().Name, "");
    EXPECT_EQ(ui_templates.find("")->front().ImageName, "");
    // A template cut off by the end of the file keeps what it read.
    ui_templates.clear();
    // Neither the flag line nor "[end TEMPLATE]" follows. The template must be in the table all
    // the same, with the frame it had read by then.
    read_ui_templates("[TEMPLATE T]\n[Frame f]\n1 2\n\"img\"\n", "b.txt");
    ASSERT_NE(ui_templates.find("t"), nullptr);
    EXPECT_EQ(ui_templates.find("t")->front().Y, 2);
    ui_templates.clear();
    ui_components.clear();
    image_sizes.clear();
    // The three readers share one signature, the text and then the file name for messages, so one
    // table can drive them through a function pointer. The message is a part of the expected error
    // text, not the whole of it.
    struct Bad {
        void (*reader)(std::string_view, std::string_view);
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {read_ui_templates, "[TEMPLATE T]\n[Frame f]\n1 x\n", "UIDlgAmer.txt, line 3: \"x\" is not a decimal number"},
        {read_ui_templates, "[TEMPLATE T]\n[Frame f]\n1 2 3\n", "UIDlgAmer.txt, line 3: more than 2 numbers"},
        {read_ui_templates, "[TEMPLATE T]\n[ButtonFlow f]\n1 2\n0x10\n", "UIDlgAmer.txt, line 4: \"0x10\""},
        {read_ui_templates, "[TEMPLATE T]\n[Frame f]\n", "UIDlgAmer.txt, line 3: the line does not hold 2"},
        {read_ui_templates, "[TEMPLATE T]\n[Area f]\n1 2\n99999999999 1\n", "line 4: \"99999999999\""},
        {read_ui_components, "[dialog d]\n1\n", "UIDlgAmer.txt, line 2: the line does not hold 2"},
        {read_ui_components, "[dialog d]\n0 0\n-\n[item]\n\"p\"\n1 y\n", "UIDlgAmer.txt, line 6: \"y\""},
        {read_image_sizes, "Name=a\nWidth=1\nHeight=1.5\n-\n", "UIDlgAmer.txt, line 3: \"1.5\""},
        {read_image_sizes, "Name=a\nWidth\n", "UIDlgAmer.txt, line 2: \"\" is not a decimal number"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Each case passes the same file name, whatever kind of file its text imitates, since
            // the name is there to be quoted in the message.
            c.reader(c.text, "UIDlgAmer.txt");
            // Unlike FAIL, this records the failure without leaving the test, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EUIDefinitionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A reader may have stored something before it raised, so the three tables are emptied for the
    // next test.
    ui_templates.clear();
    ui_components.clear();
    image_sizes.clear();
}

// Covers the component and size readers, then get_comp_item, which joins the two tables: the piece
// comes from the component list and its width and height from the sizes.
TEST(UiTemplateFiles, ComponentsAndSizes) {
    ui_components.clear();
    image_sizes.clear();
    read_ui_components(
        "[dialog Panel]\n100 50\nskipped\n"
        "a comment\n"
        "[item]\n\"Piece\"\n110 45\nLeft top\n"
        "[item]\nXpiece2X\n100 50\n\n"
        "[end]\n"
        "[item]\n\"outside\"\n0 0\nLeft top\n"
        "[dialog PANEL]\n0 0\n-\n[item]\n\"other\"\n0 0\n\n[end]\n",
        "UIComp.txt");
    const std::vector<TComp>* panel = ui_components.find("panel");
    ASSERT_NE(panel, nullptr);
    // Two pieces: the item behind "[end]" belongs to no dialog, and the second "PANEL" is not
    // merged into the first.
    ASSERT_EQ(panel->size(), 2u);
    EXPECT_EQ((*panel)[0].Name, "Piece");
    // Piece positions are stored relative to the dialog's origin, the two numbers under its
    // header: 110 - 100 = 10 and 45 - 50 = -5. A negative offset is allowed.
    EXPECT_EQ((*panel)[0].X, 10);
    EXPECT_EQ((*panel)[0].Y, -5);
    EXPECT_EQ((*panel)[0].Kind, "Left top");
    // The first and last characters of a name line are cut off whatever they are, so "Xpiece2X"
    // gives "piece2" just as quotes would.
    EXPECT_EQ((*panel)[1].Name, "piece2");
    EXPECT_EQ((*panel)[1].Kind, "");
    // Entries are read by position, not by key: three lines with a value after "=", then one
    // separator line of any content. "key", "w" and "h" therefore serve as well as "Name", "Width"
    // and "Height". Spaces around a number are ignored, and the blank lines at the end make no
    // third entry.
    read_image_sizes("Name=Piece\nWidth=12\nHeight= 7 \nx\nkey=a=b\nw=1\nh=2\n\n\n\n \n", "sizes.txt");
    ASSERT_EQ(image_sizes.items.size(), 2u);
    EXPECT_EQ(image_sizes.find("PIECE")->Width, 12);
    EXPECT_EQ(image_sizes.find("piece")->Height, 7);
    EXPECT_EQ(image_sizes.find("a=b")->Height, 2) << "the text after the first \"=\"";

    // get_comp_item: sizes by the lower-cased name; a missing dialog sets nothing.
    int32_t x = -1, y = -1, w = -1, h = -1;
    // Starts with a text of its own, so that the call for the unknown dialog can be seen to leave
    // it alone.
    std::string picture = "unchanged", kind;
    get_comp_item("nothing", 0, x, y, picture, kind, w, h);
    EXPECT_EQ(picture, "unchanged");
    // The piece is listed as "Piece" but handed out in lower case, the form the picture file is
    // then asked for.
    get_comp_item("Panel", 0, x, y, picture, kind, w, h);
    EXPECT_EQ(picture, "piece");
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 7);
    get_comp_item("Panel", 1, x, y, picture, kind, w, h);
    EXPECT_EQ(w, 0) << "no sizes entry: 0 x 0";
    EXPECT_EQ(h, 0);
    // The panel has pieces 0 and 1, so -1 and 2 are the nearest indexes outside. Unlike an unknown
    // dialog, a bad index raises, and the message gives the dialog and the index with a carriage
    // return between them.
    for (int32_t bad : {-1, 2}) {
        try {
            get_comp_item("Panel", bad, x, y, picture, kind, w, h);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Name_of_Comp: Panel\rItemIndex: " + std::to_string(bad));
        }
    }
    ui_components.clear();
    image_sizes.clear();
}

// Styles 1 to 9 repeat three sides in turn: 1, 4 and 7 are Amer, 2, 5 and 8 Rus, 3, 6 and 9 Arab.
// Style 0 stands apart as Alien.
TEST(UiTemplateFiles, InterfaceSideNames) {
    const std::pair<int32_t, const char*> rows[] = {{0, "Alien"}, {1, "Amer"}, {4, "Amer"}, {7, "Amer"}, {2, "Rus"},
                                                    {5, "Rus"},   {8, "Rus"},  {3, "Arab"}, {6, "Arab"}, {9, "Arab"}};
    for (const auto& [style, name] : rows) EXPECT_EQ(get_interface_side_name(style), name) << style;
    std::string kept = "kept";
    // The form with an output string leaves it unchanged for a style outside 0 to 9, so a caller
    // must give it a value beforehand.
    get_interface_side_name(10, kept);
    EXPECT_EQ(kept, "kept");
}

// The demo skin as written in data/: the templates the dialogs use, every piece with a size and
// a picture source of its own, and the frame measuring to its sizes.
TEST(UiTemplateFiles, TheDemoSkinIsComplete) {
    // Found from this source file's own path, two folders up, so the test reads the data as
    // written and not the built paks.
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data";
    // A file that can't be read is noted as a failure and read as empty text. The checks below
    // then fail one by one without a crash.
    auto text = [&](const std::filesystem::path& p) {
        const auto bytes = platform::read_file(p);
        EXPECT_TRUE(bytes.has_value()) << p;
        return bytes.value_or("");
    };
    ui_templates.clear();
    ui_components.clear();
    image_sizes.clear();
    read_ui_templates(text(data / "Data1" / "Interface" / "UIDlgAmer.txt"), "UIDlgAmer.txt");
    read_ui_components(text(data / "Data1" / "Interface" / "UICompAmer.txt"), "UICompAmer.txt");
    read_image_sizes(text(data / "Data1" / "Interface" / "Amer" / "edit" / "sizes.txt"), "sizes.txt");
    const std::pair<const char*, std::vector<const char*>> wanted[] = {
        {"Query", {"window", "textbox", "button"}},
        {"Mission objectives", {"window", "textbox", "continue", "endmission"}},
    };
    // The lookup reports nothing when an element is absent, so each one is read into a fresh
    // element whose name then tells whether it was found.
    for (const auto& [name, elements] : wanted)
        for (const char* element : elements) {
            OElement e;
            get_template_element(name, element, e);
            EXPECT_EQ(e.Name, element) << name;
        }
    // Walks the names as listed in UICompAmer.txt. A piece without a sizes entry would be measured
    // as 0 x 0 without any error, which is why the gap has to be caught here.
    for (const auto& [name, pieces] : ui_components.items)
        for (const TComp& piece : pieces) {
            EXPECT_NE(image_sizes.find(piece.Name), nullptr) << piece.Name;
            EXPECT_TRUE(std::filesystem::exists(data / "skins" / "Amer" / "edit" / (piece.Name + ".txt"))) << piece.Name;
        }
    // The button's and the check box's four looks.
    for (const char* look : {"button", "button click", "button over", "button disable", "check", "check on",
                             "check disable", "check disable on"})
        EXPECT_NE(ui_components.find(look), nullptr) << look;
    OElement window;
    get_template_element("Query", "window", window);
    measure_template_element(window, true);
    // The edges take 20 in all and each middle column or row adds 20, so a window of 3 columns is
    // 20 + 3 * 20 = 80 wide.
    EXPECT_EQ(window.Width, 20 + window.Columns * 20);
    EXPECT_EQ(window.Height, 20 + window.Rows * 20);
    for (const char* frame : {"Corners", "Horizontal", "Vertical", "Texture"})
        EXPECT_TRUE(std::filesystem::exists(data / "skins" / "Amer" / "Dialogs" / (std::string(frame) + ".txt")));
    ui_templates.clear();
    ui_components.clear();
    image_sizes.clear();
}

// The demo skin as the build packs it: the start-up's loader reads the three files from the demo
// paks, and every piece's picture is there with the size sizes.txt gives it, so that measuring
// and drawing agree.
TEST(UiTemplateFiles, TheDemoPaksHoldEveryPieceAtItsListedSize) {
    ASSERT_TRUE(std::filesystem::exists(test::demo_data_folder() / "Data1.vtp")) << "build the demo data first";
    // The program folder is a global setting. It is kept here and put back at the end, or later
    // tests would look for their files in the demo data.
    const std::filesystem::path previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    open_data_paks();
    // Style 1 selects the Amer files, which the picture paths below name outright. It must be set
    // before the tables are loaded.
    interface_style = 1;
    load_ui_skin_tables();
    ASSERT_NE(ui_templates.find("Query"), nullptr);
    ASSERT_NE(ui_templates.find("Mission objectives"), nullptr);
    // Counts the pieces compared, because the loops would pass without a single check if the
    // component table came out empty.
    size_t pieces_seen = 0;
    for (const auto& [name, pieces] : ui_components.items)
        for (size_t i = 0; i < pieces.size(); ++i) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            std::string picture, kind;
            get_comp_item(name, static_cast<int32_t>(i), x, y, picture, kind, w, h);
            SCOPED_TRACE(picture);
            const std::optional<std::string> tga = load_data_file("Interface\\Amer\\edit\\" + picture + ".tga");
            // A TGA header is 18 bytes long, so the size fields read below are certain to be
            // there.
            ASSERT_TRUE(tga && tga->size() > 18);
            // The cast to unsigned comes first: where char is signed, a byte of 0x80 or more would
            // turn negative and spoil the sum.
            const auto byte = [&](size_t at) { return int32_t(static_cast<uint8_t>((*tga)[at])); };
            // TGA stores the width in bytes 12 and 13 and the height in 14 and 15, low byte first:
            // 0x2C, 0x01 is 0x2C + 0x100 = 300.
            EXPECT_EQ(w, byte(12) | byte(13) << 8);
            EXPECT_EQ(h, byte(14) | byte(15) << 8);
            ++pieces_seen;
        }
    EXPECT_GT(pieces_seen, 20u);
    for (const char* frame : {"Corners", "Horizontal", "Vertical", "Texture"})
        EXPECT_TRUE(data_file_exists(std::string("Interface\\Amer\\Dialogs\\") + frame + ".tga")) << frame;
    ui_templates.clear();
    ui_components.clear();
    image_sizes.clear();
    free_data_files();
    platform::set_program_dir(previous);
}

// Measuring and composing, as one table over the skin fixture's frame (10/20/10 pieces).
using Templates = SkinTest;

TEST_F(Templates, MeasuringTable) {
    // These dialogs are added to the fixture's: reading does not empty the table, so "frame" is
    // still there for the rows below.
    read_ui_components(comp_dialog("nokind", 0, 0, {{"flt", 0, 0, "Diagonal"}, {"fmm", 5, 5, "Top"}}) +
                           comp_dialog("empty", 0, 0, {}) +
                           comp_dialog("shifted", 0, 0, {{"flt", -3, 4, ""}, {"fmm", 2, 2, ""}}),
                       "more.txt");
    // The element's input (image, kind, counts and whether slice kinds apply) and the measures
    // expected from it.
    struct Row {
        const char* image;
        const char* kind;
        int32_t columns, rows;
        bool slice_kinds;
        int32_t width, height, middle_width, middle_height, min_x, min_y;
    };
    // A flow is the edges plus the repeated middle: 10 + 3 * 20 + 10 = 80 wide and 10 + 2 * 20 +
    // 10 = 60 high. With slice kinds off, the right piece at 30 is itself stretched to 3 * 20,
    // which gives 90. "shifted" is the box round its pieces: from -3 to 2 + 20 = 22 is 25 wide,
    // from 2 to 22 is 20 high, and its left and top are the minimums.
    const Row rows[] = {
        {"frame", "FrameFlow", 3, 2, true, 80, 60, 20, 20, 0, 0},
        {"frame", "FrameFlow", 1, 1, true, 40, 40, 20, 20, 0, 0},
        {"frame", "FrameFlow", 0, 0, true, 20, 20, 20, 20, 0, 0},  // the right and bottom pieces move back
        // Without the slice kinds every piece counts as the element's kind.
        {"frame", "Middle top", 3, 2, false, 90, 40, 20, 0, 0, 0},
        {"frame", "", 3, 2, false, 40, 40, 0, 0, 0, 0},
        {"shifted", "", 0, 0, true, 25, 20, 0, 0, -3, 2},
        // No piece of an empty or slice kind, and no piece at all: 0 x 0.
        {"nokind", "", 3, 2, true, 0, 0, 0, 0, 0, 0},
        {"empty", "", 3, 2, true, 0, 0, 0, 0, 0, 0},
        {"missing", "", 3, 2, true, 0, 0, 0, 0, 0, 0},
        // Counts far out of range are held at the limits, not wrapped.
        {"frame", "FrameFlow", 2147483647, 2, true, 2147483647, 60, 20, 20, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.image) + " " + r.kind + " " + std::to_string(r.columns));
        OElement e;
        e.ImageName = r.image;
        e.Kind = r.kind;
        e.Columns = r.columns;
        e.Rows = r.rows;
        // A value no row expects, so the rows of 0 x 0 prove that measuring writes the size and
        // does not just leave it.
        e.Width = e.Height = 999;
        measure_template_element(e, r.slice_kinds);
        EXPECT_EQ(e.Width, r.width);
        EXPECT_EQ(e.Height, r.height);
        EXPECT_EQ(e.MiddleWidth, r.middle_width);
        EXPECT_EQ(e.MiddleHeight, r.middle_height);
        EXPECT_EQ(e.MinX, r.min_x);
        EXPECT_EQ(e.MinY, r.min_y);
    }
}

TEST_F(Templates, ComposedFrameIsStretchedAndItsRightBottomMoved) {
    OElement e = element("frame");
    // The numbers below and the size of the holder rest on the fixture's 3 x 2 frame, so a change
    // there stops the test here.
    ASSERT_EQ(e.Columns, 3);
    ASSERT_EQ(e.Rows, 2);
    auto* holder = control(form_, u"Holder", 100, 100, 80, 60);
    // Composing also measures: the element comes back with its width and height filled in.
    compose_template_images("Skin", e, "", true, false, holder, true);
    EXPECT_EQ(e.Width, 80);
    EXPECT_EQ(e.Height, 60);
    // The key is the prefix, the image name and the suffix joined by spaces. With an empty suffix
    // it still ends in a space, which callers must write too.
    const std::vector<TImg>* group = template_groups.find("Skin frame ");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->size(), 9u);
    const TImg& rb = (*group)[8];
    EXPECT_EQ(rb.Kind, "Right bottom");
    // The piece's own place is 30, 30. It moves by one middle size for each column and row after
    // the first: (3 - 1) * 20 = 40 and (2 - 1) * 20 = 20.
    EXPECT_EQ(rb.X, 30 + 40);
    EXPECT_EQ(rb.Y, 30 + 20);
    // The middle is tiled over three columns and two rows; the corners keep their own size.
    EXPECT_TRUE((*group)[4].Image->Tiled);
    EXPECT_EQ((*group)[4].Image->Width, 60);
    EXPECT_EQ((*group)[4].Image->Height, 40);
    EXPECT_FALSE((*group)[0].Image->Tiled);
    EXPECT_EQ((*group)[0].Image->Name, u"Img(flt)");
    EXPECT_EQ((*group)[0].Image->Width, 10);
    EXPECT_EQ((*group)[1].Image->Name, u"") << "stretched pieces are unnamed";
    render();
    // The holder stands at 100, 100 and the right bottom piece covers 70 to 79 by 50 to 59 within
    // it. The next check, at 69, is the last column of the middle bottom piece, so a gap or an
    // overlap at the seam would show.
    EXPECT_EQ(at(100 + 75, 100 + 55), colour_of("frb"));
    EXPECT_EQ(at(100 + 69, 100 + 55), colour_of("fmb"));
    EXPECT_EQ(at(100 + 40, 100 + 30), colour_of("fmm"));
    EXPECT_EQ(at(100 + 75, 100 + 30), colour_of("frm"));
    EXPECT_TRUE(golden("template_frame_3x2", *holder, VNTA_GOLDEN_DIR));

    // With the origin added the pieces sit at the element's place.
    OElement moved = element("frame");
    compose_template_images("Other", moved, "", true, true, holder, true);
    EXPECT_EQ(template_groups.find("Other frame ")->front().X, 3);
    EXPECT_EQ(template_groups.find("Other frame ")->front().Y, 4);
    // Frees the second group, which shares the holder, so that the counts that follow are about
    // the "Skin" group alone.
    free_template_images("Other frame ");

    // Composing again under the key frees the first group's pieces.
    const size_t children = holder->Children.size();
    compose_template_images("Skin", e, "", true, false, holder, true);
    EXPECT_EQ(holder->Children.size(), children);
    EXPECT_EQ(group_count(), 1u);
    // Moving, hiding and freeing by key.
    move_template_group(1, 2, "skin FRAME ");
    EXPECT_EQ(template_groups.find("Skin frame ")->front().Image->Left, 1);
    show_template_group("Skin frame ", false);
    EXPECT_FALSE(template_groups.find("Skin frame ")->back().Image->Visible);
    // An unknown key is accepted and does nothing, so callers needn't check whether the group
    // exists.
    show_template_group("no such key", true);
    free_template_images("Skin frame ");
    // Freeing a group takes its controls out of the parent as well as its entry out of the table.
    EXPECT_TRUE(holder->Children.empty());
    EXPECT_EQ(group_count(), 0u);
}

// With slice kinds off the pieces' own kinds are ignored and the element's kind decides for each
// of them. "Middle top" repeats along the width, so even the corners are tiled.
TEST_F(Templates, WithoutSliceKindsEveryPieceStretches) {
    OElement e = element("frame");
    e.Kind = "Middle top";
    // Measured in a call of its own here, with slice kinds off as in the composing below. The
    // tests that pass true as the last argument of compose_template_images do without this step.
    measure_template_element(e, false);
    auto* holder = control(form_, u"Holder", 0, 0, 200, 100);
    compose_template_images("Skin", e, "x", false, false, holder, false);
    const std::vector<TImg>* group = template_groups.find("Skin frame x");
    ASSERT_NE(group, nullptr);
    for (const TImg& img : *group) {
        EXPECT_TRUE(img.Image->Tiled);
        // The stretched width is the middle width times the columns, 20 * 3 = 60, also for the
        // corners that are 10 wide themselves.
        EXPECT_EQ(img.Image->Width, 3 * 20);
        EXPECT_EQ(img.Kind, "Middle top");
    }
}

TEST_F(Templates, PiecesOfTheScreenWidthAndTheCaption) {
    // "1024..." is looked up, and loaded, as "800..." in lower case at width 800.
    dir_.write("Interface/Amer/edit/800wide.tga", plain_tga(6, 3, 0x123456));
    read_image_sizes("n=800WIDE\nw=6\nh=3\n-\n", "sizes.txt");
    // The component table keeps the name as written. The width prefix is swapped at lookup, so a
    // change of screen_width takes effect without reading the file again.
    read_ui_components(comp_dialog("sized", 0, 0, {{"1024WIDE", 0, 0, ""}}), "c.txt");
    screen_width = 800;
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::string picture, kind;
    get_comp_item("sized", 0, x, y, picture, kind, w, h);
    EXPECT_EQ(picture, "800wide");
    EXPECT_EQ(w, 6);
    OElement e;
    e.ImageName = "sized";
    e.ColorEntry = "Button text";
    e.Caption = u"Hi";
    auto* holder = control(form_, u"Holder", 0, 0, 100, 100);
    compose_template_images("P", e, "", true, false, holder, true);
    const std::vector<TImg>& group = *template_groups.find("P sized ");
    // One entry for the picture and one for the caption, which comes last and has Text set.
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].Image->Width, 6);
    EXPECT_EQ(group[0].Image->Height, 3);
    EXPECT_EQ(group[0].Image->Name, u"Img(800wide)");
    // The caption sits at the element's middle, centred on it.
    ASSERT_NE(group[1].Text, nullptr);
    // Half of the 6 x 3 element in whole numbers: 6 / 2 = 3 and 3 / 2 = 1.
    EXPECT_EQ(group[1].Text->Left, 3);
    EXPECT_EQ(group[1].Text->Top, 1);
    EXPECT_EQ(group[1].Text->Text, u"Hi");
    EXPECT_TRUE(group[1].Text->Centered);
    screen_width = 640;
    // The same component entry now leads to another picture name, for which neither a sizes entry
    // nor a file was written.
    get_comp_item("sized", 0, x, y, picture, kind, w, h);
    EXPECT_EQ(picture, "640wide");
    EXPECT_EQ(w, 0) << "no picture of that width";
    // A missing picture file gives a 0 x 0 piece.
    compose_template_images("P", e, "", true, false, holder, true);
    EXPECT_EQ(template_groups.find("P sized ")->front().Image->Width, 0);
}

// The group points to controls that their parent may destroy first. Each control's end must clear
// its pointer in the group, or freeing the group later would destroy it a second time.
TEST_F(Templates, PiecesFreedWithTheirParentLeaveTheGroup) {
    OElement e = element("frame");
    auto* holder = control(form_, u"Holder", 0, 0, 80, 60);
    compose_template_images("Skin", e, "", true, false, holder, true);
    while (!holder->Children.empty()) holder->Children.back()->Destroy();
    // The group itself stays in the table with its nine entries emptied, so code that walks a
    // group must expect a null Image.
    for (const TImg& img : *template_groups.find("Skin frame ")) EXPECT_EQ(img.Image, nullptr);
    free_template_images("Skin frame ");  // nothing left to free twice
    EXPECT_EQ(group_count(), 0u);
}

// Goes through the loaders, which choose the files by the interface style, where the other tests
// of this fixture hand text to the readers.
TEST_F(Templates, LoadingThroughTheDataLayer) {
    dir_.write("Interface/UIDlgAmer.txt", "[TEMPLATE A]\n[Frame f]\n0 0\n\"frame\"\n\n[end TEMPLATE]\n");
    dir_.write("Interface/UICompAmer.txt", comp_dialog("frame", 0, 0, {{"flt", 0, 0, "Left top"}}));
    dir_.write("Interface/Amer/edit/sizes.txt", "n=flt\nw=10\nh=10\n-\n");
    // Of the alien side's files this is the only one written, which the last check of this test
    // relies on.
    dir_.write("Interface/UIDlgAlien.txt", "[TEMPLATE Alien]\n[end TEMPLATE]\n");
    load_ui_skin_tables();
    EXPECT_NE(ui_templates.find("a"), nullptr);
    EXPECT_EQ(ui_templates.find("Skin"), nullptr) << "the tables are emptied first";
    EXPECT_EQ(ui_components.items.size(), 1u);
    EXPECT_EQ(image_sizes.items.size(), 1u);
    // Style 0 reads the alien side's files and forgets the remembered skin style.
    remembered_skin_style = 3;
    interface_style = 0;
    load_ui_templates();
    EXPECT_NE(ui_templates.find("Alien"), nullptr);
    EXPECT_EQ(remembered_skin_style, 0);
    // There is no UICompAlien.txt. A skin file that isn't there raises an error and is not taken
    // for an empty table.
    EXPECT_THROW(load_ui_components(), EInOutError);
    // Both are globals, set back so that the next test doesn't start with the alien side.
    interface_style = 1;
    remembered_skin_style = -1;
}

// The four surfaces are, by index, corners, horizontal, vertical and texture. Styles 1 to 9 put
// their side's folder before the file name. Style 0, unlike in the side names, and a style beyond
// 9 use no folder.
TEST_F(Templates, DialogFrameSurfacesFollowTheStyle) {
    const std::pair<int32_t, std::string> rows[] = {{1, "Amer\\"}, {5, "Rus\\"}, {9, "Arab\\"}, {0, ""}, {12, ""}};
    for (const auto& [style, folder] : rows) {
        load_dialog_frame_images(style);
        EXPECT_EQ(dialog_frame_image(0)->name, "DFrameCorners");
        EXPECT_EQ(dialog_frame_image(3)->name, "DFrameTexture");
        EXPECT_EQ(dialog_frame_image(0)->colour_key, 0x0000FF);
        EXPECT_EQ(dialog_frame_image(1)->image_file, folder + "Dialogs\\Horizontal.tga") << style;
        EXPECT_EQ(dialog_frame_image(2)->image_file, folder + "Dialogs\\Vertical.tga") << style;
    }
    // A later load points the same surfaces at other files, so a pointer taken earlier stays valid
    // over a change of style.
    TSurf* first = dialog_frame_image(0);
    load_dialog_frame_images(2);
    EXPECT_EQ(dialog_frame_image(0), first) << "made once";
    free_dialog_frame_images();
    // Once freed, the lookup gives null until the images are loaded again.
    EXPECT_EQ(dialog_frame_image(0), nullptr);
}

}  // namespace
}  // namespace vnta::test
