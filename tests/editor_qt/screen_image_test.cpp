// The screen-format bitmap as the editor's Qt forms show it: in place, in both 16-bit forms.
#include <gtest/gtest.h>

#include <QImage>

#include "editor/screen_image.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/pixel_window.hpp"

namespace vnta::editor {
namespace {

TEST(ScreenImage, ShowsTheBitmapInPlaceInBothForms) {
    const bool saved = display_565;
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        auto bitmap = create_screen_bitmap(7, 3);  // an odd width: rows padded to 4 bytes
        auto window = bitmap_to_window(*bitmap);
        window->rows[2][6] = rgb_to_color16(255, 128, 0);
        window->rows[0][0] = rgb_to_color16(0, 0, 255);
        const QImage image = screen_bitmap_image(*bitmap);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), is_565 ? QImage::Format_RGB16 : QImage::Format_RGB555);
        EXPECT_EQ(image.constBits(), bitmap->scan_line(0)) << "no copy";
        EXPECT_EQ(image.size(), QSize(7, 3));
        const QColor orange = image.pixelColor(6, 2), blue = image.pixelColor(0, 0);
        EXPECT_GE(orange.red(), 248);
        EXPECT_NEAR(orange.green(), 128, 8);
        EXPECT_LE(orange.blue(), 8);
        EXPECT_GE(blue.blue(), 248);
        // Drawn after the image was made: seen through it.
        window->rows[1][3] = rgb_to_color16(255, 255, 255);
        EXPECT_EQ(image.pixelColor(3, 1), QColor(255, 255, 255));
    }
    display_565 = saved;
    Bitmap bottom_up(4, 4, 16);
    EXPECT_TRUE(screen_bitmap_image(bottom_up).isNull()) << "only the top-down screen form";
}

}  // namespace
}  // namespace vnta::editor
