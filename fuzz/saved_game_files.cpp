// Fuzzes the readers of a saved game's own files; the first byte chooses the reader of the rest:
//   0: the save description; a description read must hold only plain relative file names;
//   1: the unit-identifier file; every number kept must be a unit number 1..2000;
//   2: the dialog log; a log read must write bytes that read back into the same log.
// Expected failures are vnta::Exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.hpp"
#include "save/dialog_log_file.hpp"
#include "save/saved_game_loader.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

void fuzz_description(std::string_view bytes) {
    tsavedescription d;
    try {
        d = parse_save_description(std::string(bytes));
    } catch (const Exception&) {
        return;
    }
    check(!d.mission.empty() && !d.map.empty());
    for (const std::string* name : {&d.mission, &d.map, &d.unit_identifiers, &d.input_file, &d.output_file, &d.zuve,
                                    &d.dialogs}) {
        check(name->empty() || platform::is_plain_relative_name(*name));
    }
}

void fuzz_identifiers(std::string_view bytes) {
    try {
        read_unit_identifiers_text(std::string(bytes));
    } catch (const Exception&) {
        free_unit_identifiers();
        return;
    }
    check(unit_identifiers.has_value());
    for (const auto& e : unit_identifiers->entries()) check(e.value >= 1 && e.value <= max_units);
    free_unit_identifiers();
}

bool same(const std::vector<TDialogLog>& a, const std::vector<TDialogLog>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].kind != b[i].kind || a[i].jump != b[i].jump || a[i].x != b[i].x ||
            a[i].y != b[i].y)
            return false;
    }
    return true;
}

void fuzz_dialogs(std::string_view bytes) {
    std::vector<TDialogLog> log;
    if (!parse_dialog_log(bytes, log)) {
        check(log.empty());
        return;
    }
    std::vector<TDialogLog> again;
    check(parse_dialog_log(dialog_log_bytes(log), again));
    check(same(log, again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: fuzz_description(rest); break;
        case 1: fuzz_identifiers(rest); break;
        default: fuzz_dialogs(rest); break;
    }
    return 0;
}
