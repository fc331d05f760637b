/*
 * Saves the back surface as a numbered picture file, in one of two ways. The BMP path pastes the
 * surface's layer into a bitmap and encodes that. The TGA path loads a template file, overwrites
 * its pixel rows with the screen, scaled if the sizes differ, and writes the result under a new
 * name. Both hold the surface lock only while pixels are read, pick the number after the highest
 * one in the target folder, and return an empty optional when a step reports failure or raises
 * Exception.
 */
#include "gfx/screenshots.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/downscale.hpp"
#include "gfx/layer.hpp"
#include "gfx/pixel_window.hpp"
#include "gfx/surface.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"

namespace vnta {

namespace {

// pitch counts bytes, so the step is made on a byte pointer; rows may be padded beyond width * 2.
const uint16_t* screen_row(const uint16_t* first, int32_t pitch, int32_t y) {
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(first) + int64_t(pitch) * y);
}

// Low byte first, whatever the byte order of the machine: 0x7C1F is stored as 1F 7C.
void put_u16(std::string& file, size_t at, uint16_t v) {
    file[at] = static_cast<char>(v & 0xFF);
    file[at + 1] = static_cast<char>(v >> 8);
}

// Locks the back surface for reading and unlocks it again when done (unless it was locked before).
class back_surface_lock {
public:
    explicit back_surface_lock(bool with_layer) {
        if (!back_surface) return;
        // Non-null pixels mean that someone else already holds the lock. This has to be read
        // before locking, which would hide the difference, and it keeps the destructor from ending
        // the outer lock.
        was_locked_ = back_surface->pixels != nullptr;
        locked_ = with_layer ? back_surface->LockLayer() : back_surface->Lock();
    }
    ~back_surface_lock() {
        if (locked_ && !was_locked_) back_surface->Unlock();
    }
    back_surface_lock(const back_surface_lock&) = delete;
    back_surface_lock& operator=(const back_surface_lock&) = delete;
    bool locked() const { return locked_; }

private:
    bool locked_ = false;
    bool was_locked_ = false;
};

}  // namespace

int32_t screenshot_name_number(std::string_view name, std::string_view extension) {
    const size_t prefix = screenshot_prefix.size();
    const size_t suffix = extension.size() + 1;
    // Without this test the subtraction in the substr call below could wrap for a short name.
    if (name.size() < prefix + suffix) return -1;
    if (!platform::wildcard_match(std::string(screenshot_prefix) + "*." + std::string(extension), name)) return -1;
    const std::string_view digits = name.substr(prefix, name.size() - prefix - suffix);
    // Nine digits reach at most 999999999, which fits int32_t, so the loop below cannot overflow.
    if (digits.empty() || digits.size() > 9) return -1;
    int32_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Gaps are not filled: with numbers 1 and 7 present the result is 8. Names that do not fit give
// -1, which never beats the starting 0, so a folder without screenshots gives 1.
int32_t next_screenshot_number(const std::filesystem::path& folder, std::string_view extension) {
    int32_t largest = 0;
    for (const platform::DirEntry& entry : platform::list_folder(folder))
        largest = std::max(largest, screenshot_name_number(entry.name, extension));
    return largest + 1;
}

std::string screenshot_file_name(int32_t number, std::string_view extension) {
    char digits[16];
    // Three digits is a minimum, not a limit: 7 becomes 007 and 1234 stays 1234.
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string(screenshot_prefix) + digits + "." + std::string(extension);
}

std::string_view screenshot_template_name(bool preview, int32_t screen_width) {
    if (preview) return "Interface\\SaveTemplate.tga";
    if (screen_width == 640) return "Interface\\SaveTemplate640.tga";
    if (screen_width == 800) return "Interface\\SaveTemplate800.tga";
    return "Interface\\SaveTemplate1024.tga";
}

bool check_screenshot_template(std::string_view file, ttga_info& info) {
    // read_tga_info checks the ID, the colour map and that the rows lie in the file.
    if (!read_tga_info(file, info)) return false;
    // Type 2 is uncompressed true colour in the TGA format. The rows are overwritten in place,
    // which needs a fixed two bytes per pixel. file[2] is read only after read_tga_info has
    // accepted the file.
    return static_cast<uint8_t>(file[2]) == 2 && info.depth == 16;
}

// The template's header fixes the size of the result and stays unchanged; only pixel bytes are
// replaced. Each return of false comes before the first write, so the file is then still the plain
// template.
bool write_screenshot_rows(std::string& file, const uint16_t* screen, int32_t width, int32_t height, int32_t pitch,
                           bool is_565) {
    ttga_info info;
    if (!check_screenshot_template(file, info)) return false;
    // The pitch test also turns away negative pitches, since width is at least 1 here.
    if (!screen || width < 1 || height < 1 || pitch < width * 2) return false;
    const int32_t w = info.width, h = info.height;
    // The file's rows run bottom-up: with h = 480, screen row 0 goes to file row 479 and screen
    // row 479 to the start of the pixel data.
    auto target_row = [&](int32_t r) { return info.data_offset + size_t(h - 1 - r) * size_t(w) * 2; };
    // Equal sizes need no scaling, so the pixels are copied directly and at most repacked from
    // 5-6-5 to 5-5-5.
    if (width == w && height == h) {
        for (int32_t r = 0; r < h; ++r) {
            const uint16_t* row = screen_row(screen, pitch, r);
            const size_t at = target_row(r);
            for (int32_t i = 0; i < w; ++i) put_u16(file, at + size_t(i) * 2, is_565 ? pixel_565_to_555(row[i]) : row[i]);
        }
        return true;
    }
    // The scaler works on 32-bit pixels, so the screen is widened first, reduced to the template's
    // size and then packed back to 5-5-5.
    std::vector<uint32_t> wide(size_t(width) * size_t(height));
    for (int32_t r = 0; r < height; ++r) {
        uint32_t* out = wide.data() + size_t(r) * size_t(width);
        if (is_565)
            rgb565_to_rgb32(screen_row(screen, pitch, r), out, size_t(width));
        else
            rgb555_to_rgb32(screen_row(screen, pitch, r), out, size_t(width));
    }
    std::vector<uint32_t> reduced(size_t(w) * size_t(h));
    if (!downscale_image32(reinterpret_cast<uint8_t*>(reduced.data()), w, h, w * 4,
                           reinterpret_cast<const uint8_t*>(wide.data()), width, height, width * 4))
        return false;
    std::vector<uint16_t> row(static_cast<size_t>(w));
    for (int32_t r = 0; r < h; ++r) {
        convert_row_32_to_555(reduced.data() + size_t(r) * size_t(w), row.data(), size_t(w));
        const size_t at = target_row(r);
        for (int32_t i = 0; i < w; ++i) put_u16(file, at + size_t(i) * 2, row[size_t(i)]);
    }
    return true;
}

std::optional<std::filesystem::path> save_screenshot_bmp() {
    try {
        // Declared outside the locked block because it is encoded after the surface has been
        // unlocked.
        Bitmap bitmap;
        {
            back_surface_lock lock(true);
            if (!lock.locked()) return std::nullopt;
            // The size must be set before the window is made, since the window stores the
            // addresses of the bitmap's scan lines.
            bitmap.resize(back_surface->width, back_surface->height, 16);
            std::unique_ptr<twindow> window = bitmap_to_window(bitmap);
            paste_layer2win(&back_surface->layer, window.get());
        }
        // The folder is made before it is listed for the next number and written to.
        pak_force_directories(screenshot_folder);
        const std::filesystem::path folder = platform::program_path(screenshot_folder);
        const std::filesystem::path file = folder / screenshot_file_name(next_screenshot_number(folder, "bmp"), "bmp");
        platform::write_file_atomic(file, encode_bitmap16_file(bitmap, display_565));
        return file;
    } catch (const Exception&) {
        return std::nullopt;  // no screenshot
    }
}

std::optional<std::filesystem::path> save_screenshot_tga(bool preview) {
    // Needed ahead of the lock's own test, because the surface width already picks the template.
    if (!back_surface) return std::nullopt;
    try {
        std::optional<std::string> file = load_data_file(screenshot_template_name(preview, back_surface->width));
        if (!file) return std::nullopt;
        {
            back_surface_lock lock(false);
            if (!lock.locked()) return std::nullopt;
            // The early return still unlocks the surface, through the destructor of lock.
            if (!write_screenshot_rows(*file, back_surface->pixels, back_surface->width, back_surface->height,
                                       back_surface->pitch, display_565))
                return std::nullopt;
        }
        // Unlike the BMP files, these go straight into the program folder, and their numbers are
        // counted there among tga names only.
        const std::filesystem::path& folder = platform::program_dir();
        const std::filesystem::path path = folder / screenshot_file_name(next_screenshot_number(folder, "tga"), "tga");
        platform::write_file_atomic(path, *file);
        return path;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

}  // namespace vnta
