#pragma once
// The active mod, as the data-file layer detects it from the command line ("mod" + folder name)
// and reads it from the mod's ini file. Main thread only.
#include <string>

namespace vnta {

extern bool mod_active;               // a mod is active
extern std::string mod_folder_name;   // the mod's folder name under "mods\"
extern std::string mod_name;          // key "Mod" of the mod's ini file
extern std::string mod_version_text;  // key "Mod_Ver"
extern double mod_version;            // mod_version_text as a number
extern bool official_mod;             // the official flag of the mod's pak

}  // namespace vnta
