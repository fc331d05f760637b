#pragma once
// Corpses and vehicle wrecks that stay on the ground after a unit dies, in one singly linked
// list (`corpses`), newest first. Main thread only.
#include <cstdint>
#include <string>

#include "gfx/picset.hpp"
#include "world/unit_record.hpp"

namespace vnta {

class TRegPic;  // a registered picture of the map view (drawing)

struct tcorpse {
    uint8_t nation = 0;
    uint8_t sex = 0;
    uint8_t class_ = 0;
    uint8_t side = 0;
    uint8_t chassis = 0;      // 0 for a person, the vehicle's chassis for a wreck
    int32_t x = 0;
    int32_t y = 0;
    int32_t from_screen_x = 0;  // screen position of the hex it came from
    int32_t from_screen_y = 0;
    int32_t screen_x = 0;       // screen position of its own hex
    int32_t screen_y = 0;
    uint8_t dir = 0;
    uint8_t step_dir = 6;       // 6: it was not moving
    int32_t color1 = 0;
    int32_t color2 = 0;
    std::string color_code;     // up to 8 characters
    uint8_t color_digit = 0;    // first character of color_code minus '0'
    int32_t kind_value = 0;
    int32_t variant = 1;        // picture variant 1..4
    int32_t age = 0;
    tpalette16 palette;         // its own copy, made and freed by the drawing (corpse_hooks)
    // The current and previous registered picture, owned by the drawing (freed with the palette).
    TRegPic* picture = nullptr;
    TRegPic* old_picture = nullptr;
    tcorpse* next = nullptr;
};

// What the loader of saved worlds (and the two makers below) hand to create_corpse_record.
struct tcorpserequest {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t nation = 0;
    uint8_t sex = 0;
    uint8_t class_ = 0;
    uint8_t side = 0;
    uint8_t chassis = 0;
    uint8_t dir = 0;
    uint8_t step_dir = 6;
    int32_t color1 = 0;
    int32_t color2 = 0;
    int32_t age = 0;
    int32_t kind_value = 0;
    std::string color_code;
};

// The corpse list, newest first.
extern tcorpse* corpses;

// Pictures of a corpse (the two " mrtvola" pictures and its palette); nothing until the drawing
// installs them.
struct tcorpsehooks {
    void (*init_pictures)(tcorpse* corpse) = nullptr;
    void (*free_pictures)(tcorpse* corpse) = nullptr;
};
extern tcorpsehooks corpse_hooks;

// A new corpse from the request at the head of the list; its picture variant is a draw of random
// stream 19 (1..4). Returns it.
tcorpse* create_corpse_record(const tcorpserequest& request);
// The wreck of a dead vehicle (kind value 12, no colours).
tcorpse* create_wreck(pjednotka vehicle);
// The corpse of a dead person (kind value 2 for classes 13 and 20, 5 for 14 and 18, else 12).
tcorpse* create_corpse(pjednotka person);
// Takes the corpse out of the list and frees it; a corpse not in the list is left alone.
void destroy_corpse(tcorpse* corpse);
// Destroys every corpse.
void destroy_all_corpses();

}  // namespace vnta
