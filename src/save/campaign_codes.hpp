#pragma once
// The campaigns' codes and the error of a campaign file, which the mission table and save tree
// (save/campaign.hpp) and the campaign state (save/campaign_state.hpp) share.
#include <cstdint>
#include <string_view>

#include "platform/error.hpp"

namespace vnta {

// A campaign file that cannot be used; the text names the file and, for `missions.dat`, the line.
class ECampaignError : public Exception {
public:
    using Exception::Exception;
};

// The campaign number of a code (index in camp_names), -1 for none.
int32_t campaign_number(std::string_view code);

}  // namespace vnta
