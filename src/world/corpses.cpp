/*
 * Keeps the remains of dead units in a global singly linked list that owns its records. The two
 * makers copy a unit into a request, and create_corpse_record turns any request into a record, so
 * both kinds share one path. The picture hooks, when installed, run after the record is filled and
 * again before it is deleted.
 */
#include "world/corpses.hpp"

#include "base/random_streams.hpp"
#include "world/screen_geometry.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

tcorpse* corpses = nullptr;
tcorpsehooks corpse_hooks;

namespace {

tcorpserequest request_from(const tclovek& u) {
    tcorpserequest r;
    r.x = u.x;
    r.y = u.y;
    r.nation = u.nation;
    r.side = u.side;
    r.dir = u.dir;
    r.step_dir = u.move_step <= 6 ? u.move_step : 6;
    return r;
}

}  // namespace

tcorpse* create_corpse_record(const tcorpserequest& request) {
    auto* c = new tcorpse{};
    c->nation = request.nation;
    c->sex = request.sex;
    c->class_ = request.class_;
    c->side = request.side;
    c->chassis = request.chassis;
    c->x = request.x;
    c->y = request.y;
    c->dir = request.dir;
    // Limited here as well, because a request may be built elsewhere and the value indexes hex_dx
    // and hex_dy below.
    c->step_dir = request.step_dir <= 6 ? request.step_dir : 6;
    c->color1 = request.color1;
    c->color2 = request.color2;
    c->color_code = request.color_code.substr(0, 8);
    c->color_digit = static_cast<uint8_t>(c->color_code.empty() ? 0 : c->color_code[0] - '0');
    c->kind_value = request.kind_value;
    c->age = request.age;
    c->variant = random_stream_19(4) + 1;
    // The position may come from a save and the hex it came from may lie beside the map.
    hex_screen_xy_checked(c->x, c->y, c->screen_x, c->screen_y);
    // The hex it came from is its own minus the step. Subtracting in 64 bits keeps an extreme
    // coordinate from overflowing int32.
    hex_screen_xy_checked(static_cast<int32_t>(int64_t(c->x) - hex_dx[c->step_dir]),
                          static_cast<int32_t>(int64_t(c->y) - hex_dy[c->step_dir]), c->from_screen_x, c->from_screen_y);
    if (corpse_hooks.init_pictures) corpse_hooks.init_pictures(c);
    c->next = corpses;
    corpses = c;
    return c;
}

tcorpse* create_wreck(pjednotka vehicle) {
    if (!vehicle) return nullptr;
    tcorpserequest r = request_from(*vehicle);
    r.chassis = vehicle->chassis;
    r.kind_value = 12;
    return create_corpse_record(r);
}

tcorpse* create_corpse(pjednotka person) {
    if (!person) return nullptr;
    tcorpserequest r = request_from(*person);
    r.sex = person->sex;
    r.class_ = person->class_;
    r.color_code = person->color_code;
    r.color1 = person->colors[0];
    r.color2 = person->colors[1];
    switch (person->class_) {
        case 13: case 20: r.kind_value = 2; break;
        case 14: case 18: r.kind_value = 5; break;
        default: r.kind_value = 12; break;
    }
    return create_corpse_record(r);
}

void destroy_corpse(tcorpse* corpse) {
    if (!corpse) return;
    // `link` is the pointer that leads to the record, so the head needs no special case. Only
    // addresses are compared until a match is found.
    tcorpse** link = &corpses;
    while (*link && *link != corpse) link = &(*link)->next;
    if (!*link) return;
    *link = corpse->next;
    if (corpse_hooks.free_pictures) corpse_hooks.free_pictures(corpse);
    delete corpse;
}

void destroy_all_corpses() {
    while (corpses) destroy_corpse(corpses);
}

}  // namespace vnta
