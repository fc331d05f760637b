#include "base/mod_state.hpp"

namespace vnta {

bool mod_active = false;
std::string mod_folder_name;
std::string mod_name;
std::string mod_version_text;
double mod_version = 0.0;
bool official_mod = false;

}  // namespace vnta
