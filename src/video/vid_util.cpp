/*
 * Plays one video at a time through a decoder held in file-level state. VidInit opens it, then the
 * caller repeats VidReady, VidGetVideoFrame and VidNextFrame, which vid_frame_loop does for one
 * paint, and VidDone closes it. The current index and the index of the decoded picture are kept
 * apart, so a frame is decoded only when its pixels are needed and not already held.
 */
#include "video/vid_util.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/log_channels.hpp"
#include "platform/clock.hpp"
#include "platform/video_decoder.hpp"
#include "video/avi_control.hpp"
#include "world/game_globals.hpp"

namespace vnta {

bool vid_library_bound = false;
int32_t vid_done_count = 0;

namespace {

struct tvid_state {
    std::unique_ptr<platform::VideoDecoder> decoder;
    int32_t index = 0;          // the current frame
    int32_t decoded = -1;       // the frame held in rgb
    bool started = false;       // the first VidReady set start_ms
    uint64_t start_ms = 0;
    std::vector<uint8_t> rgb;
};
tvid_state vid;

bool decode_current() {
    if (!vid.decoder) return false;
    // Asking again for the same frame costs no second decode; VidNextFrame relies on this when it
    // decodes ahead.
    if (vid.decoded == vid.index) return true;
    if (!vid.decoder->read_frame(vid.index, vid.rgb)) return false;
    vid.decoded = vid.index;
    return true;
}

}  // namespace

void bind_vid_library() {
    if (vid_library_bound) return;
    vid_library_bound = true;
    // A decoder made and thrown away tells whether the front end installed one.
    if (!platform::make_video_decoder || !platform::make_video_decoder()) fatal_exit(vid_library_missing_text);
}

int32_t VidInit(const char* path, int32_t, int32_t* width, int32_t* height) {
    // A video still open is closed first. The sizes are then zeroed, so that every failing return
    // below leaves them at 0.
    VidDone();
    if (width) *width = 0;
    if (height) *height = 0;
    if (!path || !platform::make_video_decoder) return -1;
    vid.decoder = platform::make_video_decoder();
    if (!vid.decoder || !vid.decoder->open(path)) {
        vid.decoder.reset();
        return -1;
    }
    vid.index = 0;
    vid.decoded = -1;
    vid.started = false;
    if (width) *width = vid.decoder->width();
    if (height) *height = vid.decoder->height();
    return 0;
}

int32_t VidReady() {
    if (!vid.decoder) return 0;
    const uint64_t now = platform::monotonic_ms();
    // The clock starts here and not in VidInit, so time spent between opening and the first poll
    // does not make frames late.
    if (!vid.started) {
        vid.started = true;
        vid.start_ms = now;
    }
    const int64_t num = vid.decoder->rate_num(), den = vid.decoder->rate_den();
    // A rate without a positive numerator and denominator gives no timing, so each frame counts as
    // due. Otherwise, at 15/1, frame 30 is due 30 * 1000 * 1 / 15 = 2000 ms after the start.
    if (num <= 0 || den <= 0) return 1;
    // index * 1000 * den can pass 64 bits for the rates a file may claim: the product is taken
    // wider, and a time past the clock's range is never due.
    const __int128 offset = static_cast<__int128>(vid.index) * 1000 * den / num;
    if (offset > static_cast<__int128>(UINT64_MAX - vid.start_ms)) return 0;
    return now >= vid.start_ms + static_cast<uint64_t>(offset) ? 1 : 0;
}

int32_t VidGetVideoFrame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t* pixels, int32_t pitch,
                         int32_t format) {
    if (!pixels || w <= 0 || h <= 0 || x < 0 || y < 0 || !decode_current()) return 0;
    const int32_t fw = vid.decoder->width(), fh = vid.decoder->height();
    // Clipped to the frame: 50 columns asked from x = 300 of a 320 wide frame give 20, and the
    // rest of the target row is left untouched.
    const int32_t cols = std::min(w, fw - x), rows = std::min(h, fh - y);
    if (cols <= 0 || rows <= 0) return 0;
    auto* base = reinterpret_cast<uint8_t*>(pixels);
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* source = vid.rgb.data() + (static_cast<size_t>(y + row) * fw + x) * 3;
        pack_rgb24_row(source, reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(row) * pitch),
                       static_cast<size_t>(cols), format == -1);
    }
    return 1;
}

int32_t VidNextFrame() {
    if (!vid.decoder) return 0;
    ++vid.index;
    const int32_t count = vid.decoder->frame_count();
    // With a known length of 10, stepping from index 9 to 10 returns 0.
    if (count >= 0) return vid.index < count ? 1 : 0;
    return decode_current() ? 1 : 0;  // of unknown length: the end is where decoding ends
}

void VidDone() {
    // Calls with no decoder open change nothing, so vid_done_count counts only real closings.
    if (!vid.decoder) return;
    vid.decoder->close();
    vid.decoder.reset();
    vid.rgb.clear();
    vid.decoded = -1;
    ++vid_done_count;
}

bool vid_frame_loop(uint16_t* pixels, int32_t pitch, int32_t w, int32_t h, bool is_565, bool& ended) {
    ended = false;
    for (int32_t ticks = 0; ticks <= vid_wait_limit_ticks;) {
        if (VidReady()) {
            const bool written = VidGetVideoFrame(0, 0, w, h, pixels, pitch, is_565 ? -1 : 0) != 0;
            // The index moves on even when nothing was written, so an undecodable frame is skipped
            // and the loop tries the next. Only waiting uses up ticks.
            if (VidNextFrame() == 0) {
                ended = true;
                return written;
            }
            if (written) return true;
        } else {
            sleep_tick();
            ++ticks;
        }
    }
    return false;
}

}  // namespace vnta
