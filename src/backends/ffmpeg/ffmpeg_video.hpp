#pragma once
// The video decoder over libavformat, libavcodec and libswscale: AVI and 4XM files (the content
// decides, whatever the name), frames converted to RGB24. The game and the editor install it at
// start-up; the server plays no video and never links it.
#include <memory>

#include "platform/video_decoder.hpp"

namespace vnta {

std::unique_ptr<platform::VideoDecoder> make_ffmpeg_video_decoder();
// platform::make_video_decoder := make_ffmpeg_video_decoder; the libraries' own log is silenced.
void install_ffmpeg_video();

}  // namespace vnta
