// Fuzzes the load form's save rows: an arbitrary UTF-16 save name gets its campaign key, its
// list row and its description, and the full name and description come back from the row as
// they were. Every row's plain text is made too (the list draws it through the row markup).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menus/load_form.hpp"
#include "ui/skinned_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string name;
    for (size_t i = 0; i + 1 < size && name.size() < 256; i += 2) name.push_back(char16_t(data[i] | data[i + 1] << 8));
    const std::u16string row = vnta::save_row_text(name);
    if (vnta::row_full_name(row) != name) std::abort();
    if (vnta::row_description(row) != vnta::save_description(name)) std::abort();
    const std::u16string key = vnta::campaign_key(name);
    if (!key.empty() && (key.size() != 6 || row.compare(0, 6, key) != 0)) std::abort();
    const vnta::TR record = vnta::save_record(name, 0);
    if (record.name.size() > name.size()) std::abort();
    (void)vnta::markup_plain_text(row);
    (void)vnta::markup_runs(row, 0);
    return 0;
}
