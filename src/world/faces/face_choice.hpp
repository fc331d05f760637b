#pragma once
// Random faces of people: the portrait of a person whose face is not stored whole is chosen from
// the face type by the person's sex, nation, class and side. Every draw comes from random stream
// 13, the clothing's final draw from stream 21; both are checksummed, so every program (the server
// too) makes the same choices at person creation. The choice routines themselves are methods of
// TXichtPortret (portrait.hpp); this header holds what the person creation uses.
#include <cstdint>
#include <memory>
#include <string>

#include "world/faces/portrait.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Weight factor of an affinity a and a property p (both already divided by 100): 1 for p = 0,
// a^p for p > 0, (1 - a)^-p for p < 0.
double xicht_weight_factor(double a, double p);

// The clothing class code of a person class ("sol", "del", ...; empty for classes without one).
std::string xicht_class_code(int32_t person_class);
// The face type of a person: "ape" for the class types 6, 7 and 8, else "male" or "female" by sex.
std::string xicht_face_type_name(int32_t sex, int32_t person_class);

// A new random portrait: face type by class type and sex, properties by nation, every component
// weighted, the background of the interface style, the side colour, clothing by class code, the
// colours weighted with the side colour, for the noble class the hair "noble1" with black and
// side-coloured hair, and for animals the foreground. The face number is not used. Nil when the
// face type is not available (no draw is made then). The editor refuses a sex outside 1..3
// (EXicht "UXichty.random_face: invalid sex").
std::unique_ptr<TXichtPortret> random_face(int32_t sex, int32_t face, int32_t nation, int32_t person_class,
                                          int32_t side_colour, bool variant, int32_t style);

// The portrait step of the person creation: a given record becomes the portrait, a generated face
// is chosen at random, a gallery face is copied from the person's gallery entry (none when the
// gallery or entry is missing); a voice the portrait names becomes the person's; the person takes the skin shade 50 and hair shade 35 into `colors` and the
// head key (without its blank, at most 8 characters) into `color_code`. Without face data the
// person keeps no portrait and nothing is drawn. Faulty face data is logged on channel 13 and
// leaves the person without a portrait.
void init_person_portrait(pjednotka person, const tportretrecord* given);
// The presentation's step after a person's portrait was chosen: the game and the editor compose
// its picture here, and with talking_frames the frames of its talking face (nil in the server and
// vtsim). It draws no random number and changes nothing of the person.
extern void (*portrait_picture_hook)(TXichtPortret& portrait, bool talking_frames);
// Whether a person's talking frames are made: for every person outside multiplayer, else only for
// the people of the local player's side.
bool portrait_is_local(const tclovek& person);

// A portrait in another interface style: the style's background and, for the animals, their
// foreground; the picture is to be composed again (portrait_picture_hook).
void restyle_portrait(TXichtPortret& portrait, int32_t person_class, int32_t style);

// Installs the portrait step and the portrait release and copy into the unit and creation hooks.
void install_face_hooks();

}  // namespace vnta
