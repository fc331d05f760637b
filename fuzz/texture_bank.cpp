// Fuzz target: the editor's texture bank over its two files. Bytes 0..3 hold the length L of the
// texture file (".gmg") that follows; the rest is the mask file ("textures\dummy.dat"). A texture
// file the check takes becomes the current list and its first textures are made slots, copied and
// shaded; the mask file goes through the ground-texture preparation, for twenty ground types.
// Every slot the table names must exist and be tiled from a texture of at least one texel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_order.hpp"
#include "editor/core/texture_bank.hpp"
#include "platform/dialogs.hpp"
#include "world/def_sides.hpp"

namespace {

using namespace vnta;
using namespace vnta::editor;

void install() {
    platform::set_message_box_hook([](std::u16string_view, std::u16string_view, platform::BoxKind) {});
    def_grounds_max = def_grounds_last;
    for (int32_t g = 1; g <= def_grounds_last; ++g) def_grounds.grounds[size_t(g)].dummy_color = 0x0F1E2D * g;
}

void check_slot(int32_t number) {
    const ttextureslot* slot = texture_slot(number);
    if (!slot || slot->width == 0 || slot->height == 0 ||
        slot->texels.size() != size_t(slot->row_bytes) * (size_t(slot->height) + texture_pad_rows))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (install(), true);
    (void)installed;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t length = size >= 4 ? std::min<size_t>(load_u32le(data), size - 4) : 0;
    const std::string_view gmg = input.substr(std::min<size_t>(4, size), length);
    const std::string_view masks = input.substr(std::min<size_t>(4, size) + length);

    std::string reason;
    current_texture_list = decode_texture_list(gmg, reason);
    if (current_texture_list) {
        const int32_t shown = std::min(current_texture_list->count(), 4);
        for (int32_t i = 0; i < shown; ++i) {
            const int32_t n = texture_slot_from_list(current_texture_list->entries[size_t(i)].name.name);
            check_slot(n);
            check_slot(shaded_texture_slot(copy_texture_slot(n), i, i, 0x507090));
        }
        if (current_texture_list->count() > 0) delete_texture(*current_texture_list, 0);
    } else if (reason.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    build_ground_textures(masks, "fuzz");
    for (const int16_t slot : ground_texture_table)
        if (slot != 0) check_slot(slot);
    free_texture_bank();
    free_texture_list(current_texture_list);
    return 0;
}
