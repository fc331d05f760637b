#pragma once
// Video files as a sequence of RGB24 pictures. The engine never includes a decoder library: a
// front end installs its decoder through `make_video_decoder` (the FFmpeg backend,
// backends/ffmpeg/ffmpeg_video.hpp). Without one no video can be opened, and the callers end
// their videos at once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace vnta::platform {

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    // Opens the file's first video stream; any previous one is closed. The content decides the
    // format, not the name. False (and closed) when the file is missing, unreadable, has no video
    // stream, or a size or rate outside what the game plays.
    virtual bool open(const std::filesystem::path& path) = 0;
    virtual int32_t width() const = 0;   // pixels; 0 when closed
    virtual int32_t height() const = 0;
    // Frames per second as rate_num / rate_den (both above 0 while open).
    virtual int32_t rate_num() const = 0;
    virtual int32_t rate_den() const = 0;
    // Frames in the stream; -1 when the file does not say.
    virtual int32_t frame_count() const = 0;
    // Frame `index` (0 the first) as width * height * 3 bytes, red, green, blue, rows top-down.
    // Decoding runs forward; an index before the last one read starts again from the first frame.
    // False past the end, for a negative index, or when the frame cannot be decoded (`rgb` is
    // then unchanged).
    virtual bool read_frame(int32_t index, std::vector<uint8_t>& rgb) = 0;
    virtual void close() = 0;
};

// Largest width and height the decoders accept (larger files are refused on opening).
inline constexpr int32_t video_max_side = 4096;

// The factory the front end installs; the default gives none.
extern std::function<std::unique_ptr<VideoDecoder>()> make_video_decoder;

}  // namespace vnta::platform
