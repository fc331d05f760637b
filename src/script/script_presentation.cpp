/*
 * Holds the shared presentation state and strips spoken text of bracketed passages and of star
 * marks.
 */
#include "script/script_presentation.hpp"

#include "base/wide_text.hpp"

namespace vnta {

ZuvePresentationHooks zuve_presentation_hooks;
texclamationswitches exclamation_switches;
tminimapvideo minimap_video;

void minimap_video_ended() {
    minimap_video.active = false;
    minimap_video.minimap = true;
}

std::u16string clean_speech_text(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    int32_t depth = 0;  // inside parentheses or brackets
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'(' || c == u'[') {
            ++depth;
            continue;
        }
        // A closing mark with nothing open is kept as text, and either kind closes the other.
        if ((c == u')' || c == u']') && depth > 0) {
            --depth;
            continue;
        }
        if (depth > 0) continue;
        if (c == u'*') {
            size_t end = i;
            while (end < text.size() && text[end] == u'*') ++end;
            // Three or more stars in a row are dropped whole, one or two are kept: a**b stays and
            // a***b becomes ab.
            if (end - i >= 3) {
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return wide_trim(out);
}

}  // namespace vnta
