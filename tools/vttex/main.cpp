// vttex: builds the editor's texture files of the demo data from their text sources.
//
//   vttex SOURCE_FOLDER OUTPUT_FOLDER
//
// Reads SOURCE_FOLDER/textures.txt (named textures: palette entries and rows of hexadecimal
// palette indices) and SOURCE_FOLDER/masks.txt (the rule of the slope masks), and writes
// OUTPUT_FOLDER/textures/textures.gmg and OUTPUT_FOLDER/textures/dummy.dat in the forms the
// editor's texture bank reads (editor/core/texture_bank.hpp): the texture file with its count,
// each texture's size, 1024-byte palette, name and texels; the mask file with two bytes (the mask
// count) and then the base mask and the masks of levels 1 to 6, directions 0 to 5 each. The
// output is the same on every run; errors end with one line and exit code 2.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/tool_main.hpp"

namespace {

using vnta::Exception;
namespace fs = std::filesystem;

constexpr const char* usage_text =
    "usage: vttex SOURCE_FOLDER OUTPUT_FOLDER\n"
    "       vttex --help | --version\n";

constexpr size_t name_bytes = 64;

struct Texture {
    std::string name;
    std::array<std::array<uint8_t, 3>, 256> palette{};
    std::vector<std::string> rows;
};

[[noreturn]] void fail(const fs::path& file, int line, const std::string& what) {
    throw Exception(file.filename().string() + " line " + std::to_string(line) + ": " + what);
}

std::string read_text(const fs::path& file) {
    const auto text = vnta::platform::read_file(file);
    if (!text) throw Exception("cannot read " + file.string());
    return *text;
}

bool skipped(const std::string& line) { return line.empty() || line[0] == '#'; }

int32_t number(const fs::path& file, int line, const std::string& word, int32_t low, int32_t high) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < low || v > high)
        fail(file, line, "\"" + word + "\" is no number from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int32_t>(v);
}

std::vector<Texture> read_textures(const fs::path& file) {
    std::vector<Texture> textures;
    std::istringstream in(read_text(file));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (skipped(line)) continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "texture") {
            Texture t;
            words >> t.name;
            if (t.name.empty() || t.name.size() >= name_bytes) fail(file, n, "a texture needs a name of 1 to 63 characters");
            textures.push_back(std::move(t));
            continue;
        }
        if (textures.empty()) fail(file, n, "no texture begun");
        Texture& t = textures.back();
        if (key == "colour") {
            std::string i, r, g, b;
            words >> i >> r >> g >> b;
            t.palette[size_t(number(file, n, i, 0, 255))] = {uint8_t(number(file, n, r, 0, 255)),
                                                             uint8_t(number(file, n, g, 0, 255)),
                                                             uint8_t(number(file, n, b, 0, 255))};
            continue;
        }
        if (line.size() != 8 || line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail(file, n, "a texel row is eight hexadecimal digits");
        if (t.rows.size() == 8) fail(file, n, "a texture has eight rows");
        t.rows.push_back(line);
    }
    for (const Texture& t : textures)
        if (t.rows.size() != 8) throw Exception(file.filename().string() + ": texture " + t.name + " lacks rows");
    if (textures.empty()) throw Exception(file.filename().string() + ": no texture");
    return textures;
}

std::string texture_file(const std::vector<Texture>& textures) {
    std::string out;
    vnta::append_u32le(out, 0);
    vnta::append_u16le(out, static_cast<uint16_t>(textures.size()));
    vnta::append_u16le(out, 0);
    for (const Texture& t : textures) {
        vnta::append_u16le(out, 8);
        vnta::append_u16le(out, 8);
        vnta::append_u32le(out, 1024);
        vnta::append_u32le(out, 64);
        out += std::string(2, '\0');
        std::string name = t.name;
        name.resize(name_bytes, '\0');
        out += name;
        for (const auto& c : t.palette) {
            out += static_cast<char>(c[0]);
            out += static_cast<char>(c[1]);
            out += static_cast<char>(c[2]);
            out += '\0';
        }
        for (const std::string& row : t.rows)
            for (const char digit : row) out += static_cast<char>(std::stoi(std::string(1, digit), nullptr, 16));
    }
    return out;
}

// The direction from a hex's centre to its neighbour's, in screen pixels, and its length times 1000.
constexpr std::array<std::array<int64_t, 2>, 6> direction_vector{
    {{14, -18}, {28, 0}, {14, 18}, {-14, 18}, {-28, 0}, {-14, -18}}};
constexpr std::array<int64_t, 6> direction_length_1000{22804, 28000, 22804, 22804, 28000, 22804};

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string mask_file(const fs::path& file) {
    std::istringstream in(read_text(file));
    std::string line;
    int n = 0;
    int32_t width = 0, height = 0, checker = 0;
    std::map<int32_t, int32_t> stripes;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (skipped(line)) continue;
        std::istringstream words(line);
        std::string key, a, b, c;
        words >> key >> a >> b >> c;
        if (key == "size") {
            width = number(file, n, a, 1, 256);
            height = number(file, n, b, 1, 256);
        } else if (key == "base" && a == "checker") {
            checker = number(file, n, b, 1, 256);
        } else if (key == "level" && b == "stripes") {
            stripes[number(file, n, a, 1, 6)] = number(file, n, c, 2, 256);
        } else {
            fail(file, n, "unknown line");
        }
    }
    if (width == 0 || checker == 0 || stripes.size() != 6)
        throw Exception(file.filename().string() + ": needs a size, the base checker and levels 1 to 6");
    std::string out;
    vnta::append_u16le(out, 37);
    auto mask = [&](auto texel) {
        vnta::append_u16le(out, static_cast<uint16_t>(width));
        vnta::append_u16le(out, static_cast<uint16_t>(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) out += static_cast<char>(texel(x, y) ? 1 : 0);
    };
    mask([&](int32_t x, int32_t y) { return (x / checker + y / checker) % 2 == 0; });
    for (const auto& [level, period] : stripes) {
        for (size_t d = 0; d < 6; ++d) {
            // The pixel centre's distance along the direction, in periods: 1 on each period's first half.
            mask([&, period = period](int32_t x, int32_t y) {
                const int64_t along = ((2 * x + 1) * direction_vector[d][0] + (2 * y + 1) * direction_vector[d][1]) * 1000;
                return floor_div(along, period * direction_length_1000[d]) % 2 == 0;
            });
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto done = vnta::tools::help_or_version("vttex", args, usage_text)) return *done;
    if (args.size() != 2) return vnta::tools::usage_error("vttex", "two folders expected");
    return vnta::tools::run_tool("vttex", [&] {
        const fs::path source = args[0], output = fs::path(args[1]) / "textures";
        const std::string textures = texture_file(read_textures(source / "textures.txt"));
        const std::string masks = mask_file(source / "masks.txt");
        vnta::platform::write_file_atomic(output / "textures.gmg", textures);
        vnta::platform::write_file_atomic(output / "dummy.dat", masks);
        return 0;
    });
}
