/*
 * Decodes the video stream of a local file and hands out its pictures by index as RGB24. The
 * decoder only runs forwards: read_frame decodes up to the wanted picture, repeats the one it
 * holds, or reopens the file to go back. open_stream builds the whole libav state and
 * release_stream takes it down, while close also forgets the size, rate and frame count.
 * next_index_ and frame_ready_ together say which picture frame_ holds.
 */
#include "backends/ffmpeg/ffmpeg_video.hpp"

#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace vnta {

namespace {

// Only the containers the game plays are probed; whatever else a file claims to be is refused
// before any other demuxer sees it.
constexpr const char* allowed_formats = "avi,4xm";
// A frame that takes more packets than this without a picture is taken as undecodable.
constexpr int max_packets_per_frame = 4096;

class FfmpegVideoDecoder final : public platform::VideoDecoder {
public:
    ~FfmpegVideoDecoder() override { close(); }

    bool open(const std::filesystem::path& path) override {
        close();
        path_ = path;
        if (!open_stream()) {
            close();
            return false;
        }
        return true;
    }
    int32_t width() const override { return width_; }
    int32_t height() const override { return height_; }
    int32_t rate_num() const override { return rate_num_; }
    int32_t rate_den() const override { return rate_den_; }
    int32_t frame_count() const override { return frame_count_; }

    // With next_index_ at 5, index 4 is converted again without decoding, index 7 decodes pictures
    // 5, 6 and 7, and index 2 reopens the file and decodes 0 to 2.
    bool read_frame(int32_t index, std::vector<uint8_t>& rgb) override {
        if (!format_ || index < 0) return false;
        // A count of -1 means the container gave none; the end then shows only when decode_next
        // fails.
        if (frame_count_ >= 0 && index >= frame_count_) return false;
        const bool again = frame_ready_ && index == next_index_ - 1;  // the picture held
        if (index < next_index_ && !again) {
            // Back to the start: opening again is the one restart every container allows.
            release_stream();
            if (!open_stream()) {
                // After this format_ is null, so later reads fail at once until open is called
                // again.
                close();
                return false;
            }
        }
        while (next_index_ <= index) {
            // Cleared first because decoding overwrites frame_ even when it fails; without it, a
            // later call could take a spoilt picture for the one held.
            frame_ready_ = false;
            if (!decode_next()) return false;
            frame_ready_ = true;
            ++next_index_;
        }
        // Rows are packed without padding: a width of 321 gives 963 bytes per row.
        const size_t row = static_cast<size_t>(width_) * 3;
        rgb.resize(row * static_cast<size_t>(height_));
        uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
        int lines[4] = {static_cast<int>(row), 0, 0, 0};
        // The context is reused while size and pixel format stay the same. decode_next lets
        // through only pictures of the stream's size, so this converts the format and never
        // scales.
        sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format),
                                    width_, height_, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        return sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, planes, lines) == height_;
    }

    void close() override {
        release_stream();
        width_ = height_ = rate_num_ = rate_den_ = 0;
        frame_count_ = -1;
    }

private:
    // On false the members may be half filled; both callers then call close, which frees whatever
    // was made.
    bool open_stream() {
        format_ = avformat_alloc_context();
        if (!format_) return false;
        // Must be a copy from av_strdup, since the format context frees the string itself.
        format_->format_whitelist = av_strdup(allowed_formats);
        // Only local files: a name is never taken as a network address or another protocol's URL.
        format_->protocol_whitelist = av_strdup("file");
        if (!format_->format_whitelist || !format_->protocol_whitelist) return false;
        const std::string name = "file:" + path_.string();
        if (avformat_open_input(&format_, name.c_str(), nullptr, nullptr) < 0) {
            format_ = nullptr;  // freed by the failed open
            return false;
        }
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream_ < 0) return false;
        AVStream* stream = format_->streams[stream_];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return false;
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) return false;
        codec_->thread_count = 1;
        if (avcodec_open2(codec_, codec, nullptr) < 0) return false;
        const int32_t w = stream->codecpar->width, h = stream->codecpar->height;
        // Checked before the size is stored, so read_frame can rely on both sides lying in 1 to
        // video_max_side when it sizes its buffer.
        if (w <= 0 || h <= 0 || w > platform::video_max_side || h > platform::video_max_side) return false;
        AVRational rate = stream->avg_frame_rate;
        // The average rate can be missing; the stream's base rate then stands in, and a file with
        // neither is refused.
        if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) return false;
        width_ = w;
        height_ = h;
        rate_num_ = rate.num;
        rate_den_ = rate.den;
        frame_count_ = stream->nb_frames > 0 && stream->nb_frames <= INT32_MAX ? static_cast<int32_t>(stream->nb_frames)
                                                                                : -1;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        next_index_ = 0;
        frame_ready_ = false;
        draining_ = false;
        return packet_ && frame_;
    }

    // The next picture into frame_; false at the end or on an error.
    bool decode_next() {
        // Asks the decoder for a picture before reading on, since one packet may yield several.
        // Packets of other streams count towards the limit too, so a long run of sound cannot hold
        // the loop.
        for (int packets = 0; packets < max_packets_per_frame;) {
            const int got = avcodec_receive_frame(codec_, frame_);
            if (got == 0) {
                if (frame_->width == width_ && frame_->height == height_) return true;
                continue;  // a picture of another size than the stream's is skipped
            }
            // EAGAIN means the decoder wants more input; any other code ends the reading.
            if (got == AVERROR_EOF || got != AVERROR(EAGAIN)) return false;
            if (draining_) return false;
            const int read = av_read_frame(format_, packet_);
            if (read < 0) {
                // The null packet tells the decoder that no input follows, so it gives out the
                // pictures it still holds back and then reports the end.
                draining_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            ++packets;
            if (packet_->stream_index == stream_) {
                const int sent = avcodec_send_packet(codec_, packet_);
                // The decoder keeps its own reference to the data, so the packet is released at
                // once and can be filled again.
                av_packet_unref(packet_);
                if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
            } else {
                av_packet_unref(packet_);
            }
        }
        return false;
    }

    // Leaves size, rate and count alone, as read_frame also uses it for a restart. The libav free
    // functions accept null and set the pointers to null, so a half-built state is fine.
    void release_stream() {
        if (sws_) sws_freeContext(sws_);
        sws_ = nullptr;
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        if (format_) avformat_close_input(&format_);
        format_ = nullptr;
        stream_ = -1;
        next_index_ = 0;
        frame_ready_ = false;
    }

    std::filesystem::path path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    int32_t next_index_ = 0;  // the index the next decoded picture gets
    bool draining_ = false;
    bool frame_ready_ = false;  // frame_ holds picture next_index_ - 1
    int32_t width_ = 0, height_ = 0, rate_num_ = 0, rate_den_ = 0, frame_count_ = -1;
};

}  // namespace

std::unique_ptr<platform::VideoDecoder> make_ffmpeg_video_decoder() { return std::make_unique<FfmpegVideoDecoder>(); }

void install_ffmpeg_video() {
    // The log level holds for the whole process, not just for this decoder.
    av_log_set_level(AV_LOG_QUIET);
    platform::make_video_decoder = make_ffmpeg_video_decoder;
}

}  // namespace vnta
