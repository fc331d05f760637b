// The description of a saved game as the in-game screen reads it for the loading form
// (read_saved_game_loading): any input either gives the loading form's values or fails with
// "Save corrupted!"; a campaign save named is a known campaign's and the answer is the one read.
// Anything else (another exception, a crash, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error.hpp"
#include "save/campaign.hpp"
#include "screen/game_starts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    try {
        const tsavedgameloading loading =
            read_saved_game_loading(std::string(reinterpret_cast<const char*>(data), size));
        if (loading.campaign && campaign_number(loading.campaign_code) < 0) std::abort();
        if (!loading.campaign && !loading.campaign_code.empty()) std::abort();
    } catch (const Exception& e) {
        if (std::strcmp(e.what(), "Save corrupted!") != 0) std::abort();
    }
    return 0;
}
