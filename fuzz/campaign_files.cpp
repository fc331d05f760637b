// Fuzzes the readers of campaign files; the first byte chooses the reader of the rest:
//   0: a missions.dat (UTF-16, BOM first) read into a campaign table; a table read must have
//      every mission number and count inside the table;
//   1: a campaign-state file read into slot 0; a state read must write back the text that reads
//      into the same state (write, read, write gives the same bytes);
//   2: campaign-save file names, one per line, decoded and inserted into the save tree, which
//      is then laid out and searched; every name decoded must compose back to itself.
// Expected failures are vnta::Exception; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/campaign.hpp"
#include "save/campaign_state.hpp"

namespace {

using namespace vnta;

void check(bool ok) {
    if (!ok) std::abort();
}

void fuzz_missions(std::string_view bytes) {
    tcampaign t = empty_campaign_table();
    try {
        read_campaign_missions(bytes, t, "missions.dat");
    } catch (const Exception&) {
        return;
    }
    for (const auto& m : t.missions) {
        check(m.next_count >= 0 && m.next_count <= campaign_max_answers);
        check(m.prev >= 0 && m.prev <= campaign_last_mission);
        for (int32_t n : m.next) check(n >= 0 && n <= campaign_last_mission);
    }
}

void fuzz_state(std::string_view bytes) {
    if (!read_campaign_state_text(bytes, 0)) {
        check(campaign_state[0].variables.empty() && campaign_state[0].characters.empty());
        return;
    }
    std::string first;
    try {
        first = campaign_state_text(0);
    } catch (const Exception&) {
        return;
    }
    check(read_campaign_state_text(first, 1));
    check(campaign_state_text(1) == first);
    clear_campaign_state(0);
    clear_campaign_state(1);
}

void fuzz_names(std::string_view bytes) {
    campaign = empty_campaign_table();
    campaign_code = "Am";
    for (int32_t m = 0; m <= campaign_last_mission; ++m)
        campaign.missions[static_cast<size_t>(m)].map =
            m <= 20 ? std::to_string(100 + m).substr(1) : std::to_string(m - (m <= 24 ? 4 : 8)) + (m <= 24 ? "a" : "b");
    free_campaign_saves();
    size_t lines = 0;
    while (!bytes.empty() && lines++ < 256) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        auto d = decode_campaign_save_name(line);
        if (!d) continue;
        tcampsave* s = insert_campaign_save(d->mission, d->path, d->letter);
        check(find_campaign_save(s->name) != nullptr);
        const std::string back = s->name.substr(campaign_code.size());
        auto again = decode_campaign_save_name(back);
        check(again && again->path == d->path && again->letter == d->letter);
    }
    layout_campaign_tree();
    for (tcampsave* c = campaign_save_root ? campaign_save_root->first_child : nullptr; c; c = c->next_sibling)
        check(find_campaign_save_at(c->row, c->position) != nullptr);
    if (campaign_save_root && campaign_save_root->first_child) {
        tcampsave* child = new_campaign_save(campaign_save_root->first_child, 1, 1, 0, 0, 0);
        if (child) check(child->parent == campaign_save_root->first_child);
    }
    free_campaign_saves();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            fuzz_missions(rest);
            break;
        case 1:
            fuzz_state(rest);
            break;
        default:
            fuzz_names(rest);
            break;
    }
    return 0;
}
