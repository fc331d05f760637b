/*
 * Chooses a person's face by weighted draws and stores it as the portrait in the person record.
 * init_person_portrait starts from a given record, a gallery entry or random_face, which sets the
 * properties by nation and then draws components, clothing and colours in that order. Colours take
 * two steps: the chosen number is noted in the face type, then the colour is copied into the
 * portrait. Weights and chosen numbers live in the face type, which portraits share, so they hold
 * only until the next choice.
 */
#include "world/faces/face_choice.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/faces/gallery.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

// A positive p favours high affinities, a negative p low ones. With a = 0.25 and p = 0.5 the
// factor is 0.5; a = 0.75 and p = -0.5 gives 0.25 to the power 0.5, also 0.5. An affinity of 0
// under a positive p gives 0 and rules the entry out.
double xicht_weight_factor(double a, double p) {
    if (p == 0) return 1;
    if (p > 0) return std::pow(a, p);
    return std::pow(1 - a, -p);
}

namespace {

constexpr int32_t weight_scale = 1000000;

// A draw of 0..n-1 from the stream; the count is held to what a draw takes.
int32_t draw(int stream, int64_t n) {
    // Frequency sums are built in 64 bits, so a sum beyond INT32_MAX is cut here instead of
    // wrapping to a negative count.
    return random_stream(stream, static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

// Negative frequencies of damaged data count as 0.
int64_t frequency_of(int32_t f) { return std::max(f, 0); }

template <class Affinities>
double property_weight(const Affinities& affinities, const std::array<int32_t, xicht_properties + 1>& properties) {
    // The factors multiply, so one factor of 0 drops the entry whatever its other affinities say.
    // With property 2 at 100, properties 4 and 5 at 50 and the rest 0, affinities 80, 25 and 100
    // give 0.8 * 0.5 * 1 = 0.4.
    double w = 1;
    for (size_t p = 1; p <= xicht_properties; ++p)
        w *= xicht_weight_factor(affinities[p] / 100.0, properties[p] / 100.0);
    return w;
}

// The fallback when rounding leaves a rest after the last entry. It gives 1 when no entry can be
// chosen, so the container must not be empty.
int32_t last_eligible(const TXichtKompKontejner& c) {
    for (int32_t i = c.count(); i >= 1; --i)
        if (!c.at(i)->anim_only) return i;
    return 1;
}

}  // namespace

void TXichtPortret::ResetProperties() { properties.fill(50); }

void TXichtPortret::SetNation(int32_t n) {
    // Starting from 50 keeps strength and age at a middle value; a nation outside 1..3 leaves the
    // three nation properties at 50 as well. Nation 2 gives 0, 100, 0, 50, 50.
    ResetProperties();
    if (n >= 1 && n <= 3) {
        properties[1] = properties[2] = properties[3] = 0;
        properties[static_cast<size_t>(n)] = 100;
    }
}

// Draws by frequency alone, ignoring the properties. Frequencies 10 and 30 make a sum of 40: a
// draw of 15 gives r = 16, the first entry leaves 6 and the second -24, so 2 is returned.
int32_t TXichtPortret::ChooseComponentPlain(int32_t kind) {
    const TXichtKompKontejner& c = type->containers[static_cast<size_t>(kind)];
    int64_t sum = 0;
    int32_t eligible = 0;
    for (int32_t i = 1; i <= c.count(); ++i)
        if (!c.at(i)->anim_only) {
            sum += frequency_of(c.at(i)->frequency);
            ++eligible;
        }
    // With all frequencies 0 the draw counts over the whole list.
    if (sum == 0) return std::min(draw(13, eligible) + 1, std::max(c.count(), 1));
    int64_t r = draw(13, sum) + 1;
    for (int32_t i = 1; i <= c.count(); ++i) {
        if (c.at(i)->anim_only) continue;
        r -= frequency_of(c.at(i)->frequency);
        if (r <= 0) return i;
    }
    return last_eligible(c);
}

// Weighs each component by properties times frequency, then draws once. If every weight is 0, the
// plain draw by frequency decides instead.
int32_t TXichtPortret::ChooseComponent(int32_t kind) {
    const TXichtKompKontejner& c = type->containers[static_cast<size_t>(kind)];
    double total = 0;
    for (int32_t i = 1; i <= c.count(); ++i) {
        TXichtKomp* k = c.at(i);
        if (k->anim_only) continue;
        k->weight = property_weight(k->affinities, properties) * static_cast<double>(frequency_of(k->frequency));
        total += k->weight;
    }
    if (total == 0) return ChooseComponentPlain(kind);
    const double scale = weight_scale / total;
    int64_t r = draw(13, weight_scale) + 1;
    for (int32_t i = 1; i <= c.count(); ++i) {
        const TXichtKomp* k = c.at(i);
        if (k->anim_only) continue;
        // Rounding can make the shares add up to less than the range. Three equal weights take
        // 333333 each, so r = 1000000 still leaves 1 after the third, and last_eligible answers.
        r -= static_cast<int64_t>(std::nearbyint(k->weight * scale));
        if (r <= 0) return i;
    }
    return last_eligible(c);
}

// Like ChooseComponent, but only among names that contain the code. The names are lowered and the
// code is not, so it must come in lower case. An empty code is found in every name.
int32_t TXichtPortret::ChooseComponentByClass(int32_t kind, std::string_view code) {
    const TXichtKompKontejner& c = type->containers[static_cast<size_t>(kind)];
    std::vector<int32_t> taking;
    double total = 0;
    for (int32_t i = 1; i <= c.count(); ++i) {
        TXichtKomp* k = c.at(i);
        if (k->anim_only) continue;
        if (platform::ascii_lower(k->name).find(code) == std::string::npos) continue;
        k->weight = property_weight(k->affinities, properties) * static_cast<double>(frequency_of(k->frequency));
        total += k->weight;
        taking.push_back(i);
    }
    // A total of 0 covers both no matching name and matches without weight; the whole container is
    // then drawn from on stream 13. Past this line `taking` has at least one entry, which the last
    // return needs.
    if (total == 0) return ChooseComponentPlain(kind);
    const double scale = weight_scale / total;
    int64_t r = draw(21, weight_scale) + 1;
    for (int32_t i : taking) {
        r -= static_cast<int64_t>(std::nearbyint(c.at(i)->weight * scale));
        if (r <= 0) return i;
    }
    return taking.back();
}

void TXichtPortret::ChooseAllPlain() {
    for (int32_t k = 1; k <= xicht_kinds; ++k)
        slots[static_cast<size_t>(k)] = type->containers[static_cast<size_t>(k)].at(ChooseComponentPlain(k));
}

void TXichtPortret::ChooseAll() {
    for (int32_t k = 1; k <= xicht_kinds; ++k)
        slots[static_cast<size_t>(k)] = type->containers[static_cast<size_t>(k)].at(ChooseComponent(k));
}

// Replaces the clothing that ChooseAll has already drawn. That first draw still counts on stream
// 13, so leaving it out would shift the draws after it.
void TXichtPortret::ChooseClothing(std::string_view code) {
    slots[xicht_clothing] = type->containers[xicht_clothing].at(ChooseComponentByClass(xicht_clothing, code));
}

void TXichtPortret::SetComponentByName(int32_t kind, std::string_view component) {
    if (!type || kind < 1 || kind > xicht_kinds) return;
    const TXichtKompKontejner& c = type->containers[static_cast<size_t>(kind)];
    const int32_t i = xicht_find_component(c, component);
    if (i > 0) slots[static_cast<size_t>(kind)] = c.at(i);
}

void TXichtPortret::ChooseColourPlain(int32_t colour_kind) {
    TDruhBarvy& d = type->colour_kinds[static_cast<size_t>(colour_kind)];
    int64_t sum = 0;
    for (const txichtcolour& c : d.colours) sum += frequency_of(c.frequency);
    // Without any frequency no draw is made and the chosen number stays as it was.
    if (sum == 0) return;
    int64_t r = draw(13, sum) + 1;
    for (size_t i = 0; i < d.colours.size(); ++i) {
        r -= frequency_of(d.colours[i].frequency);
        if (r <= 0) {
            d.chosen = static_cast<int32_t>(i + 1);
            return;
        }
    }
}

void TXichtPortret::ChooseColour(int32_t colour_kind) {
    TDruhBarvy& d = type->colour_kinds[static_cast<size_t>(colour_kind)];
    double total = 0;
    for (txichtcolour& c : d.colours) {
        c.weight = property_weight(c.affinities, properties) * static_cast<double>(frequency_of(c.frequency));
        total += c.weight;
    }
    if (total == 0) {
        // Every colour weighs 0, so each gets an equal chance. For an empty list whatever number
        // comes out lies outside it, and chosen_colour reports no colour.
        d.chosen = draw(13, static_cast<int64_t>(d.colours.size())) + 1;
        return;
    }
    const double scale = weight_scale / total;
    int64_t r = draw(13, weight_scale) + 1;
    for (size_t i = 0; i < d.colours.size(); ++i) {
        r -= static_cast<int64_t>(std::nearbyint(d.colours[i].weight * scale));
        if (r <= 0) {
            d.chosen = static_cast<int32_t>(i + 1);
            return;
        }
    }
    d.chosen = static_cast<int32_t>(d.colours.size());
}

namespace {

// The chosen colour of a colour kind, or nil when the kind has none (a chosen number outside the
// list, from damaged data, counts as none).
const txichtcolour* chosen_colour(const TXichtTyp& type, int32_t k) {
    const TDruhBarvy& d = type.colour_kinds[static_cast<size_t>(k)];
    if (d.chosen < 1 || d.chosen > static_cast<int32_t>(d.colours.size())) return nullptr;
    return &d.colours[static_cast<size_t>(d.chosen - 1)];
}

}  // namespace

// Fills the four colour places of each component kind. Colour kind 0 takes the default colour, and
// a colour kind without a valid choice leaves the place as it was.
void TXichtPortret::TakeColours() {
    for (int32_t kind = 1; kind <= xicht_kinds; ++kind)
        for (size_t j = 1; j <= 4; ++j) {
            const int32_t k = type->containers[static_cast<size_t>(kind)].colour_kinds[j];
            txichtcolour& target = colours[static_cast<size_t>(kind)][j];
            if (k == 0) {
                target = type->default_colour;
            } else if (const txichtcolour* c = chosen_colour(*type, k)) {
                target = *c;
            }
        }
}

void TXichtPortret::TakeColoursWithSide() {
    for (int32_t kind = 1; kind <= xicht_kinds; ++kind)
        for (size_t j = 1; j <= 4; ++j) {
            const int32_t k = type->containers[static_cast<size_t>(kind)].colour_kinds[j];
            txichtcolour& target = colours[static_cast<size_t>(kind)][j];
            if (k == 0) {
                target = type->default_colour;
            } else if (k == 10) {
                // Colour kind 10 is the side colour and reaches the clothing only. The test comes
                // before chosen_colour, so a colour drawn for kind 10 is not used.
                if (kind == xicht_clothing) target = side_colour;
            } else if (const txichtcolour* c = chosen_colour(*type, k)) {
                target = *c;
            }
        }
}

void TXichtPortret::ChooseColoursPlain() {
    for (int32_t k = 1; k <= xicht_colour_kinds; ++k) ChooseColourPlain(k);
    TakeColours();
}

void TXichtPortret::ChooseColoursWeighted() {
    for (int32_t k = 1; k <= xicht_colour_kinds; ++k) ChooseColour(k);
    TakeColoursWithSide();
}

std::string xicht_class_code(int32_t person_class) {
    static const std::array<const char*, 22> codes = {"",    "sol", "del", "mec", "doc", "sni", "sni", "sol",
                                                      "mor", "baz", "baz", "nob", "zad", "",    "",    "sol",
                                                      "del", "bom", "",    "",    "",    ""};
    if (person_class < 0 || person_class >= static_cast<int32_t>(codes.size())) return {};
    return codes[static_cast<size_t>(person_class)];
}

namespace {

int32_t class_type_of(int32_t person_class) {
    if (person_class < 1 || person_class > def_classes_last) return 0;
    return def_human.classes[static_cast<size_t>(person_class)].class_type;
}

}  // namespace

std::string xicht_face_type_name(int32_t sex, int32_t person_class) {
    const int32_t t = class_type_of(person_class);
    if (t == classtype_apeman || t == classtype_critter || t == classtype_tiger) return "ape";
    return sex == 2 ? "female" : "male";
}

std::unique_ptr<TXichtPortret> random_face(int32_t sex, int32_t /*face*/, int32_t nation, int32_t person_class,
                                          int32_t side_colour, bool variant, int32_t style) {
    // The editor's scripts and dialogs may pass any sex; the game passes 1 or 2.
    if (program_profile() == ProgramProfile::editor && (sex < 1 || sex > 3))
        throw EXicht("UXichty.random_face: invalid sex");
    const std::string type_name = xicht_face_type_name(sex, person_class);
    // Asked first, so that a missing face type gives nil, while data that is there but faulty
    // makes xicht_face_type throw.
    if (!xicht_face_type_available(type_name)) return nullptr;
    TXichtTyp* type = xicht_face_type(type_name);
    if (!type) return nullptr;
    auto p = std::make_unique<TXichtPortret>(type);
    p->SetNation(nation);
    p->ChooseAll();
    set_portrait_background(p.get(), variant, style, false);
    // Must come before ChooseColoursWeighted, which copies the side colour onto the clothing.
    p->SetSideColor(side_colour);
    p->ChooseClothing(xicht_class_code(person_class));
    p->ChooseColoursWeighted();
    if (person_class == 11) {
        // The noble's hair is set last because ChooseAll and ChooseColoursWeighted fill the same
        // places and would overwrite it.
        p->SetComponentByName(xicht_hair, "noble1");
        p->SetHairColour(0, 85, 1);
        p->SetHairColour(side_colour, 85, 4);
    }
    const int32_t t = class_type_of(person_class);
    if (t == classtype_critter || t == classtype_tiger) set_animal_foreground(p.get(), person_class, style, false);
    return p;
}

void restyle_portrait(TXichtPortret& portrait, int32_t person_class, int32_t style) {
    set_portrait_background(&portrait, false, style, false);
    const int32_t t = class_type_of(person_class);
    if (t == classtype_critter || t == classtype_tiger) set_animal_foreground(&portrait, person_class, style, false);
}

namespace {

// Face types whose data failed once are not read again at every person.
std::set<std::string>& failed_types() {
    static std::set<std::string> failed;
    return failed;
}

void free_portrait(TXichtPortret* portrait) { delete portrait; }

TXichtPortret* copy_portrait(const TXichtPortret* portrait) { return clone_portret(*portrait).release(); }

}  // namespace

void (*portrait_picture_hook)(TXichtPortret& portrait, bool talking_frames) = nullptr;

bool portrait_is_local(const tclovek& person) { return !multiplayer || person.side == your_side; }

// The person owns its portrait through a raw pointer. The old one is deleted and the pointer
// cleared first, so every early return leaves nil there and not a dangling pointer.
void init_person_portrait(pjednotka person, const tportretrecord* given) {
    if (!person) return;
    if (person->portrait) {
        delete person->portrait;
        person->portrait = nullptr;
    }
    std::unique_ptr<TXichtPortret> portrait;
    const std::string type_name =
        given ? given->face_type : xicht_face_type_name(person->sex, person->class_);
    if (failed_types().count(type_name)) return;
    try {
        if (given) {
            if (!xicht_face_type_available(given->face_type)) return;
            portrait = std::make_unique<TXichtPortret>();
            portrait->ApplyRecord(*given);
            if (!portrait->type) return;
        } else {
            const uint8_t side = person->side <= def_sides_last ? person->side : 0;
            const int32_t colour = def_sides.sides[side].color;
            // The background follows this program's interface style: it is the picture only and
            // never reaches the person record, so the programs still agree. The plain background
            // is taken (no variant).
            constexpr bool variant = false;
            if (person->gallery_mode == 0) {
                portrait = random_face(person->sex, person->face, person->nation, person->class_, colour,
                                       variant, interface_style);
            } else {
                portrait = gallery_portret(person->gallery, person->face, person->nation, person->class_, colour,
                                           variant, interface_style);
            }
        }
    } catch (const Exception& e) {
        // A faulty gallery file costs only that person's face; faulty face data is not read again.
        if (given || person->gallery_mode == 0) failed_types().insert(type_name);
        log_write(log_channel_graphics, std::string("Face data: ") + e.what());
        return;
    }
    if (!portrait) return;
    person->colors[0] = xicht_skin_color(*portrait, 50);
    person->colors[1] = xicht_hair_color(*portrait, 35);
    // The key has to be made before it is read. The second character goes and eight are kept: "a
    // bcdefghij" becomes "abcdefgh".
    portrait->MakeHeadKey();
    std::string key = portrait->head_key;
    if (key.size() > 1) key.erase(1, 1);
    person->color_code = key.substr(0, 8);
    // A voice the portrait leaves at 0 is drawn by the person creation.
    if (portrait->voice != 0) person->voice = portrait->voice;
    // The portrait still belongs to the unique_ptr here, so it is freed if the hook throws; the
    // person takes it over only afterwards.
    if (portrait_picture_hook) portrait_picture_hook(*portrait, portrait_is_local(*person));
    person->portrait = portrait.release();
}

void install_face_hooks() {
    unit_hooks.free_portrait = free_portrait;
    unit_hooks.copy_dead_portrait = copy_portrait;
}

}  // namespace vnta
