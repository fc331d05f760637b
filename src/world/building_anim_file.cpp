/*
 * Converts building animations between the binary image, the tbuildinganimation records and the
 * text source. Both readers fill a local vector and return it only when the whole input has
 * passed, so a caller gets a complete result or an exception. The writer follows the same field
 * order and marker constants as the binary reader, so a change of layout has to be made in both.
 * The binary side runs strictly front to back through one AnimReader, while the text side goes by
 * keywords and remembers a current building and a current frame.
 */
#include "world/building_anim_file.hpp"

#include <algorithm>
#include <limits>

#include "base/read_exception.hpp"
#include "base/text_file.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {

// A wrong marker shows that the position has drifted, for instance after a bad item count, before
// later bytes are taken for fields.
constexpr int16_t frame_start_marker = 1234;
constexpr int16_t frame_end_marker = 4321;
constexpr int16_t building_end_marker = 7777;

[[noreturn]] void damaged(const std::string& what) {
    throw Exception("error: damaged buildings_anim.bin: " + what);
}

// Reads fields from the file image, every read checked against its size.
class AnimReader {
public:
    // Only a view is kept: the bytes must outlive the reader and the pointers take() returns.
    explicit AnimReader(std::string_view bytes) : bytes_(bytes) {}

    // Cannot wrap below zero, because take() checks before it advances pos_.
    size_t left() const { return bytes_.size() - pos_; }

    // Compares count with what is left instead of adding it to pos_, so a huge count cannot
    // overflow the test.
    const uint8_t* take(size_t count, const char* what) {
        if (left() < count) damaged(std::string("truncated at ") + what);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
        pos_ += count;
        return p;
    }
    uint8_t u8(const char* what) { return *take(1, what); }
    // Loaded from a byte pointer because the one-byte letters put int16 fields at odd offsets: the
    // first frame's stage number starts at file offset 15.
    int16_t i16(const char* what) { return load_i16le(take(2, what)); }
    int32_t i32(const char* what) { return load_i32le(take(4, what)); }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Frame 0 is a real frame, so -1 stands for "no frame": where(3) gives "building 3", where(3, 0)
// gives "building 3 frame 0".
std::string where(int32_t building, int32_t frame = -1) {
    std::string text = "building " + std::to_string(building);
    if (frame >= 0) text += " frame " + std::to_string(frame);
    return text;
}

void expect_marker(AnimReader& in, int16_t marker, const std::string& place) {
    const int16_t value = in.i16("a marker");
    if (value != marker)
        damaged("marker " + std::to_string(marker) + " expected, " + std::to_string(value) + " found in " + place);
}

// `position` is both the number the frame must carry and the one named in errors.
tbuildinganimframe read_frame(AnimReader& in, int32_t building, int32_t position) {
    const int16_t number = in.i16("a frame number");
    if (number != position)
        damaged("frame number " + std::to_string(number) + " at position " + std::to_string(position) + " of " +
                where(building));
    tbuildinganimframe frame;
    // Each call moves the position, so these statements must stay in file order. A letter other
    // than the expected one means false, not an error.
    frame.build_stage = in.u8("a stage letter") == 'B';
    frame.stage = in.i16("a stage number");
    frame.second = in.i16("a second number");
    frame.flag_m = in.u8("a condition letter") == 'M';
    frame.flag_w = in.u8("a condition letter") == 'W';
    frame.flag_o = in.u8("a condition letter") == 'O';
    expect_marker(in, frame_start_marker, where(building, position));
    // With 0 no counts follow, and the lists stay empty as constructed.
    if (in.u8("the has-items flag") != 0) {
        for (auto& list : frame.items) {
            const int16_t count = in.i16("an item count");
            // Tested before the multiplication below, so one direction asks for at most 21 * 30 =
            // 630 bytes.
            if (count > building_anim_items_max)
                damaged(std::to_string(count) + " items in one direction of " + where(building, position));
            // Must come before the casts to size_t, which would turn -1 into a huge size.
            if (count <= 0) continue;
            // One take covers the whole list, so truncation is found before the resize and the
            // copies need no check. Item 2 starts at byte 60 of the block.
            const uint8_t* data = in.take(static_cast<size_t>(count) * building_anim_item_size, "the items");
            list.resize(static_cast<size_t>(count));
            for (size_t i = 0; i < list.size(); ++i)
                std::copy_n(data + i * building_anim_item_size, building_anim_item_size, list[i].bytes.begin());
        }
    }
    expect_marker(in, frame_end_marker, where(building, position));
    return frame;
}

// A writer of little-endian fields.
void put_i16(std::string& out, int32_t value) { append_u16le(out, static_cast<uint16_t>(value)); }

[[noreturn]] void source_error(const tsoubor& f, const std::string& message) {
    throw EReadException(message + " (at line " + std::to_string(f.line) + ")");
}

// Both bounds are inclusive. The check is made in int32, so the narrowing casts at the calls lose
// nothing.
int32_t source_int(tsoubor& f, std::string_view what, int32_t low, int32_t high) {
    const int32_t value = soubor_read_int(f);
    if (value < low || value > high)
        source_error(f, std::string(what) + " " + std::to_string(value) + " out of range in BUILDINGS_ANIM");
    return value;
}

}  // namespace

// The version is checked first, because the layout of all later bytes depends on it.
std::vector<tbuildinganimation> read_building_anim_file(std::string_view bytes, int32_t max_buildings) {
    // The file is there: a short one or one of another version is damaged, not missing.
    if (bytes.size() < 4) damaged("truncated at the version");
    if (const int32_t version = load_i32le(bytes.data()); version != building_anim_version)
        damaged("version " + std::to_string(version) + ", " + std::to_string(building_anim_version) + " expected");
    AnimReader in(bytes.substr(4));
    const int16_t count = in.i16("the building count");
    // max_buildings is the highest number, not a table size, so a count equal to it is accepted.
    if (count > max_buildings)
        damaged("building count " + std::to_string(count) + " exceeds the building table (" +
                std::to_string(max_buildings) + ")");
    // A negative count is clamped before the cast; the loop then does not run and the result is
    // empty.
    std::vector<tbuildinganimation> buildings(static_cast<size_t>(std::max<int16_t>(count, 0)));
    for (int32_t b = 1; b <= count; ++b) {
        tbuildinganimation& anim = buildings[static_cast<size_t>(b - 1)];
        const int16_t number = in.i16("a building number");
        if (number != b) damaged("building number " + std::to_string(number) + " at position " + std::to_string(b));
        anim.animated = in.i16("the animated value");
        const int16_t highest = in.i16("the highest frame");
        // `highest` is an index and the limit a count: 20 passes as 21 frames, 21 is refused as
        // 22. A negative value passes and gives no frames.
        if (highest >= building_anim_frames_max)
            damaged(std::to_string(highest + 1) + " frames in " + where(b));
        for (int32_t f = 0; f <= highest; ++f) {
            anim.frames.push_back(read_frame(in, b, f));
            // The image does not store this count. The text reader keeps it too, so operator== can
            // compare results of both.
            if (anim.frames.back().build_stage) ++anim.build_stage_frames;
        }
        expect_marker(in, building_end_marker, where(b));
    }
    // Bytes after the last building (padding) are left unread.
    return buildings;
}

std::string write_building_anim_file(std::span<const tbuildinganimation> buildings) {
    // The count is stored as int16: 32768 would read back as -32768, which the reader takes for no
    // buildings.
    if (buildings.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
        throw Exception("buildings_anim.bin: too many buildings (" + std::to_string(buildings.size()) + ")");
    std::string out;
    append_u32le(out, static_cast<uint32_t>(building_anim_version));
    put_i16(out, static_cast<int32_t>(buildings.size()));
    int32_t number = 0;
    for (const tbuildinganimation& anim : buildings) {
        // Raised before use, since element 0 is building 1.
        ++number;
        if (anim.frame_count() > building_anim_frames_max)
            throw Exception("buildings_anim.bin: " + std::to_string(anim.frame_count()) + " frames in " + where(number));
        put_i16(out, number);
        put_i16(out, anim.animated);
        // Stores the highest frame, not the count: 3 frames give 2, no frames give -1.
        put_i16(out, anim.frame_count() - 1);
        int32_t frame_number = 0;
        for (const tbuildinganimframe& frame : anim.frames) {
            put_i16(out, frame_number);
            append_u8(out, frame.build_stage ? 'B' : '-');
            put_i16(out, frame.stage);
            put_i16(out, frame.second);
            append_u8(out, frame.flag_m ? 'M' : '-');
            append_u8(out, frame.flag_w ? 'W' : '-');
            append_u8(out, frame.flag_o ? 'O' : '-');
            put_i16(out, frame_start_marker);
            // One filled direction is enough to write all six counts: two items in direction 4
            // alone give the flag 1 and the counts 0 0 0 0 2 0.
            bool has_items = false;
            for (const auto& list : frame.items) has_items = has_items || !list.empty();
            append_u8(out, has_items ? 1 : 0);
            if (has_items) {
                for (const auto& list : frame.items) {
                    if (list.size() > static_cast<size_t>(building_anim_items_max))
                        throw Exception("buildings_anim.bin: " + std::to_string(list.size()) +
                                        " items in one direction of " + where(number, frame_number));
                    put_i16(out, static_cast<int32_t>(list.size()));
                    // All 30 bytes are written, including those no field covers, so items read
                    // from a file go back unchanged.
                    for (const tbuildinganimitem& item : list)
                        out.append(reinterpret_cast<const char*>(item.bytes.data()), item.bytes.size());
                }
            }
            put_i16(out, frame_end_marker);
            ++frame_number;
        }
        put_i16(out, building_end_marker);
    }
    return out;
}

// BUILDING selects the current building, FRAME adds a frame to it and ITEM adds to that frame. A
// keyword that comes before its context, such as ITEM straight after BUILDING, falls through to
// the error at the end of the chain.
std::vector<tbuildinganimation> read_building_anim_source(std::string text) {
    constexpr int32_t int16_high = std::numeric_limits<int16_t>::max();
    constexpr int32_t int16_low = std::numeric_limits<int16_t>::min();
    tsoubor f;
    soubor_open_text(f, std::move(text));
    for (;;) {
        std::string word = soubor_read_word(f);
        if (word == "BUILDINGS_ANIM") break;
        // Without this test a source lacking the start word would never leave the loop.
        if (is_end_word(word)) source_error(f, "BUILDINGS_ANIM not found");
    }
    std::vector<tbuildinganimation> buildings;
    // -1 means no BUILDING_COUNT was given; 0 is a valid count.
    int32_t count = -1;
    // Both pointers aim into vectors that grow, so each is set again whenever its vector does.
    tbuildinganimation* building = nullptr;
    tbuildinganimframe* frame = nullptr;
    for (;;) {
        std::string word = soubor_read_word(f);
        if (word == "END_BUILDINGS_ANIM") break;
        if (word == "BUILDING_COUNT") {
            count = source_int(f, "BUILDING_COUNT", 0, int16_high);
        } else if (word == "BUILDING") {
            const int32_t n = source_int(f, "BUILDING", 1, int16_high);
            // The size equals the highest number so far, so repeated and falling numbers are
            // refused. After BUILDING 2, BUILDING 5 adds three elements and leaves buildings 3 and
            // 4 at their defaults.
            if (n <= static_cast<int32_t>(buildings.size()))
                source_error(f, "BUILDING " + std::to_string(n) + " does not rise in BUILDINGS_ANIM");
            buildings.resize(static_cast<size_t>(n));
            building = &buildings.back();
            // Growing the vector may have moved the old frame's building, and an ITEM must not
            // land in it.
            frame = nullptr;
        } else if (building && word == "ANIMATED") {
            building->animated = source_int(f, "ANIMATED", int16_low, int16_high);
        } else if (building && word == "FRAME") {
            const int32_t n = source_int(f, "FRAME", 0, building_anim_frames_max - 1);
            // frame_count() is the number due next, so frames start at 0 without gaps or repeats.
            if (n != building->frame_count())
                source_error(f, "FRAME " + std::to_string(n) + " out of order in BUILDINGS_ANIM");
            frame = &building->frames.emplace_back();
            const std::string letter = soubor_read_word(f);
            if (letter != "B" && letter != "-") source_error(f, "stage letter " + letter + " in BUILDINGS_ANIM");
            frame->build_stage = letter == "B";
            if (frame->build_stage) ++building->build_stage_frames;
            frame->stage = source_int(f, "stage", int16_low, int16_high);
            frame->second = source_int(f, "second number", int16_low, int16_high);
            const std::string flags = soubor_read_word(f);
            // Letters may stand in any order and repeat: "OM" sets flag_o and flag_m. "-" contains
            // none of them, so all three flags come out false.
            if (flags != "-" && flags.find_first_not_of("MWO") != std::string::npos)
                source_error(f, "condition letters " + flags + " in BUILDINGS_ANIM");
            frame->flag_m = flags.find('M') != std::string::npos;
            frame->flag_w = flags.find('W') != std::string::npos;
            frame->flag_o = flags.find('O') != std::string::npos;
        } else if (frame && word == "ITEM") {
            const int32_t direction = source_int(f, "direction", 0, building_anim_directions - 1);
            auto& list = frame->items[static_cast<size_t>(direction)];
            if (list.size() >= static_cast<size_t>(building_anim_items_max))
                source_error(f, "more than " + std::to_string(building_anim_items_max) +
                                    " items in one direction in BUILDINGS_ANIM");
            // Starts zeroed, so bytes 10 to 12, 14 to 17 and 26 to 29, which no value below sets,
            // are written as 0.
            tbuildinganimitem item;
            item.set_field(tbuildinganimitem::x_offset, static_cast<int16_t>(source_int(f, "x", int16_low, int16_high)));
            item.set_field(tbuildinganimitem::y_offset, static_cast<int16_t>(source_int(f, "y", int16_low, int16_high)));
            item.set_field(tbuildinganimitem::depth_offset,
                           static_cast<int16_t>(source_int(f, "depth", int16_low, int16_high)));
            // -1 to -3 choose extra sets 1 to 3; 0 to 300 are effect-list entries.
            item.set_field(tbuildinganimitem::picture_offset, static_cast<int16_t>(source_int(f, "picture", -3, 300)));
            item.set_field(tbuildinganimitem::play_mode_offset, static_cast<int16_t>(source_int(f, "play mode", 0, 2)));
            item.bytes[tbuildinganimitem::works_only_offset] = static_cast<uint8_t>(source_int(f, "works-only", 0, 1));
            // At least 1, because the cycle length divides by it: 4 pictures at speed 100 last 4 *
            // 350 / 100 = 14.
            item.set_field(tbuildinganimitem::speed_offset, static_cast<int16_t>(source_int(f, "speed", 1, int16_high)));
            item.set_field(tbuildinganimitem::phase_offset,
                           static_cast<int16_t>(source_int(f, "phase shift", int16_low, int16_high)));
            item.set_field(tbuildinganimitem::pause_offset, static_cast<int16_t>(source_int(f, "pause", 0, int16_high)));
            item.set_field(tbuildinganimitem::second_pause_offset,
                           static_cast<int16_t>(source_int(f, "second pause", 0, int16_high)));
            list.push_back(item);
        } else {
            source_error(f, "Unexpected identifier " + (is_end_word(word) ? std::string("<end of file>") : word) +
                                " in BUILDINGS_ANIM");
        }
    }
    // Applied last, so BUILDING_COUNT may stand before or after the buildings. It can only extend
    // the list: with highest building 5, a count of 8 adds three default buildings and a count of
    // 4 is refused.
    if (count >= 0) {
        if (count < static_cast<int32_t>(buildings.size()))
            source_error(f, "BUILDING_COUNT " + std::to_string(count) + " is below the highest building number");
        buildings.resize(static_cast<size_t>(count));
    }
    return buildings;
}

}  // namespace vnta
