#pragma once
// The objective blocks of a mission's text list. A block starts with a line "# " + its name and
// ends with a line "#"; between them commands change the mission's objectives:
//   ADD <type> <id>   a new objective (status N) whose text is the next line; types MAIN or
//                     PRIMARY (1), SECONDARY (3), ALTERNATIVE, OPTIONALY or OPTIONAL (2). It goes
//                     before the first objective of a greater type.
//   OUT <id>          crosses the objective out (status X)
//   CHG <id>          its text becomes the next line
//   DEL <id>          removes it
//   DND               the block opens no dialog (until a later ADD)
// Commands and identifiers are read in upper case. The text list comes from the mission's files
// (outside input): any text is read without harm, and the list holds at most max_objectives.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "save/world_state.hpp"

namespace vnta {

struct tobjectiveblockresult {
    bool found = false;  // the block exists
    bool show = false;   // an ADD came after the last DND
};

// Applies block `name` (compared without letter case) of `texts` to `objectives`. `error`
// receives "Unknown objective type '<word>'" for an ADD with another word.
tobjectiveblockresult apply_objective_block(const TUnicodeStringList& texts, std::string_view name,
                                            std::vector<tobjective>& objectives,
                                            const std::function<void(const std::string&)>& error);

}  // namespace vnta
