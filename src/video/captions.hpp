#pragma once
// Video subtitles: a UTF-16 ".wri" list of "first,end:text" lines (the text may carry the message
// font's colour codes), shown from frame `first` up to but not including frame `end`, drawn white
// with a grey outline into a 500 x 62 strip of key colour 0 and pasted, keyed, centred above the
// bottom of the video. Subtitle files come from mods: lines past the 500th are ignored, and a line
// whose frame numbers are not decimal integers becomes an entry that never shows. Main thread
// only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"

namespace vnta {

inline constexpr int32_t caption_width = 500;
inline constexpr int32_t caption_height = 62;
inline constexpr int32_t caption_max_entries = 500;
inline constexpr int32_t caption_max_lines = 4;

struct tcaption {
    int32_t first = 0;
    int32_t end = 0;
    std::u16string text;
};

class TCapVideo {
public:
    TCapVideo();
    ~TCapVideo();
    TCapVideo(const TCapVideo&) = delete;
    TCapVideo& operator=(const TCapVideo&) = delete;

    // No entries, not loaded; then, when the game data holds the file, reads its lines.
    void Load(std::string_view path);
    // The same from the bytes of a ".wri" file (loaded afterwards).
    void LoadData(std::string_view file);
    // "a,b:text" -> (a, b, text); a line without a colon -> (0, 0, "ERROR").
    static tcaption ParseLine(std::u16string_view line);
    // Shows the entry of `frame` (the first with first <= frame < end) at the foot of the target.
    void Draw(int32_t frame, tlayer* target);

    std::unique_ptr<tlayer> layer;  // "titulky"
    uint16_t key = 0;
    int32_t shown = -1;
    trect rect = empty_rect;  // the shown subtitle's pixels within the layer
    bool loaded = false;
    std::vector<tcaption> entries;

private:
    void render(const tcaption& entry);
};

}  // namespace vnta
