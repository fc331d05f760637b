// Fuzzes the small readers of outside input; the first byte chooses the reader of the rest:
//   0: the settings key file (its lines and escapes): the rest is the file of a key; with bit 4 of
//      the first byte set (a write is slow: lock, sync, rename), a value written from the input
//      must read back and every value read must survive the rewrite of the file;
//   1: the unit-tag list of a saved script state (lines); what it reads saves and reloads equal;
//   2: the system's masks: the first line is a mask list, the other lines names, matched by
//      TMaska, mask_match and wildcard_match;
//   3: the official-flag trailer of a pak (pak_find_trailer3, pak_read_official_flag,
//      read_key_block, pak_is_official) and the directory behind it.
// Expected failures are vnta::Exception; anything else is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_list.hpp"
#include "base/pak_format.hpp"
#include "base/settings_tree.hpp"
#include "fuzz_support.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/script_records.hpp"

namespace {

using namespace vnta;

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Code units from byte pairs, so that every UTF-16 value (lone surrogates, NUL, '%') is reached.
std::u16string units_of(std::string_view bytes) {
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    return out;
}

std::u16string cut_at_nul(std::u16string text) {
    const size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
}

void settings_file(std::string_view bytes, bool write) {
    static const bool store_made = [] {
        const std::filesystem::path home = fuzz::temp_folder() / "config";
        ::setenv("VNTA_CONFIG_HOME", home.c_str(), 1);
        std::filesystem::create_directories(settings_store_folder());
        return true;
    }();
    (void)store_made;
    // A new tree for each input: a tree keeps what it read while the file's stamp is unchanged.
    const std::unique_ptr<TRegTree> tree = open_reg_tree(u"Fuzz\\Key");
    fuzz::write_temp_file(std::filesystem::relative(tree->file(), fuzz::temp_folder()).string(), bytes);

    std::vector<std::u16string> names = {u"Gamma", u"gamma", u"", u"a"};
    for (std::string_view line : lines_of(bytes)) names.push_back(platform::utf8_to_utf16(line.substr(0, line.find('='))));
    std::vector<std::u16string> values;
    for (const std::u16string& name : names) {
        values.push_back(tree->ReadStringW(name, u"\x01"));
        (void)tree->ReadString(name, "");
        (void)tree->ReadBool(name, false);
        (void)tree->ReadInteger(name, -7);
    }
    if (!write) return;
    // A value written from the input reads back, and every other value survives the rewrite.
    const std::u16string name = units_of(bytes.substr(0, 16));
    const std::u16string value = units_of(bytes.substr(std::min<size_t>(16, bytes.size())));
    tree->WriteStringW(name, value);
    if (tree->ReadStringW(name, u"\x01") != cut_at_nul(value)) std::abort();
    for (size_t i = 0; i < names.size(); ++i) {
        if (platform::iequals_ascii(platform::utf16_to_utf8(names[i]), platform::utf16_to_utf8(name)) &&
            names[i].size() == name.size())
            continue;
        if (tree->ReadStringW(names[i], u"\x01") != values[i]) std::abort();
    }
}

void unit_tag_list(std::string_view bytes) {
    const std::vector<std::string_view> lines = lines_of(bytes);
    size_t next = 0;
    auto read_line = [&]() -> std::string {
        if (next >= lines.size()) throw EInOutError("end of file");
        return std::string(lines[next++]);
    };
    try {
        load_unit_tags(read_line);
    } catch (const Exception&) {
        return;
    }
    const std::vector<tzuvetag> first = unit_tags;
    for (size_t i = 1; i < first.size(); ++i)
        if (first[i - 1].unit >= first[i].unit) std::abort();
    std::vector<std::string> saved;
    save_unit_tags([&](std::string_view line) { saved.emplace_back(line); });
    size_t k = 0;
    load_unit_tags([&]() -> std::string {
        if (k >= saved.size()) std::abort();
        return saved[k++];
    });
    if (k != saved.size()) std::abort();
    for (const tzuvetag& t : first)
        if (t.tag != 0 && get_unit_tag(t.unit) != t.tag) std::abort();
    clear_unit_tags();
}

void masks(std::string_view bytes) {
    const std::vector<std::string_view> lines = lines_of(bytes);
    const TMaska maska(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        (void)maska.Matches(lines[i]);
        const int32_t at = mask_match(lines[i], lines[0]);
        if (at != -1 && (at < 1 || at > static_cast<int32_t>(lines[i].size()) + 1)) std::abort();
        (void)platform::wildcard_match(lines[0], lines[i]);
        if (!platform::wildcard_match("*", lines[i])) std::abort();
    }
}

void official_flag(std::string_view bytes) {
    const int fd = ::memfd_create("pak", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    const int32_t position = pak_find_trailer3(fd);
    const int flag = pak_read_official_flag(fd, position);
    const bool official = pak_is_official("/proc/self/fd/" + std::to_string(fd));
    if (official != (position != 0 && flag != 0)) std::abort();
    for (int32_t from_end : {0, 7, 8, 9, 20, 50, 56}) {
        TExtraInfo extra;
        (void)read_key_block(fd, static_cast<int64_t>(bytes.size()), from_end, extra);
    }
    try {
        (void)read_pak_directory(fd, "fuzz.vtp");
    } catch (const EPakError&) {
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: settings_file(bytes, (data[0] & 0x10) != 0); break;
        case 1: unit_tag_list(bytes); break;
        case 2: masks(bytes); break;
        default: official_flag(bytes); break;
    }
    return 0;
}
