#pragma once
// The intro videos' binding: the five operations VidInit, VidReady, VidGetVideoFrame, VidNextFrame
// and VidDone over the platform's video decoder, with the 32-bit conventions the intro player
// relies on. One video plays at a time; the decoder is bound once per run, on the first intro
// opened, and a run without a decoder ends at once with the fatal message. Frame pacing is the
// binding's: VidReady tells when the current frame is due (the injectable clock). Main thread
// only.
#include <cstdint>

namespace vnta {

inline constexpr const char* vid_library_missing_text = "Cannot load VidUtil.dll or 4xm_sdk.dll";

// True once the binding was attempted.
extern bool vid_library_bound;
// Binds once: without a decoder factory (make_video_decoder gives none) fatal_exit with
// vid_library_missing_text.
void bind_vid_library();

// Opens the video; width and height 0 when it cannot be played. Returns 0 when opened, else -1
// (the caller reads only the size).
int32_t VidInit(const char* path, int32_t reserved, int32_t* width, int32_t* height);
// Nonzero when the current frame is due: now >= start + index * 1000 * den / num milliseconds in
// 64 bits, the start being the first VidReady after VidInit.
int32_t VidReady();
// Writes the current frame (at most w x h pixels from (x, y) of the frame) into 16-bit memory
// rows `pitch` bytes apart; format -1 packs 5-6-5, 0 packs 5-5-5. Nonzero when written.
int32_t VidGetVideoFrame(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t* pixels, int32_t pitch,
                         int32_t format);
// Advances to the next frame; 0 when the video has no more.
int32_t VidNextFrame();
void VidDone();

// The caller's loop for one painted frame: while no frame is written and the video goes on,
// VidReady then VidGetVideoFrame and VidNextFrame, else one sleep_tick. Returns whether a frame
// was written; `ended` is set when VidNextFrame reported the end. A frame that is not due within
// vid_wait_limit_ticks ticks leaves the paint without one (the next paint waits again).
inline constexpr int32_t vid_wait_limit_ticks = 1000;
bool vid_frame_loop(uint16_t* pixels, int32_t pitch, int32_t w, int32_t h, bool is_565, bool& ended);

// Counts for tests: VidDone calls since the run began.
extern int32_t vid_done_count;

}  // namespace vnta
