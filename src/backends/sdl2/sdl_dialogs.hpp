#pragma once
// The game's message boxes and queries as SDL message boxes, over the main window when one is
// open. Where SDL cannot show one (no display), the platform's defaults answer: the text on
// standard error, the default answer.
namespace vnta::backends {

void install_sdl_dialog_hooks();

}  // namespace vnta::backends
