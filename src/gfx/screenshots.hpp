#pragma once
// Pictures of the screen, taken from the display's back surface (back_surface, surface.hpp):
// the player's bitmap and TGA screenshots, and the small TGA picture of a saved game.
//
// Files: "Screenshots\ScreenShot<n>.bmp" below the program folder (the folder is made with its
// parents) and "ScreenShot<n>.tga" in the program folder itself. <n> is at least three digits
// with leading zeros; it is one more than the largest number among the names
// "ScreenShot*.<extension>" already there (all digits after "ScreenShot" are read; a name whose
// middle is not a number of at most nine digits counts as -1), 1 when there is none. Files are
// written whole through a temporary file, so a failed write leaves no file and gives no name.
//
// Bitmaps are 16 bits with bit-field masks: 0xF800, 0x07E0, 0x001F on a 5-6-5 display and
// 0x7C00, 0x03E0, 0x001F on a 5-5-5 one (the pixels as the screen holds them), rows bottom-up.
//
// TGA screenshots are written into a copy of a template from the data layer:
// "Interface\SaveTemplate.tga" for the preview of a saved game, else "Interface\SaveTemplate640.tga",
// "...800.tga", or "...1024.tga" for 1024 and every other width of the screen. The template comes
// from mods, so it must be an uncompressed true-colour TGA of 16 bits without image ID or colour
// map whose pixel rows lie in the file; otherwise there is no screenshot. Its pixel rows are
// replaced (bottom row first, 5-5-5), its header and whatever follows the pixels kept: a screen of
// the template's size row for row, any other size reduced (or widened) to it through 32 bits.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/bitmap.hpp"
#include "gfx/bmp_writer.hpp"  // encode_bitmap16_file, the form of the bitmap screenshots
#include "gfx/image_files.hpp"

namespace vnta {

inline constexpr std::string_view screenshot_prefix = "ScreenShot";
inline constexpr std::string_view screenshot_folder = "Screenshots";

// The number of a name "ScreenShot<digits>.<extension>" (any letter case); -1 when its middle is
// not a number of one to nine digits, or the name is of another form.
int32_t screenshot_name_number(std::string_view name, std::string_view extension);
// One more than the largest number in the folder's names of that extension; 1 when there is none
// (or no folder).
int32_t next_screenshot_number(const std::filesystem::path& folder, std::string_view extension);
// "ScreenShot" + the number with at least three digits + "." + extension.
std::string screenshot_file_name(int32_t number, std::string_view extension);

// The template the TGA screenshot uses.
std::string_view screenshot_template_name(bool preview, int32_t screen_width);
// True when the template may take a screenshot (see the header comment); info describes it.
bool check_screenshot_template(std::string_view file, ttga_info& info);
// Writes the screen (width x height pixels in the format is_565 says, rows pitch bytes apart)
// into the pixel rows of the template held in `file`. False, and the file unchanged, for a
// refused template or an empty screen.
bool write_screenshot_rows(std::string& file, const uint16_t* screen, int32_t width, int32_t height, int32_t pitch,
                           bool is_565);

// The screenshots of the back surface; the path of the file written, nothing when none was
// (no back surface, no lock, no or a refused template, a folder or file that cannot be written).
std::optional<std::filesystem::path> save_screenshot_bmp();
std::optional<std::filesystem::path> save_screenshot_tga(bool preview);

}  // namespace vnta
