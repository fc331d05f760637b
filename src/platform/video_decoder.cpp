/*
 * Supplies the default decoder factory, which returns a null pointer until it is replaced.
 */
#include "platform/video_decoder.hpp"

namespace vnta::platform {

std::function<std::unique_ptr<VideoDecoder>()> make_video_decoder = [] { return std::unique_ptr<VideoDecoder>(); };

}  // namespace vnta::platform
