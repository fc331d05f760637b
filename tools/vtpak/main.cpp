// vtpak: builds, lists and unpacks pak archives.
//
//   vtpak build [--no-compression] [--no-scramble] [--official] [--key TEXT] <folder> <pak>
//   vtpak list <pak>                       one line per entry: name, kind, size
//   vtpak extract <pak> <name> <file>      sounds come out as plain WAV files
//   vtpak extract-all <pak> <folder>
//
// A pak path is used as given when that file exists, else with ".vtp" appended.
//
// A build writes a fresh pak (the same folder gives the same bytes); an existing pak file is
// replaced only by a complete one. It names on stderr every file it skipped (unreadable, no
// regular file, a name over 127 bytes, "^" in the path) and every folder it passed over, and then
// exits with code 1, as when the pak cannot be written. extract-all writes every entry it can,
// names each one that failed and then exits with code 1. Usage errors and any other error end
// with exit code 2. --help prints the usage, --version the version.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/pak.hpp"
#include "base/wav_file.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "tools/tool_main.hpp"

namespace fs = std::filesystem;
using namespace vnta;

namespace {

constexpr const char* usage_text =
    "usage: vtpak build [--no-compression] [--no-scramble] [--official] [--key TEXT] <folder> <pak>\n"
    "       vtpak list <pak>\n"
    "       vtpak extract <pak> <name> <file>\n"
    "       vtpak extract-all <pak> <folder>\n"
    "       vtpak --help | --version\n";

int usage(const std::string& what) { return tools::usage_error("vtpak", what); }

// The pak argument as TPak takes it: "|" + the absolute path without the ".vtp" extension.
std::string pak_argument(const std::string& path) {
    std::string p = fs::absolute(path).lexically_normal().string();
    if (p.size() > 4 && platform::iequals_ascii(p.substr(p.size() - 4), ".vtp")) p.resize(p.size() - 4);
    return "|" + p;
}

// Opens the pak for reading: the path as given when that file exists, else with ".vtp".
std::unique_ptr<TPak> open_pak(const std::string& path) {
    if (!platform::file_exists(path)) return std::make_unique<TPak>("vtpak", "", pak_argument(path));
    auto pak = std::make_unique<TPak>("vtpak", "", "", false, false, true);
    pak->OpenExactPath(path);
    return pak;
}

const char* kind_word(uint8_t kind) {
    switch (kind) {
        case pak_kind_stored: return "stored";
        case pak_kind_sound: return "sound";
        case pak_kind_compressed: return "compressed";
        case pak_kind_scrambled: return "scrambled";
    }
    return "unknown";
}

std::optional<std::string> entry_bytes(TPak& pak, const tpakentry& entry) {
    if (entry.kind == pak_kind_sound) return decode_wav_file(pak, entry.name);
    return pak.LoadFile(entry.name);
}

int build(std::vector<std::string> args) {
    bool no_compression = false, no_scramble = false, official = false;
    std::string key;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-compression") no_compression = true;
        else if (args[i] == "--no-scramble") no_scramble = true;
        else if (args[i] == "--official") official = true;
        else if (args[i] == "--key" && i + 1 < args.size()) key = args[++i];
        else if (args[i].starts_with("--")) return usage("unknown or incomplete switch " + args[i]);
        else paths.push_back(args[i]);
    }
    if (paths.size() != 2) return usage("build needs a folder and a pak");
    if (!platform::folder_exists(paths[0])) {
        std::fprintf(stderr, "vtpak: no folder %s\n", paths[0].c_str());
        return 1;
    }
    const std::string folder = fs::absolute(paths[0]).lexically_normal().string();
    TPak pak("vtpak", folder, pak_argument(paths[1]), no_compression, no_scramble, true);
    pak.extra.key_text = key;
    pak.extra.has_key_text = !key.empty();
    pak.extra.official = official;
    const bool built = pak.Build(false);
    for (const std::string& item : pak.build_skipped) std::fprintf(stderr, "vtpak: skipped %s\n", item.c_str());
    if (!built) {
        std::fprintf(stderr, "vtpak: building %s failed\n", pak.pak_path().c_str());
        return 1;
    }
    TPak check("vtpak", "", pak_argument(paths[1]));
    std::printf("%s: %zu entries\n", check.pak_path().c_str(), check.directory_count());
    if (!pak.build_skipped.empty()) {
        std::fprintf(stderr, "vtpak: %zu files or folders were not packed\n", pak.build_skipped.size());
        return 1;
    }
    return 0;
}

int list(const std::string& path) {
    auto owned = open_pak(path);
    TPak& pak = *owned;
    for (size_t i = 0; i < pak.directory_count(); ++i) {
        const tpakentry& e = pak.directory_entry(i);
        std::printf("%s\t%s\t%d\n", e.name.c_str(), kind_word(e.kind), e.file_size);
    }
    return 0;
}

int extract(const std::string& path, const std::string& name, const std::string& target) {
    auto owned = open_pak(path);
    TPak& pak = *owned;
    auto entry = pak.vfs().FileExists(name) ? pak.FindFile(name) : std::nullopt;
    if (!entry) {
        std::fprintf(stderr, "vtpak: %s holds no %s\n", path.c_str(), name.c_str());
        return 1;
    }
    pak.UnFindFile(&*entry);
    auto data = entry_bytes(pak, *entry);
    if (!data) {
        std::fprintf(stderr, "vtpak: cannot read %s\n", name.c_str());
        return 1;
    }
    platform::write_file_atomic(target, *data);
    return 0;
}

int extract_all(const std::string& path, const std::string& folder) {
    auto owned = open_pak(path);
    TPak& pak = *owned;
    int failures = 0;
    for (size_t i = 0; i < pak.directory_count(); ++i) {
        const tpakentry e = pak.directory_entry(i);
        // Names come from the file: only plain relative names are written out.
        if (!platform::is_plain_relative_name(e.name)) {
            std::fprintf(stderr, "vtpak: skipped unsafe name %s\n", e.name.c_str());
            ++failures;
            continue;
        }
        // A damaged entry or a failed write is named; the other entries still come out.
        try {
            auto data = entry_bytes(pak, e);
            if (!data) {
                std::fprintf(stderr, "vtpak: cannot read %s\n", e.name.c_str());
                ++failures;
                continue;
            }
            platform::write_file_atomic(platform::resolve_path(folder, e.name), *data);
        } catch (const vnta::Exception& error) {
            std::fprintf(stderr, "vtpak: %s: %s\n", e.name.c_str(), tools::one_line(error.what()).c_str());
            ++failures;
        }
    }
    if (failures) std::fprintf(stderr, "vtpak: %d of %zu entries not extracted\n", failures, pak.directory_count());
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtpak", args, usage_text)) return *code;
    if (args.empty()) return usage("a command is required");
    // No one to ask: a build that cannot create its file is abandoned (Ignore) and fails.
    platform::set_query_hook([](std::u16string_view text, std::u16string_view,
                                const std::vector<std::u16string>&, int) {
        std::fprintf(stderr, "vtpak: %s\n", tools::one_line(platform::utf16_to_utf8(text)).c_str());
        return 2;
    });
    return tools::run_tool("vtpak", [&] {
        init_pak_module();
        const std::string command = args[0];
        args.erase(args.begin());
        if (command == "build") return build(args);
        if (command == "list" && args.size() == 1) return list(args[0]);
        if (command == "extract" && args.size() == 3) return extract(args[0], args[1], args[2]);
        if (command == "extract-all" && args.size() == 2) return extract_all(args[0], args[1]);
        if (command == "list" || command == "extract" || command == "extract-all")
            return usage("wrong number of arguments for " + command);
        return usage("unknown command " + command);
    });
}
