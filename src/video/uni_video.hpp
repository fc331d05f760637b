#pragma once
// The video front end of the sequence scripts: picks the player by the file extension (".ZBX" a
// ZibX video, ".FRM" an ASCII-art video, any case), loads the subtitles that belong to the video
// (the name with its last three characters replaced by "wri") and draws frame n with its subtitle
// when the product setting "EO_VidTit" asks for subtitles. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/layer.hpp"
#include "video/ascii_video.hpp"
#include "video/captions.hpp"
#include "video/zibx_video.hpp"

namespace vnta {

enum class tvideokind : uint8_t { none = 0, ascii = 1, zibx = 2 };

// A subtitle name below "videos": the first of videos_folder + rest and "Videos" + the fallback
// language suffix + rest that the game data holds; otherwise the name unchanged.
std::string resolve_caption_path(std::string_view name);
// The subtitle name of a video: its last three characters replaced by "wri".
std::string caption_name_of(std::string_view video);

class TUniVideo {
public:
    TUniVideo();
    void Open(std::string_view name);
    // Kind 0 clears the target to 0; then the subtitle of the frame when subtitles are shown.
    void DrawFrame(int32_t index, tlayer* target);
    int32_t FrameCount() const;
    bool Loaded() const;

    tvideokind kind = tvideokind::none;
    std::unique_ptr<TAsciiVideo> ascii;
    std::unique_ptr<TZibVideo> zibx;
    std::unique_ptr<TCapVideo> captions;
    bool captions_shown = false;  // "EO_VidTit", read when the video is made
    std::string name;             // the name the sequence loaded it under
};

}  // namespace vnta
