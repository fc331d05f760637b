/*
 * Chooses a player by a video's extension, loads its subtitles and draws both into one layer. Open
 * makes each player on first need and sets the kind only when that player has loaded; DrawFrame,
 * FrameCount and Loaded all branch on this kind. So Open must come first: before it, or after a
 * failed one, the count is 0 and drawing clears the target.
 */
#include "video/uni_video.hpp"

#include <algorithm>
#include <cctype>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/settings_tree.hpp"

namespace vnta {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper_extension(std::string_view name) {
    std::string out(name.substr(name.size() >= 4 ? name.size() - 4 : 0));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string resolve_caption_path(std::string_view name) {
    if (lower(name).rfind("videos", 0) != 0) return std::string(name);
    // Seven characters are dropped, "videos" and the separator: "Videos\a.wri" leaves "a.wri",
    // which is then tried in both folders.
    const std::string rest(name.size() > 7 ? name.substr(7) : std::string_view());
    for (const std::string& candidate : {videos_folder + rest, "Videos" + fallback_language_suffix + rest})
        if (data_file_exists(candidate)) return candidate;
    return std::string(name);
}

// "a.zbx" becomes "a.wri"; a name under three characters becomes just "wri".
std::string caption_name_of(std::string_view video) {
    return std::string(video.substr(0, video.size() >= 3 ? video.size() - 3 : 0)) + "wri";
}

TUniVideo::TUniVideo() : captions_shown(product_settings && product_settings->ReadBool("EO_VidTit", false)) {}

void TUniVideo::Open(std::string_view video) {
    // Reset first, so that a failed open does not go on showing the previous video.
    kind = tvideokind::none;
    const std::string ext = upper_extension(video);
    if (ext == ".ZBX") {
        if (!zibx) zibx = std::make_unique<TZibVideo>();
        zibx->Open(video);
        if (zibx->loaded) kind = tvideokind::zibx;
    } else if (ext == ".FRM") {
        if (!ascii) ascii = std::make_unique<TAsciiVideo>();
        ascii->Open(video);
        if (ascii->loaded) kind = tvideokind::ascii;
    }
    // Subtitles are loaded whatever became of the video, which also replaces the last video's
    // entries.
    if (!captions) captions = std::make_unique<TCapVideo>();
    captions->Load(resolve_caption_path(caption_name_of(video)));
}

void TUniVideo::DrawFrame(int32_t index, tlayer* target) {
    switch (kind) {
    case tvideokind::ascii:
        ascii->DrawFrame(index, target);
        break;
    case tvideokind::zibx:
        zibx->DrawFrame(index, target);
        break;
    default:
        clear_video_target(target);
        break;
    }
    // Drawn after the frame, so that the text lies over the picture.
    if (captions_shown && captions) captions->Draw(index, target);
}

int32_t TUniVideo::FrameCount() const {
    switch (kind) {
    case tvideokind::ascii: return ascii->FrameCount();
    case tvideokind::zibx: return zibx->FrameCount();
    default: return 0;
    }
}

bool TUniVideo::Loaded() const {
    switch (kind) {
    case tvideokind::ascii: return ascii->loaded;
    case tvideokind::zibx: return zibx->loaded;
    default: return false;
    }
}

}  // namespace vnta
