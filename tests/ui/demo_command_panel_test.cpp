// The command panel of the demo data as a player meets it: for every unit of the demo missions
// (each taken as the player's own) the icons are computed as the in-game screen computes them,
// and on the unit's page and on every page its group icons open, in the panel of the 1024 and of
// the 800 layout: every icon shown lies inside the panel, no two shown icons share a place, and
// each shown icon with a hint has a hot key (the hint's marked letter) no other icon of the page
// has, so every command can be given with the mouse and with the keyboard.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "game/headless_run.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "screen/command_icon_rules.hpp"
#include "screen/command_icons.hpp"
#include "screen/command_panel.hpp"
#include "support/demo_data.hpp"
#include "ui/skinned_lists.hpp"
#include "ui/skinned_text.hpp"
#include "ui/ui_templates.hpp"
#include "widget_fixture.hpp"
#include "world/game_globals.hpp"
#include "world/selection_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

class DemoCommandPanel : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        previous_dir_ = platform::program_dir();
        const fs::path data = test::demo_data_folder();
        ASSERT_TRUE(fs::exists(data / "Data1.vtp")) << "no demo data at " << data;
        platform::set_program_dir(data);
        open_data_paks();
        load_texts_bin();  // the icons' hints, which hold their hot keys
        load_ui_layout();
        load_ui_skin_tables();  // the factory boxes' and the speed bar's templates
        saved_table_ = icon_table;
        load_icon_layout();
        saved_style_ = interface_style;
    }
    void TearDown() override {
        icon_table = saved_table_;
        interface_style = saved_style_;
        command_panel_display_width = nullptr;
        layout_table.clear();
        template_groups.clear();
        free_data_files();
        platform::set_program_dir(previous_dir_);
        WidgetTest::TearDown();
    }
    // The command panel of an interface style as the in-game screen makes it: laid out, with its
    // buttons and factory boxes, the two selection buttons and the speed bar.
    struct tpanel {
        const char* layout = "";
        TCommPanel* panel = nullptr;
        std::vector<TDXControl*> others;  // the selection buttons and the speed bar
    };
    tpanel panel_of_style(const char* layout, int32_t style, int32_t width) {
        interface_style = style;
        static int32_t display_width = 0;
        display_width = width;
        command_panel_display_width = [] { return display_width; };
        tpanel p{layout, TDXControl::Create<TCommPanel>(form_, 0, 0, 0, 0, u"CommPanel"), {}};
        p.panel->BindLayout(u"CommPanel");
        p.panel->ApplyLayout();
        p.panel->BuildButtons();
        for (const char16_t* name : {u"SelectionUndo", u"SelectionRedo", u"Speed"}) {
            TDXControl* c = name[0] == u'S' && name[1] == u'p'
                                ? static_cast<TDXControl*>(TDXControl::Create<TDXImageScrollBar>(p.panel, 0, 0, 0, 0, u"Speed:scroll|1"))
                                : TDXControl::Create<TDXGenericButton>(p.panel, 0, 0, 0, 0, name);
            c->BindLayout(name);
            c->ApplyLayout();
            p.others.push_back(c);
        }
        return p;
    }

    fs::path previous_dir_;
    std::array<ticondef, icon_count> saved_table_;
    int32_t saved_style_ = 0;
};

std::string name_of(const TCommButton& b) { return std::string(icon_table[static_cast<size_t>(b.Row)].name); }

TEST_F(DemoCommandPanel, EveryShownIconLiesInThePanelHasItsPlaceAndAHotKey) {
    const std::vector<tpanel> panels = {panel_of_style("1024", 1, 1024), panel_of_style("800", 4, 800)};
    for (const tpanel& p : panels) ASSERT_GT(p.panel->Width, 0) << p.layout;
    std::set<std::string> faults;
    std::set<std::string> pages_seen;
    auto check_unit = [&](pjednotka u, const std::string& mission) {
        const uint8_t saved_side = your_side;
        your_side = u->side;  // each unit as the player's own
        info_unit = u;
        main_selected_unit = u;
        update_command_icons();
        const std::string who = mission + " " + std::string(u->ident) + " (kind " + std::to_string(u->kind) + ")";
        std::vector<uint8_t> pages{command_category};
        std::set<uint8_t> done;
        while (!pages.empty()) {
            const uint8_t page = pages.back();
            pages.pop_back();
            if (!done.insert(page).second) continue;
            pages_seen.insert(std::to_string(page));
            for (const tpanel& p : panels) {
                p.panel->ShowPage(page);
                // As the frame hook shows them: the selection buttons and the speed bar, except
                // on the factories' and the fortifications' pages.
                const bool selection = page != 14 && page != 15 && page != 29 && page != 30 && page != 31;
                std::vector<const TDXControl*> beside;
                for (TDXControl* c : p.others)
                    if (selection) beside.push_back(c);
                for (const TDXImageComboBox* box : p.panel->FactoryBoxes)
                    if (box && box->Visible) beside.push_back(box);
                for (const TDXControl* c : beside)
                    if (c->Left < 0 || c->Top < 0 || c->Right() > p.panel->Width || c->Bottom() > p.panel->Height)
                        faults.insert(who + ", page " + std::to_string(page) + ", " + p.layout + ": " +
                                      platform::utf16_to_utf8(c->Name) + " lies outside the panel");
                std::vector<const TCommButton*> shown;
                for (const TCommButton* b : p.panel->Buttons)
                    if (b && b->Visible) shown.push_back(b);
                std::map<char16_t, std::string> keys;
                for (const TCommButton* b : shown) {
                    const std::string where = who + ", page " + std::to_string(page) + ", " + p.layout + ": " + name_of(*b);
                    if (b->Left < 0 || b->Top < 0 || b->Right() > p.panel->Width || b->Bottom() > p.panel->Height)
                        faults.insert(where + " lies outside the panel at " + std::to_string(b->Left) + "," +
                                      std::to_string(b->Top));
                    const bool has_hint = icon_table[static_cast<size_t>(b->Row)].hint > 0;  // the key is in it
                    if (!has_hint) {
                    } else if (b->HotKey == u'#' || b->HotKey == 0) {
                        faults.insert(where + " has no hot key");
                    } else if (auto [it, fresh] = keys.emplace(b->HotKey, name_of(*b)); !fresh) {
                        faults.insert(where + " has the hot key of " + it->second);
                    }
                    for (const TDXControl* c : beside)
                        if (b->Left < c->Right() && c->Left < b->Right() && b->Top < c->Bottom() && c->Top < b->Bottom())
                            faults.insert(where + " lies under " + platform::utf16_to_utf8(c->Name));
                    const ticondef& r = icon_table[static_cast<size_t>(b->Row)];
                    for (const TCommButton* c : shown) {
                        if (c == b) continue;
                        const ticondef& s = icon_table[static_cast<size_t>(c->Row)];
                        if (r.left < s.left + s.width && s.left < r.left + r.width && r.top < s.top + s.height &&
                            s.top < r.top + r.height && b->Row < c->Row)
                            faults.insert(where + " shares its place with " + name_of(*c));
                    }
                    if (r.group != 0) pages.push_back(static_cast<uint8_t>(r.group));
                }
            }
        }
        info_unit = nullptr;
        main_selected_unit = nullptr;
        your_side = saved_side;
    };
    struct tmission {
        const char* scenario;
        std::vector<int32_t> ticks;
    };
    // Skirmish later too: the computer's base has grown (a workshop, laboratories, more plants).
    for (const tmission& m : {tmission{"demo1", {40}}, tmission{"battle", {40}}, tmission{"skirmish_demo", {40, 6000}}}) {
        const theadlessscenario* scenario = find_headless_scenario(m.scenario);
        ASSERT_TRUE(scenario) << m.scenario;
        theadlessoptions options;
        options.ticks = m.ticks.back();
        run_headless(*scenario, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
            if (std::find(m.ticks.begin(), m.ticks.end(), tick) == m.ticks.end()) return;
            for (int32_t id = 1; id <= jednotky_max_id; ++id)
                if (pjednotka u = Jednotky[static_cast<size_t>(id)]; u && u->placed) check_unit(u, m.scenario);
        });
    }
    EXPECT_GE(pages_seen.size(), 8u) << "the people's, the vehicles' and the buildings' pages";
    std::string list;
    for (const std::string& f : faults) list += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list;
    for (const tpanel& p : panels) destroy_control_tree(p.panel);
}

// The speed bar of the demo skin: skinned from the template "Speed", 120 pixels long, and its
// arrows move the speed (the bar's change reaches the game speed through its handler).
TEST_F(DemoCommandPanel, TheSpeedBarIsSkinnedAndItsArrowsMoveIt) {
    for (const auto& [layout, style, width] : {std::tuple{"1024", 1, 1024}, std::tuple{"800", 4, 800}}) {
        SCOPED_TRACE(layout);
        const tpanel p = panel_of_style(layout, style, width);
        p.panel->SetBounds(0, 0, p.panel->Width, p.panel->Height);  // on the test's smaller screen
        auto* bar = static_cast<TDXImageScrollBar*>(p.others[2]);
        bar->Min = 1;
        bar->Max = 7;
        bar->SetPosition(4);
        int32_t changed_to = 0;
        bar->OnChange = [&](TDXControl*) { changed_to = bar->Position; };
        EXPECT_TRUE(bar->Horizontal);
        EXPECT_EQ(bar->Width, 120);
        EXPECT_GT(bar->Height, 0);
        EXPECT_FALSE(bar->UpButton.ImageName.empty()) << "not skinned";
        render();
        const int32_t y = bar->ScreenTop() + bar->Height / 2;
        click(bar->ScreenLeft() + bar->Width - 4, y);  // the right arrow
        FrameUpdate();
        EXPECT_EQ(bar->Position, 5);
        EXPECT_EQ(changed_to, 5);
        click(bar->ScreenLeft() + 4, y);  // the left arrow
        FrameUpdate();
        EXPECT_EQ(bar->Position, 4);
        destroy_control_tree(p.panel);
    }
}

}  // namespace
}  // namespace vnta
