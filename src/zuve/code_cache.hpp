#pragma once
// The compiled-code cache of a mission's script and the compile driver: `code.bin` holds the
// compiled script (variable counts, blocks, triggers, event handlers, code, strings and the
// variable names), `crc.bin` beside it carries the cache marker that makes it trusted. A mission
// loads its script from a valid cache, else compiles its modules from source. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace vnta {

// The first 32-bit little-endian word of every `crc.bin` that makes a cache trusted ("ZVC1").
inline constexpr uint32_t zuve_cache_marker = 0x3143565A;

// A `code.bin` that cannot be read: "Unexpected end of file (ZUVE_load_bin)" for a short file,
// else the damage found.
class EZuveLoadBinError : public Exception {
public:
    using Exception::Exception;
};

// The mission folder of a mission path (folder and name joined by a backslash): "Missions\" + it.
std::string mission_folder(std::string_view mission);

// The cache marker word of a `crc.bin`; false when the file is missing, shorter than 4 bytes or
// cannot be read.
bool read_crc_bin(std::string_view path, uint32_t& word);
// The game's and the editor's step that would write `crc.bin`: writes nothing (whatever ships a
// cache ships its `crc.bin`: the marker word, little-endian).
void write_crc_bin(std::string_view path);

// Whether the cache of the mission folder may be used: `crc.bin` carries the marker, `code.bin`
// exists, and no module source of the module list (compiled or not), no "..\ZUVE\Prg\Constants.dat"
// and no `map.txt` of the folder is newer than it.
bool script_cache_valid(std::string_view folder);

// Loads a `code.bin` (a data name) into the script runtime, replacing the script held. Every count
// and length is checked against the file and the format's limits; a damaged or short file raises
// EZuveLoadBinError and leaves no script loaded. The editor's position and breakpoint tables are
// cleared: a loaded code has no source positions.
void load_code_bin(std::string_view path);
// The same over bytes held in memory.
void load_code_bin_data(std::string_view data);

// The `code.bin` bytes of the script held.
std::string code_bin_data();
// Writes `code.bin` (a data name, placed through local_data_path) by a temporary file and a
// rename, so that a failed write leaves no partial file behind. EInOutError on failure.
void write_code_bin(std::string_view path);

// Loads the mission's cache when it is valid and prepares the run; false otherwise (a damaged
// cache is logged and counts as invalid). The module list must be set.
bool load_compiled_script(std::string_view mission);
// Compiles and links the "+" modules of the module list from "Missions\" + mission + "\" + module
// + ".src" and prepares the run; compile and link errors propagate. The result is `script_loaded`.
bool compile_mission_scripts(std::string_view mission);

// Makes a loaded script ready for its first tick (once: nothing after its start or without a
// script): variable areas empty, every trigger and handler enabled, the script globals reset. The
// editor's build first checks that no thread and no variable area is left ("PrepareToRun: threads
// not destroyed", "PrepareToRun: global variables not destroyed", ... export, ... local).
void prepare_script_run();
// Releases the whole script: areas, threads, scopes, strings, definitions and code.
void free_script_runtime();
// Program start: nothing loaded, every table empty.
void init_script_globals();

}  // namespace vnta
