// vtpic: picture sets from PNG files, and PNG files from small text scenes.
//
//   vtpic build MANIFEST OUTDIR   codes the set the manifest describes into OUTDIR (the set file,
//                                 and its ".fst" and ".p16" when the manifest has them)
//   vtpic scene SCENE OUTDIR      renders the scene's frames into OUTDIR as PNG files (and grey
//                                 depth PNGs) and writes OUTDIR/<scene>.manifest for "build",
//                                 all named after the scene file, so that two scenes may make sets
//                                 of one name ("trees-P1.gmz" and its shadow "trees-P1.gms")
//   vtpic tga PNG OUT DEPTH       writes the PNG as an uncompressed TGA, bottom row first: DEPTH 8
//                                 (colour-mapped, 256 entries of 24 bits; at most 256 colours),
//                                 16 (5-5-5), 24 (blue, green, red) or 32 (with the alpha)
//
// Manifest (one directive a line, '#' starts a comment; PNG names are relative to the manifest):
//   set NAME                    the set file's name ("soldier.gmz"; the rest of the line, blanks
//                               and all)
//   letter L                    A, E, S, X, Z or T
//   palette NAME                the palette file to write (E, X, Z: the indexes of the pixels)
//   colour I RRGGBB             palette entry I (1..255)
//   frame PNG [depth PNG] [hot X Y] [anchors V...]   one frame; frames are numbered from 1
//   alias I J                   frame I shows frame J (written into NAME with ".fst")
// A pixel is opaque when its alpha is 128 or more; 'A' takes its level from the alpha in eighths
// and premultiplies its colour by it; E, X and Z take the palette entry of the colour (the nearest
// one when none is equal); Z takes its depth from the depth PNG's grey; T takes the background
// pixel it shows as an offset from its own place: red - 128 columns, green - 128 rows.
//
// Scene (one directive a line):
//   name NAME                   the set's file name (the rest of the line)
//   letter L
//   size W H                    frame size
//   hot X Y                     hot spot (offset of the top-left pixel from the anchor point)
//   facings N                   frames, one per facing, the shapes turned by the "turn" rule
//   turn plane                  (the default) each facing turns the shapes about the anchor point in
//                               the picture plane, a full turn over the facings: things seen from
//                               above (vehicles, missiles)
//   turn upright [A]            each facing shows the figure standing, seen from its direction: the
//                               scene is drawn heading A degrees (0 toward the viewer, 90 to the
//                               right; 0 when left out); facing f heads 150 - 360 f / N degrees (for
//                               six facings the map's directions: up-right, right, down-right,
//                               down-left, left, up-left). Every shape keeps its height; its centre
//                               turns about the upright through the anchor, its depth taken as how
//                               far it stands out toward the viewer, its width narrowing with its
//                               own thickness; shapes that come nearer are drawn over the others
//   turn ground [A]             the shapes lie on the ground, seen at the view's slant (a ground
//                               length toward the viewer shows at 3/4), and turn with the facing's
//                               heading as for "upright": a shadow that follows its body
//   turn none                   every facing the same (a shadow the light casts the same way)
//   ramp FIRST LAST RRGGBB RRGGBB   palette entries FIRST..LAST run between the two colours
//   ellipse CX CY RX RY INDEX DEPTH
//   box X0 Y0 X1 Y1 INDEX DEPTH
//   polygon INDEX DEPTH X Y X Y X Y ...
//   anchor X Y                  an anchor pair after the hot spot, turned with the shapes
//   anchor3 X Y D               an anchor triple: the point turned with the shapes, then a depth
//   poses N                     frames per facing (1..200): the set holds facing 0's poses, then
//                               facing 1's, and so on
//   pose A B                    the shapes and anchors that follow belong to poses A..B only
//   pose all                    ... to every pose again
//   repeat N                    the whole series of frames is written N times (1..16)
//   rep A B                     the shapes and anchors that follow belong to repeats A..B only
//                               (an animation block of a vehicle part, say)
//   rep all                     ... to every repeat again
// Coordinates are relative to the anchor point; later shapes lie over earlier ones; ellipses are
// shaded (index and depth grow toward the centre). A frame's anchors are those of its pose, in
// the order of the scene.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/picset_encoder.hpp"
#include "platform/files.hpp"
#include "tools/tool_main.hpp"

namespace {

using namespace vnta;
namespace fs = std::filesystem;

struct ToolError : Exception {
    using Exception::Exception;
};

struct rgba_image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel
    const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

rgba_image read_png(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw ToolError(file.string() + ": " + image.message);
    image.format = PNG_FORMAT_RGBA;
    rgba_image out;
    out.width = image.width;
    out.height = image.height;
    if (out.width > 4096 || out.height > 4096) {
        png_image_free(&image);
        throw ToolError(file.string() + ": larger than 4096 x 4096");
    }
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
        throw ToolError(file.string() + ": " + image.message);
    return out;
}

void write_png(const fs::path& file, const rgba_image& img) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = img.width;
    image.height = img.height;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, img.rgba.data(), 0, nullptr))
        throw ToolError(file.string() + ": " + image.message);
}

uint16_t pack565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

uint32_t parse_hex_colour(const std::string& s) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw ToolError("colour is not RRGGBB: " + s);
    return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

std::vector<std::vector<std::string>> read_lines(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw ToolError(file.string() + ": cannot be read");
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (!w.empty()) lines.push_back(w);
    }
    return lines;
}

// The words from i on, one blank between them: a set name may hold blanks.
std::string rest_of(const std::vector<std::string>& w, size_t i) {
    std::string out;
    for (; i < w.size(); ++i) out += (out.empty() ? "" : " ") + w[i];
    return out;
}

int32_t number(const std::vector<std::string>& w, size_t i) {
    if (i >= w.size()) throw ToolError("'" + w[0] + "': value missing");
    size_t used = 0;
    const long v = std::stol(w[i], &used);
    if (used != w[i].size() || v < -32768 || v > 65535) throw ToolError("'" + w[0] + "': bad number " + w[i]);
    return static_cast<int32_t>(v);
}

// ---- build ----

struct manifest_frame {
    fs::path png, depth;
    int16_t hot_x = 0, hot_y = 0;
    std::vector<int16_t> anchors;
};

int nearest_index(const std::map<int, uint32_t>& palette, int r, int g, int b) {
    int best = -1;
    long best_d = 0;
    for (const auto& [i, c] : palette) {
        const long dr = int((c >> 16) & 255) - r, dg = int((c >> 8) & 255) - g, db = int(c & 255) - b;
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    if (best < 0) throw ToolError("no palette colours for an indexed set");
    return best;
}

int build(const fs::path& manifest, const fs::path& out_dir) {
    std::string set_name, palette_name;
    char letter = 0;
    std::map<int, uint32_t> palette;
    std::vector<manifest_frame> frames;
    std::vector<std::pair<int, int>> aliases;
    const fs::path base = manifest.parent_path();
    for (const auto& w : read_lines(manifest)) {
        if (w[0] == "set" && w.size() >= 2) {
            set_name = rest_of(w, 1);
        } else if (w[0] == "letter" && w.size() == 2 && w[1].size() == 1) {
            letter = w[1][0];
        } else if (w[0] == "palette" && w.size() >= 2) {
            palette_name = rest_of(w, 1);
        } else if (w[0] == "colour" && w.size() == 3) {
            const int i = number(w, 1);
            if (i < 1 || i > 255) throw ToolError("colour index outside 1..255");
            palette[i] = parse_hex_colour(w[2]);
        } else if (w[0] == "frame" && w.size() >= 2) {
            manifest_frame f;
            f.png = base / w[1];
            for (size_t i = 2; i < w.size();) {
                if (w[i] == "depth" && i + 1 < w.size()) {
                    f.depth = base / w[i + 1];
                    i += 2;
                } else if (w[i] == "hot") {
                    f.hot_x = static_cast<int16_t>(number(w, i + 1));
                    f.hot_y = static_cast<int16_t>(number(w, i + 2));
                    i += 3;
                } else if (w[i] == "anchors") {
                    for (++i; i < w.size(); ++i) f.anchors.push_back(static_cast<int16_t>(number(w, i)));
                } else {
                    throw ToolError("frame: unknown word " + w[i]);
                }
            }
            frames.push_back(f);
        } else if (w[0] == "alias" && w.size() == 3) {
            aliases.emplace_back(number(w, 1), number(w, 2));
        } else {
            throw ToolError(manifest.string() + ": unknown line starting " + w[0]);
        }
    }
    if (set_name.empty() || !letter) throw ToolError(manifest.string() + ": 'set' and 'letter' are needed");
    std::vector<tpic_frame_source> sources;
    for (const manifest_frame& mf : frames) {
        const rgba_image img = read_png(mf.png);
        rgba_image depth;
        if (!mf.depth.empty()) {
            depth = read_png(mf.depth);
            if (depth.width != img.width || depth.height != img.height)
                throw ToolError(mf.depth.string() + ": not the size of its frame");
        }
        tpic_frame_source f;
        f.width = static_cast<uint16_t>(img.width);
        f.height = static_cast<uint16_t>(img.height);
        f.hot_x = mf.hot_x;
        f.hot_y = mf.hot_y;
        f.anchors = mf.anchors;
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < img.width; ++x) {
                const uint8_t* p = img.at(x, y);
                tpic_pixel px;
                px.opaque = p[3] >= 128;
                switch (letter) {
                    case 'A':
                        px.level = static_cast<uint8_t>((p[3] * 8 + 127) / 255);
                        px.opaque = px.level > 0;
                        px.colour = pack565(p[0] * px.level / 8, p[1] * px.level / 8, p[2] * px.level / 8);
                        break;
                    case 'E':
                    case 'X':
                    case 'Z':
                        if (px.opaque) px.index = static_cast<uint8_t>(nearest_index(palette, p[0], p[1], p[2]));
                        if (letter == 'Z' && !mf.depth.empty()) px.depth = depth.at(x, y)[0];
                        break;
                    case 'T': {
                        const int sx = std::clamp(int(x) + p[0] - 128, 0, int(img.width) - 1);
                        const int sy = std::clamp(int(y) + p[1] - 128, 0, int(img.height) - 1);
                        px.colour = static_cast<uint16_t>(sy * int(img.width) + sx);
                        break;
                    }
                    default:
                        break;
                }
                f.pixels.push_back(px);
            }
        sources.push_back(std::move(f));
    }
    fs::create_directories(out_dir);
    platform::write_file_atomic(out_dir / set_name, encode_picset(letter, sources));
    if (!aliases.empty()) {
        std::vector<int16_t> table(frames.size() + 1, 0);
        for (const auto& [i, j] : aliases) {
            if (i < 1 || i > int(frames.size()) || j < 1 || j > int(frames.size()))
                throw ToolError("alias outside the frames");
            table[size_t(i)] = static_cast<int16_t>(j);
        }
        const fs::path fst = fs::path(set_name).replace_extension(".fst");
        platform::write_file_atomic(out_dir / fst, encode_alias_table(table));
    }
    if (!palette_name.empty()) {
        std::vector<uint16_t> colours(256, 0);
        for (const auto& [i, c] : palette) colours[size_t(i)] = pack565(int(c >> 16), int((c >> 8) & 255), int(c & 255));
        platform::write_file_atomic(out_dir / palette_name, encode_palette16(colours));
    }
    return 0;
}

// ---- scene ----

struct shape {
    enum { ellipse, box, polygon } kind;
    std::vector<double> v;  // ellipse: cx cy rx ry; box: x0 y0 x1 y1; polygon: points
    int index, depth;
    int32_t first_pose = 1, last_pose = 1 << 30;
    int32_t first_rep = 1, last_rep = 1 << 30;
};

// An anchor pair or triple of the poses first..last.
struct scene_anchor {
    int32_t x = 0, y = 0, depth = 0;
    bool triple = false;
    int32_t first_pose = 1, last_pose = 1 << 30;
    int32_t first_rep = 1, last_rep = 1 << 30;
};

bool inside_polygon(const std::vector<double>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 2; i < p.size(); j = i, i += 2) {
        const double xi = p[i], yi = p[i + 1], xj = p[j], yj = p[j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// How a scene's facings turn its shapes.
enum class turn_rule { plane, upright, ground, none };

// A ground length toward the viewer shows at this part of its length.
constexpr double ground_slant = 0.75;
// How far an upright shape stands out toward the viewer for each step of depth above the mean
// depth of its frame's shapes.
constexpr double upright_stand_out = 0.5;

// The heading of facing f of n in degrees, 0 toward the viewer and 90 to the right.
double facing_heading(int32_t f, int32_t n) { return 150.0 - 360.0 * f / n; }

// The box round a shape: centre and half extents.
struct shape_box {
    double cx = 0, cy = 0, hw = 0, hh = 0;
};
shape_box box_of(const shape& s) {
    if (s.kind == shape::ellipse) return {s.v[0], s.v[1], s.v[2], s.v[3]};
    double x0 = s.v[0], y0 = s.v[1], x1 = s.v[0], y1 = s.v[1];
    for (size_t i = 0; i + 1 < s.v.size(); i += 2) {
        x0 = std::min(x0, s.v[i]);
        x1 = std::max(x1, s.v[i]);
        y0 = std::min(y0, s.v[i + 1]);
        y1 = std::max(y1, s.v[i + 1]);
    }
    return {(x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2};
}

// A standing shape turned by psi degrees about the upright through the anchor, in picture
// coordinates: its centre moves by its lateral place and its depth (how far it stands out
// toward the viewer from `base`), its width narrows to what its thickness (its height, at most
// its width) shows, and what comes nearer is lowered by the slant. `order` tells how much nearer
// it came: shapes are drawn from the farthest, so that a turned figure hides its far side.
shape turn_upright(const shape& s, double psi, double base, double& order) {
    const double c = std::cos(psi * M_PI / 180), sn = std::sin(psi * M_PI / 180);
    const shape_box b = box_of(s);
    const double forward = (s.depth - base) * upright_stand_out;
    const double wx = b.cx * c + forward * sn, wz = -b.cx * sn + forward * c;
    const double t = std::min(1.0, std::max(b.hh, 1.5) / std::max(b.hw, 0.5));
    const double scale = std::sqrt(c * c + t * t * sn * sn);
    const double lower = wz * ground_slant;
    shape out = s;
    if (s.kind == shape::ellipse) {
        out.v = {wx, s.v[1] + lower, std::max(0.5, b.hw * scale), s.v[3]};
    } else if (s.kind == shape::box) {
        out.v = {wx - b.hw * scale, s.v[1] + lower, wx + b.hw * scale, s.v[3] + lower};
    } else {
        // A shape of its own outline turns its far side toward the viewer past the side view.
        const double mirror = c < 0 ? -1 : 1;
        for (size_t i = 0; i + 1 < s.v.size(); i += 2) {
            out.v[i] = wx + (s.v[i] - b.cx) * scale * mirror;
            out.v[i + 1] = s.v[i + 1] + lower;
        }
    }
    order = wz - forward;
    out.depth = s.depth + int(std::lround(order));
    return out;
}

int scene(const fs::path& file, const fs::path& out_dir) {
    std::string name, letter = "Z";
    int32_t w = 0, h = 0, hot_x = 0, hot_y = 0, facings = 1, poses = 1, repeats = 1;
    turn_rule turn = turn_rule::plane;
    double drawn_heading = 0;
    int32_t scope_first = 1, scope_last = 1 << 30;
    int32_t rep_first = 1, rep_last = 1 << 30;
    std::map<int, uint32_t> palette;
    std::vector<shape> shapes;
    std::vector<scene_anchor> anchors;
    for (const auto& l : read_lines(file)) {
        if (l[0] == "name" && l.size() >= 2) {
            name = rest_of(l, 1);
        } else if (l[0] == "letter" && l.size() == 2) {
            letter = l[1];
        } else if (l[0] == "size") {
            w = number(l, 1);
            h = number(l, 2);
        } else if (l[0] == "hot") {
            hot_x = number(l, 1);
            hot_y = number(l, 2);
        } else if (l[0] == "facings") {
            facings = number(l, 1);
        } else if (l[0] == "turn" && (l.size() == 2 || l.size() == 3)) {
            const std::string& rule = l[1];
            if (rule == "plane") turn = turn_rule::plane;
            else if (rule == "upright") turn = turn_rule::upright;
            else if (rule == "ground") turn = turn_rule::ground;
            else if (rule == "none") turn = turn_rule::none;
            else throw ToolError(file.string() + ": turn is plane, upright [A], ground [A] or none");
            if (l.size() == 3) {
                if (turn != turn_rule::upright && turn != turn_rule::ground)
                    throw ToolError(file.string() + ": only upright and ground take a heading");
                drawn_heading = number(l, 2);
            }
        } else if (l[0] == "poses") {
            poses = number(l, 1);
        } else if (l[0] == "repeat") {
            repeats = number(l, 1);
        } else if (l[0] == "pose" && l.size() == 2 && l[1] == "all") {
            scope_first = 1;
            scope_last = 1 << 30;
        } else if (l[0] == "pose" && l.size() == 3) {
            scope_first = number(l, 1);
            scope_last = number(l, 2);
            if (scope_first < 1 || scope_last < scope_first) throw ToolError(file.string() + ": bad pose range");
        } else if (l[0] == "rep" && l.size() == 2 && l[1] == "all") {
            rep_first = 1;
            rep_last = 1 << 30;
        } else if (l[0] == "rep" && l.size() == 3) {
            rep_first = number(l, 1);
            rep_last = number(l, 2);
            if (rep_first < 1 || rep_last < rep_first) throw ToolError(file.string() + ": bad repeat range");
        } else if (l[0] == "ramp" && l.size() == 5) {
            const int a = number(l, 1), b = number(l, 2);
            const uint32_t c0 = parse_hex_colour(l[3]), c1 = parse_hex_colour(l[4]);
            if (a < 1 || b > 255 || a > b) throw ToolError("ramp outside 1..255");
            for (int i = a; i <= b; ++i) {
                const double t = b == a ? 0 : double(i - a) / (b - a);
                uint32_t c = 0;
                for (int s = 0; s < 24; s += 8) {
                    const double v = ((c0 >> s) & 255) * (1 - t) + ((c1 >> s) & 255) * t;
                    c |= uint32_t(std::lround(v)) << s;
                }
                palette[i] = c;
            }
        } else if ((l[0] == "ellipse" || l[0] == "box") && l.size() == 7) {
            shape s{l[0] == "ellipse" ? shape::ellipse : shape::box, {}, number(l, 5), number(l, 6), scope_first, scope_last,
                    rep_first, rep_last};
            for (size_t i = 1; i <= 4; ++i) s.v.push_back(number(l, i));
            shapes.push_back(s);
        } else if (l[0] == "polygon" && l.size() >= 9 && l.size() % 2 == 1) {
            shape s{shape::polygon, {}, number(l, 1), number(l, 2), scope_first, scope_last, rep_first, rep_last};
            for (size_t i = 3; i < l.size(); ++i) s.v.push_back(number(l, i));
            shapes.push_back(s);
        } else if (l[0] == "anchor" || l[0] == "anchor3") {
            scene_anchor a;
            a.x = number(l, 1);
            a.y = number(l, 2);
            a.triple = l[0] == "anchor3";
            if (a.triple) a.depth = number(l, 3);
            a.first_pose = scope_first;
            a.last_pose = scope_last;
            a.first_rep = rep_first;
            a.last_rep = rep_last;
            anchors.push_back(a);
        } else {
            throw ToolError(file.string() + ": unknown line starting " + l[0]);
        }
    }
    if (name.empty() || w <= 0 || h <= 0 || w > 1024 || h > 1024 || facings < 1 || facings > 64 || poses < 1 ||
        poses > 200 || repeats < 1 || repeats > 16)
        throw ToolError(file.string() + ": needs a name, a size up to 1024, 1..64 facings, 1..200 poses, 1..16 repeats");
    if (palette.empty()) palette[1] = 0xFFFFFF;
    fs::create_directories(out_dir);
    const std::string stem = fs::path(name).stem().string();
    // The PNGs and the manifest take the scene file's name: two scenes may make sets of one name.
    const std::string scene_stem = file.stem().string();
    std::ostringstream manifest;
    manifest << "set " << name << "\nletter " << letter << "\n";
    if (letter == "E" || letter == "X" || letter == "Z") {
        manifest << "palette " << stem << ".p16\n";
        for (const auto& [i, c] : palette) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06x", c);
            manifest << "colour " << i << " " << hex << "\n";
        }
    }
    int32_t number_written = 0;
    for (int32_t rep = 0; rep < repeats; ++rep)
    for (int32_t f = 0; f < facings; ++f)
    for (int32_t pose = 1; pose <= poses; ++pose) {
        // Plane: the angle of the facing's turn in the picture; upright and ground: its heading
        // against the one the scene is drawn at.
        const double a = turn == turn_rule::plane ? 2 * M_PI * f / facings : 0, ca = std::cos(a), sa = std::sin(a);
        const double psi = facing_heading(f, facings) - drawn_heading;
        const double cp = std::cos(psi * M_PI / 180), sp = std::sin(psi * M_PI / 180);
        // The shapes of this frame, in the order they are drawn (later over earlier). Upright ones
        // are turned into picture coordinates here; the others are turned per pixel below.
        std::vector<shape> drawn;
        for (const shape& s : shapes)
            if (pose >= s.first_pose && pose <= s.last_pose && rep + 1 >= s.first_rep && rep + 1 <= s.last_rep)
                drawn.push_back(s);
        double base = 0;
        for (const shape& s : drawn) base += s.depth;
        if (!drawn.empty()) base /= double(drawn.size());
        if (turn == turn_rule::upright) {
            std::vector<std::pair<double, shape>> turned;
            for (const shape& s : drawn) {
                double order = 0;
                shape t = turn_upright(s, psi, base, order);
                turned.emplace_back(order, std::move(t));
            }
            std::stable_sort(turned.begin(), turned.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            drawn.clear();
            for (auto& [order, t] : turned) drawn.push_back(std::move(t));
        }
        rgba_image img{uint32_t(w), uint32_t(h), std::vector<uint8_t>(size_t(w) * h * 4, 0)};
        rgba_image dep{uint32_t(w), uint32_t(h), std::vector<uint8_t>(size_t(w) * h * 4, 0)};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // The point relative to the anchor, turned back into the scene as written.
                const double px = x + hot_x + 0.5, py = y + hot_y + 0.5;
                double sx = px, sy = py;
                if (turn == turn_rule::plane) {
                    sx = px * ca + py * sa;
                    sy = -px * sa + py * ca;
                } else if (turn == turn_rule::ground) {
                    const double wz = py / ground_slant;
                    sx = px * cp - wz * sp;
                    sy = (px * sp + wz * cp) * ground_slant;
                }
                int index = -1, depth = 0;
                double shade = 1;
                for (const shape& s : drawn) {
                    bool in = false;
                    double t = 1;
                    if (s.kind == shape::ellipse) {
                        const double dx = (sx - s.v[0]) / std::max(1.0, s.v[2]), dy = (sy - s.v[1]) / std::max(1.0, s.v[3]);
                        const double r2 = dx * dx + dy * dy;
                        in = r2 < 1;
                        t = in ? std::sqrt(1 - r2) : 0;
                    } else if (s.kind == shape::box) {
                        in = sx >= s.v[0] && sx < s.v[2] && sy >= s.v[1] && sy < s.v[3];
                    } else {
                        in = inside_polygon(s.v, sx, sy);
                    }
                    if (in) {
                        index = s.index;
                        depth = s.depth + int(std::lround(8 * t));
                        shade = s.kind == shape::ellipse ? 0.6 + 0.4 * t : 1;
                    }
                }
                if (index < 0) continue;
                uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
                const int k = std::clamp(index, 1, 255);
                const uint32_t c = palette.count(k) ? palette[k] : 0xFFFFFF;
                p[0] = static_cast<uint8_t>(((c >> 16) & 255) * shade);
                p[1] = static_cast<uint8_t>(((c >> 8) & 255) * shade);
                p[2] = static_cast<uint8_t>((c & 255) * shade);
                p[3] = 255;
                if (letter == "A") p[3] = static_cast<uint8_t>(std::lround(255 * shade));
                if (letter == "T") {
                    p[0] = static_cast<uint8_t>(128 + std::lround((sx > 0 ? -2 : 2) * shade));
                    p[1] = static_cast<uint8_t>(128 + std::lround((sy > 0 ? -2 : 2) * shade));
                }
                uint8_t* d = &dep.rgba[(size_t(y) * w + x) * 4];
                d[0] = d[1] = d[2] = static_cast<uint8_t>(std::clamp(depth, 0, 255));
                d[3] = 255;
            }
        ++number_written;
        const std::string png = scene_stem + "_" + std::to_string(number_written) + ".png";
        const std::string depth_png = scene_stem + "_" + std::to_string(number_written) + "_depth.png";
        write_png(out_dir / png, img);
        manifest << "frame " << png;
        if (letter == "Z") {
            write_png(out_dir / depth_png, dep);
            manifest << " depth " << depth_png;
        }
        manifest << " hot " << hot_x << " " << hot_y;
        bool first = true;
        for (const scene_anchor& an : anchors) {
            if (pose < an.first_pose || pose > an.last_pose || rep + 1 < an.first_rep || rep + 1 > an.last_rep) continue;
            if (first) manifest << " anchors";
            first = false;
            double ax = an.x, ay = an.y, ad = an.depth;
            if (turn == turn_rule::plane) {
                ax = an.x * ca - an.y * sa;
                ay = an.x * sa + an.y * ca;
            } else if (turn == turn_rule::upright) {
                // Anchors stand in the figure's plane (a head right above the feet stays there);
                // a triple's depth follows how much nearer its point came.
                const double wz = -an.x * sp;
                ax = an.x * cp;
                ay = an.y + wz * ground_slant;
                ad = an.depth + wz;
            } else if (turn == turn_rule::ground) {
                const double forward = an.y / ground_slant;
                ax = an.x * cp + forward * sp;
                ay = (-an.x * sp + forward * cp) * ground_slant;
            }
            manifest << " " << std::lround(ax) << " " << std::lround(ay);
            if (an.triple) manifest << " " << std::lround(ad);
        }
        manifest << "\n";
    }
    platform::write_file_atomic(out_dir / (scene_stem + ".manifest"), manifest.str());
    return 0;
}

int tga(const fs::path& png, const fs::path& out, int depth) {
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) throw ToolError("depth is not 8, 16, 24 or 32");
    const rgba_image img = read_png(png);
    std::string header(18, '\0');
    header[2] = depth == 8 ? 1 : 2;
    auto put16 = [&](size_t at, uint32_t v) {
        header[at] = static_cast<char>(v);
        header[at + 1] = static_cast<char>(v >> 8);
    };
    put16(12, img.width);
    put16(14, img.height);
    header[16] = static_cast<char>(depth);
    std::string palette, body;
    std::map<uint32_t, int> indexes;
    for (uint32_t row = img.height; row-- > 0;)
        for (uint32_t x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, row);
            switch (depth) {
                case 8: {
                    const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                    auto [it, added] = indexes.emplace(rgb, static_cast<int>(indexes.size()));
                    if (added && indexes.size() > 256) throw ToolError(png.string() + ": more than 256 colours");
                    body += static_cast<char>(it->second);
                    break;
                }
                case 16: {
                    const uint32_t v = uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3);
                    body += static_cast<char>(v);
                    body += static_cast<char>(v >> 8);
                    break;
                }
                default:
                    body += static_cast<char>(p[2]);
                    body += static_cast<char>(p[1]);
                    body += static_cast<char>(p[0]);
                    if (depth == 32) body += static_cast<char>(p[3]);
            }
        }
    if (depth == 8) {
        header[1] = 1;
        put16(5, 256);
        header[7] = 24;
        palette.assign(768, '\0');
        for (const auto& [rgb, i] : indexes) {
            palette[3 * size_t(i)] = static_cast<char>(rgb);
            palette[3 * size_t(i) + 1] = static_cast<char>(rgb >> 8);
            palette[3 * size_t(i) + 2] = static_cast<char>(rgb >> 16);
        }
    }
    platform::write_file_atomic(out, header + palette + body);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = vnta::tools::help_or_version("vtpic", args,
                                                 "usage: vtpic build MANIFEST OUTDIR\n"
                                                 "       vtpic scene SCENE OUTDIR\n"
                                                 "       vtpic tga PNG OUT DEPTH\n"
                                                 "       vtpic --help | --version\n"))
        return *code;
    const std::string command = args.empty() ? std::string() : args[0];
    if (command != "build" && command != "scene" && command != "tga")
        return vnta::tools::usage_error("vtpic", command.empty() ? "a command is required" : "unknown command " + command);
    if (args.size() != (command == "tga" ? 4u : 3u))
        return vnta::tools::usage_error("vtpic", "wrong number of arguments for " + command);
    return vnta::tools::run_tool("vtpic", [&] {
        if (command == "tga") return tga(argv[2], argv[3], std::atoi(argv[4]));
        return command == "build" ? build(argv[2], argv[3]) : scene(argv[2], argv[3]);
    });
}
