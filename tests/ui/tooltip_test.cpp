// Tooltips on the memory window (placement, size, wrapping, the timed one and its hiding), the
// loading-progress picture and the toolkit start-up.
#include "ui/tooltip.hpp"

#include <gtest/gtest.h>

#include "support/fake_clock.hpp"
#include "support/tga_fixtures.hpp"
#include "ui/modal_loop.hpp"
#include "widget_fixture.hpp"

namespace vnta::test {
namespace {

class Tooltips : public WidgetTest {};

TEST_F(Tooltips, PlacedAboveOrBelowAndSizedToTheText) {
    TDXFont* font = widget_font();
    auto* inner = form(u"Dialog", 100, 0, 400, 300);
    inner->Show();
    auto* top = control(inner, u"Top", 20, 0, 50, 20);
    auto* low = control(inner, u"Low", 20, 200, 50, 20);
    auto* right = control(inner, u"Right", 380, 200, 20, 20);

    const struct {
        TDXControl* control;
        const char16_t* text;
        int32_t left, top;  // in the form
    } cases[] = {
        {top, u"Hint", 20, 20},  // no room above: below the control
        {low, u"Hint", 20, 200 - 14},
        // Past the form's right edge: ends at the control's right edge instead.
        {right, u"Hint", 400 - (font->TextWidth(u"Hint") + 4), 200 - 14},
    };
    for (const auto& c : cases) {
        TDXHint* hint = show_tooltip(c.control, c.text);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(current_tooltip, hint);
        EXPECT_EQ(hint->Parent, inner);
        EXPECT_EQ(hint->Name, u"FloatingHint of " + c.control->Name);
        EXPECT_EQ(hint->Width, font->TextWidth(c.text) + 4) << "one line: the text's width + 4";
        EXPECT_EQ(hint->Height, 10 + 4);
        EXPECT_EQ(hint->Left, c.left) << c.left;
        EXPECT_EQ(hint->Top, c.top) << c.top;
        EXPECT_EQ(hint->BackColor, 0xFFFFDFu);
        EXPECT_EQ(hint->TextColor, 0xA6000Eu);
        EXPECT_EQ(hint->BorderColor, 0u);
        EXPECT_TRUE(hint->FreeOnHide);
        EXPECT_FALSE(hint->Floating);
    }
    EXPECT_EQ(inner->Children.size(), 6u) << "an earlier tooltip stays";

    // Wider than a third of the screen (213 pixels): wrapped into lines no wider than that.
    const std::u16string long_text = u"a tooltip text that is much wider than one third of the screen";
    ASSERT_GT(font->TextWidth(long_text), 640 / 3);
    TDXHint* wrapped = show_tooltip(low, long_text);
    EXPECT_LE(wrapped->Width, 640 / 3 + 4);
    EXPECT_GT(wrapped->Height, 2 * 10);
    EXPECT_EQ((wrapped->Height - 4) % 10, 0);
    render();
    EXPECT_TRUE(golden("tooltip_wrapped", *wrapped, VNTA_GOLDEN_DIR));

    // On the in-game screen a tooltip floats.
    auto* game = form(u"GameScreen", 0, 0, 640, 480);
    game->Show();
    auto* button = control(game, u"Button", 300, 300, 40, 20);
    EXPECT_TRUE(show_tooltip(button, u"x")->Floating);
}

TEST_F(Tooltips, TimedTooltipShowsAfter700MsAndGoesWithThePointer) {
    FakeClock clock;
    auto* owner = control(form_, u"Owner", 200, 200, 60, 20);
    move_to(210, 210);
    pump();
    TDXControl* hovered = hot_control;
    TDXHint* hint = show_timed_tooltip(owner, u"Later");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Delay, 20);
    EXPECT_EQ(hint->ShowTick, platform::tick_count());
    const int32_t x = hint->ScreenLeft(), y = hint->ScreenTop();

    clock.advance_ms(700);
    render();
    EXPECT_EQ(count(0xFFFFDF, x, y, hint->Width, hint->Height), 0) << "not before 700 ms";
    clock.advance_ms(1);
    render();
    EXPECT_GT(count(0xFFFFDF, x, y, hint->Width, hint->Height), 0);
    EXPECT_EQ(count(0x000000, x, y, hint->Width, 1), hint->Width) << "the border";

    // The owner is the hot control: the tooltip stays; once it is not, the tooltip hides and
    // the frame update frees it.
    hot_control = owner;
    hint->FrameTick();
    EXPECT_TRUE(hint->Visible);
    hot_control = hovered == owner ? nullptr : hovered;
    hint->FrameTick();
    EXPECT_FALSE(hint->Visible);
    FrameUpdate();
    EXPECT_EQ(current_tooltip, nullptr) << "freed, and no longer current";

    // hide_tooltip hides the current one at once.
    TDXHint* again = show_tooltip(owner, u"Now");
    hide_tooltip();
    EXPECT_FALSE(again->Visible);
    EXPECT_EQ(current_tooltip, nullptr);
    hide_tooltip();  // none: nothing happens
}

TEST_F(Tooltips, LoadProgressAndToolkitStart) {
    std::vector<uint32_t> pixels(20 * 6, 0xFF00FF00u);
    dir_.write("interface/LoadingProgress.tga", tga_true_colour(20, 6, pixels, 24));
    auto* progress = control<TDXLoadProgress>(form_, u"Progress", 300, 400, 100, 20);
    EXPECT_EQ(progress->Surface->name, "LoadProgressSurf");
    EXPECT_EQ(progress->Surface->image_file, "LoadingProgress.tga");
    EXPECT_EQ(progress->Surfaces, std::vector<TSurf*>{progress->Surface.get()}) << "registered with the control";
    render();
    EXPECT_EQ(count_in(0x00FF00, *progress), 20 * 6);

    ASSERT_NE(toolkit_surface_cache, nullptr);
    TSurfCache* cache = toolkit_surface_cache.get();
    init_toolkit();
    EXPECT_EQ(toolkit_surface_cache.get(), cache) << "made once";
    interface_style_changed();
}

}  // namespace
}  // namespace vnta::test
