// Value previews, side strength, the plus order string, the one-time hints and the name texts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/language_state.hpp"
#include "base/settings_tree.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/side_statistics.hpp"
#include "sim/value_previews.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The statistics and the log outlive a game; each test starts them empty.
void clear_records() {
    clear_side_statistics();
    clear_dialog_log();
}

// This slot stacks normally in the side strength, unlike us_double_laser, which gets the same
// weapon row below but is counted differently.
constexpr uint8_t test_weapon = 20;

// A soldier class with one attack (range 4) and a weapon with an attack row.
void arm_definitions() {
    // The definitions are global tables, so these values must be set before a test computes any
    // figures from them. Attacks and their three columns are numbered from 1, and slot 0 stays
    // zero. The soldier's eff columns add up to 100 and the weapon's to 300, the numbers with
    // which the worked figures for people and vehicles begin.
    tdefclass& soldier = def_human.classes[class_soldier];
    soldier.attack_count = 1;
    soldier.attacks[1].max_range = 4;
    soldier.attacks[1].damage = {0, 10, 5, 5};
    soldier.attacks[1].eff = {0, 50, 30, 20};
    soldier.attacks[1].anim = {0, 0, 2, 0};
    tdefweapon& weapon = def_vehicles.weapons[test_weapon];
    weapon.has_attack = true;
    weapon.attack.max_range = 6;
    weapon.attack.damage = {0, 30, 30, 30};
    weapon.attack.eff = {0, 100, 100, 100};
    weapon.attack.anim = {0, 0, 7, 0};
    def_vehicles.weapons[us_double_laser] = weapon;
    def_vehicles.chassis[1].speed = 20;
    def_vehicles.chassis[1].defence = 8;
    // The protection of 5 is the second factor in the vehicle figures of the strength table.
    def_vehicles.chassis[1].protection = 5;
    def_human.classes[class_tiger].attacks[1].eff = {0, 73, 0, 0};
}

// ---- Previews ----

TEST(ValuePreviews, ImaginedCrewsGiveTheValuesOfARealCrew) {
    // Two vehicles of one make are compared: one really has the crew, the other is only asked what
    // it would be like with it. Equal records show that the preview follows the same rules as a
    // real crew.
    TestWorld w;
    clear_records();
    arm_definitions();
    struct Case {
        const char* what;
        uint8_t control;
    } cases[] = {{"driven", control_manual}, {"remote", control_remote}};
    for (const Case& c : cases) {
        pjednotka crewed = w.vehicle(10, 10, 0, 1, {.control = c.control, .weapon = test_weapon});
        pjednotka empty = w.vehicle(20, 10, 0, 1, {.control = c.control, .weapon = test_weapon});
        pjednotka crew = w.person(14, 14, 1, class_mechanic);
        // A skill above zero gives the crew something to contribute.
        crew->skills[3] = 4;
        if (c.control == control_manual) {
            // A driver leaves the map by hand: his hexes are freed while he still counts as
            // placed, then person and vehicle are linked in both directions.
            vacate_unit_hexes(crew, true);
            crew->placed = 0;
            crew->inside = crewed;
            crewed->driver = crew;
        } else {
            // A remote driver stays on his hex. He only counts the vehicle he controls, and the
            // vehicle points to him.
            crew->remote_count = 1;
            crewed->remote_driver = crew;
        }
        // The person's own figures are brought up to date first, since those of the vehicle depend
        // on its crew.
        update_human_stats(crew);
        update_vehicle_stats(crewed);
        update_vehicle_stats(empty);
        const tunitproperties real = get_unit_properties(crewed);
        // Guards the comparison below, which would also hold between two records without any
        // attack.
        EXPECT_GT(real.attack[2], 0) << c.what;
        EXPECT_EQ(imagine_unit_properties(empty, crew, 0), real) << c.what;
        // The preview must leave no trace: the vehicle is still without a driver of either kind.
        EXPECT_EQ(empty->driver, nullptr) << c.what;
        EXPECT_EQ(empty->remote_driver, nullptr) << c.what;
        // Without a crew the record differs, so the equality above cannot come from a preview that
        // ignores the person.
        EXPECT_NE(imagine_unit_properties(empty, nullptr, 0), real) << c.what;
    }
}

// Here the preview mixes two sources: range and attack come from the person, sight from the
// building. That is why it is compared with single fields and not with the record of the manned
// barracks, whose attack is zero.
TEST(ValuePreviews, APersonInABarracksLendsHisAttack) {
    TestWorld w;
    clear_records();
    arm_definitions();
    pjednotka manned = w.building(10, 10, 0, 1, b_barracks);
    pjednotka empty = w.building(20, 10, 0, 1, b_barracks);
    pjednotka soldier = w.occupant_for(manned, class_soldier);
    soldier->skills[1] = 3;
    update_human_stats(soldier);
    update_building_stats(manned);
    update_building_stats(empty);
    EXPECT_EQ(get_unit_properties(manned).attack, (std::array<int32_t, 4>{})) << "the building itself has no weapon";
    const tunitproperties seen = imagine_unit_properties(empty, soldier, 0);
    EXPECT_EQ(seen.range, soldier->fire_max_range);
    EXPECT_EQ(seen.sight, manned->sight_range);
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(seen.attack[static_cast<size_t>(c)], human_attack_strength(soldier, c));
    // The soldier is only imagined inside; he still occupies the other barracks.
    EXPECT_EQ(empty->occupant_count, 0);
}

TEST(ValuePreviews, APersonAloneAndTheEmptyCases) {
    TestWorld w;
    clear_records();
    arm_definitions();
    pjednotka soldier = w.person(5, 5, 1, class_soldier);
    soldier->attributes = {0, 12, 9};
    soldier->skills[1] = 2;
    update_human_stats(soldier);
    // Without a unit the person is judged on his own, just as he stands.
    EXPECT_EQ(imagine_unit_properties(nullptr, soldier, 0), get_unit_properties(soldier));
    pjednotka mechanic = w.person(7, 5, 1, class_mechanic);
    // The mechanic gets the soldier's attributes and skills before his figures are computed, so
    // the class is the only difference left. The third argument must then turn the soldier's
    // record into the mechanic's; 0 keeps his own class.
    mechanic->attributes = soldier->attributes;
    mechanic->skills = soldier->skills;
    update_human_stats(mechanic);
    EXPECT_EQ(imagine_unit_properties(nullptr, soldier, class_mechanic), get_unit_properties(mechanic));
    // With nothing to judge, and for a crate even with a person named, the result is the default
    // record and not an error.
    EXPECT_EQ(imagine_unit_properties(nullptr, nullptr, 0), tunitproperties{});
    pjednotka crate = w.crate(9, 9);
    EXPECT_EQ(imagine_unit_properties(crate, soldier, 0), tunitproperties{});
    EXPECT_EQ(get_unit_properties(crate), tunitproperties{});
}

// ---- Side strength ----

struct StrengthCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one fills a fresh world.
    void (*make)(TestWorld& w);
    // In the order people, vehicles, buildings.
    tsidestrength expected;
};

pjednotka strong_person(TestWorld& w, uint8_t side, uint8_t cls, uint8_t nation, int32_t hp, int32_t armour) {
    pjednotka p = w.person(5, 5, side, cls, nation);
    p->hp = hp;
    p->armour = armour;
    return p;
}

// The turret needs a base for its power, and the base is made from the depot. Powers of 100, 64
// and 0 give v = 100, 80 and 10, so the loss is not proportional and never reaches zero. At 64: 80
// x 300 div 100 = 240, 240 x 10 x 765 div 256 = 7171, div 330 = 21.
pjednotka strong_turret(TestWorld& w, uint8_t power, uint8_t weapon = test_weapon) {
    pjednotka depot = w.building(30, 30, 0, 1, b_depot);
    pjednotka t = w.building(10, 10, 0, 1, b_turret);
    t->turret_weapon = weapon;
    t->base = static_cast<int16_t>(w.base(1, power, 100, depot));
    t->armour = 10;
    return t;
}

// Both divisions drop their remainder, so their order matters. A figure above 65535 is reported as
// -1: an armour of 44151 gives 13107328, and div 200 that is 65536. At an armour of 100000 the
// product before the division is 7600000000, which no longer fits 32 bits.
const StrengthCase strength_cases[] = {
    // 100 x 20 x (1000 - 240) div 256 = 5937; div 200
    {"a soldier", [](TestWorld& w) { strong_person(w, 1, class_soldier, 1, 1000, 20); }, {29, 0, 0}},
    {"too strong for 16 bits", [](TestWorld& w) { strong_person(w, 1, class_soldier, 1, 1000, 100000); }, {-1, 0, 0}},
    // 100 x 26948 x 760 div 256 = 8000142; div 200: above 32767, still an unsigned 16-bit figure
    {"strong, within 16 unsigned bits", [](TestWorld& w) { strong_person(w, 1, class_soldier, 1, 1000, 26948); }, {40000, 0, 0}},
    // 100 x 44150 x 760 div 256 = 13107031; div 200 = 65535, the largest figure
    {"the largest figure", [](TestWorld& w) { strong_person(w, 1, class_soldier, 1, 1000, 44150); }, {65535, 0, 0}},
    {"one more is too much", [](TestWorld& w) { strong_person(w, 1, class_soldier, 1, 1000, 44151); }, {-1, 0, 0}},
    {"a dying soldier", [](TestWorld& w) { strong_person(w, 1, class_soldier, 2, 100, 20); }, {0, 0, 0}},
    {"a dying nation-2 soldier on drugs",
     [](TestWorld& w) {
         // A health of 100 lies below the 240 that is taken off, so without the technology the
         // soldier counts for nothing. With it the last factor is 105, and 820 div 200 gives 4.
         TestWorld::research(1, tech_StimDrugs);
         strong_person(w, 1, class_soldier, 2, 100, 20);  // 100 x 20 x 105 div 256 = 820
     },
     {4, 0, 0}},
    {"a tamed tiger",
     [](TestWorld& w) {
         // The tiger itself belongs to side 0; its strength goes to the side of its tamer. 3040
         // div 200 gives 15.
         pjednotka tiger = strong_person(w, 0, class_tiger, 0, 1000, 20);  // q = 365: 3040
         tiger->tamer = w.person(9, 9, 1, class_mechanic);
     },
     {15, 0, 0}},
    {"another side's tiger",
     [](TestWorld& w) { strong_person(w, 0, class_tiger, 0, 1000, 20)->tamer = w.person(9, 9, 2, class_mechanic); },
     {0, 0, 0}},
    // 300 x 5 x 760 div 256 = 4453; div 260
    {"a vehicle", [](TestWorld& w) { w.vehicle(10, 10, 0, 1, {.weapon = test_weapon}); }, {0, 17, 0}},
    {"a vehicle without fuel", [](TestWorld& w) { w.vehicle(10, 10, 0, 1, {.weapon = test_weapon})->out_of_fuel = 1; }, {0, 0, 0}},
    {"two double lasers count once",
     [](TestWorld& w) {
         // Had both vehicles counted, 4452 div 260 would give 17. One counts, and at 150 instead
         // of the 300 of the test weapon, although both have the same attack row.
         w.vehicle(10, 10, 0, 1, {.weapon = us_double_laser});
         w.vehicle(14, 10, 0, 1, {.weapon = us_double_laser});  // 150 x 5 x 760 div 256 = 2226
     },
     {0, 8, 0}},
    // v x 300 div 100 x 10 x 765 div 256, div 330
    {"a turret at full power", [](TestWorld& w) { strong_turret(w, 100); }, {0, 0, 27}},
    {"a turret at 64 per cent (v = 80)", [](TestWorld& w) { strong_turret(w, 64); }, {0, 0, 21}},
    {"a turret without power (v = 10)", [](TestWorld& w) { strong_turret(w, 0); }, {0, 0, 2}},
    {"a barracks", [](TestWorld& w) { w.building(10, 10, 0, 1, b_barracks)->armour = 10; }, {0, 0, 6}},
};

TEST(SideStrength, EachTermOverASmallWorld) {
    for (const StrengthCase& c : strength_cases) {
        TestWorld w;
        clear_records();
        arm_definitions();
        c.make(w);
        const tsidestrength s = side_strength(1);
        EXPECT_EQ(s.people, c.expected.people) << c.what;
        EXPECT_EQ(s.vehicles, c.expected.vehicles) << c.what;
        EXPECT_EQ(s.buildings, c.expected.buildings) << c.what;
        // No case gives side 3 a unit, so a figure here would mean that units are credited to the
        // wrong side.
        const tsidestrength other = side_strength(3);
        EXPECT_EQ(other.people + other.vehicles + other.buildings, 0) << c.what;
    }
}

// ---- Orders ----

TEST(PlusGameString, SixDigitTickAndThreeFourDigitFields) {
    EXPECT_EQ(plus_game_string(350, 1, 22, 333), "000350>+0001 0022 0333 ");
    // The tick keeps only its last six digits, so 1234567 becomes 234567 and the field never grows
    // wider.
    EXPECT_EQ(plus_game_string(1234567, 4444, 0, 9), "234567>+4444 0000 0009 ");
    // The queue is shared, so older strings are dropped first; otherwise the next one read might
    // not be the one queued here. The queued string takes its tick from game_tick.
    clear_game_strings();
    game_tick = 70;
    queue_plus_game_string(5, 6, 7);
    std::string queued;
    ASSERT_TRUE(next_game_string(queued, 255));
    EXPECT_EQ(queued, "000070>+0005 0006 0007 ");
    game_tick = 0;
}

// ---- Hints ----

TUnicodeStringList lines(std::initializer_list<std::u16string> items) {
    TUnicodeStringList l;
    for (const auto& item : items) l.Add(item);
    return l;
}

TEST(Hints, BlocksAreJoinedAsShown) {
    // A block runs from its key line to "---", to a redirect or to the end of the text. Keys match
    // regardless of case and of blanks around them. A line starting with "//...." continues at the
    // named key, so "ignored" never appears, and a redirect to a missing key adds nothing. Each
    // shown line is preceded by \r; the picture and sound lines together leave one line holding a
    // single space.
    const TUnicodeStringList text = lines({
        u"COMMON HINT X LOWPOWER", u"Power is low.", u"Build plants.", u"", u"[picture", u"$sound", u"End.", u"---",
        u"  common hint x Redirected  ", u"//....OTHER", u"ignored", u"---", u"OTHER", u"Other text.", u"---",
        u"LOOP A", u"a", u"//....LOOP B", u"LOOP B", u"b", u"//....LOOP A", u"MISSING", u"//....NOWHERE",
        u"LAST", u"no end line",
    });
    struct Case {
        std::u16string key;
        std::u16string expected;
    } cases[] = {
        {u"common hint x lowpower ", u"\rPower is low.\r\rBuild plants.\r \rEnd."},
        {u"COMMON HINT X REDIRECTED", u"\rOther text."},
        {u"NO SUCH KEY", u""},
        {u"MISSING", u""},
        {u"LAST", u"\rno end line"},
    };
    for (const Case& c : cases) EXPECT_EQ(hint_block_text(text, c.key), c.expected);
    // A cycle of redirects ends after 16 hops with what it has.
    const std::u16string cycle = hint_block_text(text, u"LOOP A");
    EXPECT_EQ(cycle.size(), 17u * 2u + 1u) << "a, b, a, ... joined: 17 lines";
}

// The hook takes an ordinary function, so both the function and its list are static.
struct HintScreen {
    static inline std::vector<std::u16string> shown;
    static void show(const std::u16string& text) { shown.push_back(text); }
};

TEST(Hints, CommonHintsShowOncePerProfile) {
    TestWorld w;
    clear_records();
    test::TempDir dir;
    const char* old = std::getenv("VNTA_CONFIG_HOME");
    // The text is copied because setting the variable below may invalidate the pointer.
    const std::string saved_home = old ? old : "";
    ::setenv("VNTA_CONFIG_HOME", dir.path().c_str(), 1);
    // The settings are opened and loaded only after the variable points to the temporary folder,
    // so the marks are written there.
    registry_settings = open_reg_tree(u"HintTest");
    load_game_options();
    hints_text = lines({u"COMMON HINT X LOWPOWER", u"Low power.", u"---", u"COMMON HINT X OILDEPOSIT", u"Oil.", u"---",
                        u"COMMON HINT X GUN", u"A gun.", u"---"});
    hints_text_loaded = true;
    HintScreen::shown.clear();
    show_hint_text_hook = &HintScreen::show;

    show_common_hint(1);  // "-OilDeposit" never shows
    EXPECT_TRUE(HintScreen::shown.empty());
    show_common_hint(3);  // passes on to 5
    ASSERT_EQ(HintScreen::shown.size(), 1u);
    EXPECT_EQ(HintScreen::shown[0], u"\rLow power.");
    // Hint n is marked in bit n - 1. The call asked for 3, but the mark belongs to hint 5, the one
    // really shown: 1 << 4 = 16. The stored value must agree with the one in memory.
    EXPECT_EQ(common_hints_shown, 1 << 4);
    EXPECT_EQ(registry_settings->ReadInteger("GO_CommonHints", 0), 1 << 4);
    ASSERT_EQ(dialog_log.size(), 1u);
    EXPECT_EQ(dialog_log[0].kind, 1);
    EXPECT_EQ(dialog_log[0].jump, 4);
    // Asking for 5 directly finds the mark set by way of 3, so nothing is shown twice.
    show_common_hint(5);
    EXPECT_EQ(HintScreen::shown.size(), 1u);
    // After a restart the profile remembers it.
    common_hints_shown = 0;
    load_game_options();
    show_common_hint(4);
    EXPECT_EQ(HintScreen::shown.size(), 1u);

    // The weapon's name forms the end of the key, so "Gun" finds the block COMMON HINT X GUN.
    def_vehicles.weapons[20].name = "Gun";
    show_weapon_hint(20);  // group 2, bit 6
    ASSERT_EQ(HintScreen::shown.size(), 2u);
    EXPECT_EQ(HintScreen::shown[1], u"\rA gun.");
    // Weapon marks are spread over several numbered masks. Weapon 20 sets only its own bit, 1 << 6
    // = 64, in the second.
    EXPECT_EQ(registry_settings->ReadInteger("GO_WeaponHints2", 0), 1 << 6);
    // The first of these calls is stopped by the mark, the other two by the range of the number.
    show_weapon_hint(20);
    show_weapon_hint(70);  // beyond the profile's masks
    show_weapon_hint(-1);
    EXPECT_EQ(HintScreen::shown.size(), 2u);
    EXPECT_EQ(registry_settings->ReadInteger("GO_WeaponHints6", 0), 0);

    // Without a hints text nothing is shown or marked.
    hints_text_loaded = false;
    show_common_hint(6);
    // Bit 5 stays clear, so hint 6 is not used up by a call that had nothing to show.
    EXPECT_EQ(common_hints_shown, 1 << 4);

    show_hint_text_hook = nullptr;
    hints_text.Clear();
    registry_settings.reset();
    // An unset variable is not the same as an empty one, so the pointer decides which state to
    // restore. It is only tested for null here.
    if (old)
        ::setenv("VNTA_CONFIG_HOME", saved_home.c_str(), 1);
    else
        ::unsetenv("VNTA_CONFIG_HOME");
}

// ---- Named texts ----

TEST(NameTexts, LookupsAndTheJapaneseNameParts) {
    reset_name_texts();
    japanese_texts = false;
    tnametexts& t = name_texts();
    // These lists hold pairs: a key line, then its text. The blanks and the tab before the depot's
    // name are removed.
    t.bnames = lines({u"DEPOT1", u" \t North Depot", u"LAST"});
    t.char_names = lines({u"John Mac", u"Johnny"});
    t.multi_desc = lines({u"SKIRMISH", u"A short fight."});
    EXPECT_EQ(bname_text(u"DEPOT1"), u"North Depot");
    EXPECT_EQ(bname_text(u"LAST"), u"") << "a key without a following line";
    EXPECT_EQ(bname_text(u"NONE"), u"");
    EXPECT_EQ(bname_text(u"@3"), u"3") << "outside multiplayer a side stands for itself";
    EXPECT_EQ(localize_person_name(u"John Mac"), u"Johnny");
    // A person's name and a general text that are not found come back unchanged, while an unknown
    // building key gives an empty text.
    EXPECT_EQ(localize_person_name(u"Ann Lee"), u"Ann Lee");
    EXPECT_EQ(lookup_translated_text(u"SKIRMISH"), u"A short fight.");
    EXPECT_EQ(lookup_translated_text(u"DUEL"), u"DUEL");

    japanese_texts = true;
    tnametexts& j = name_texts();
    j.male_names = lines({u"Ken", u"KEN-J"});
    j.female_names = lines({u"Ann", u"ANN-J"});
    j.surnames = lines({u"Sato", u"SATO-J"});
    // The name is split at the space. The first name is sought in the male and the female list,
    // the rest among the surnames. For "Ken Smith" the missing surname is replaced by the full
    // name after the separator; for "Bob Sato" the unknown first name is dropped together with the
    // separator.
    struct Case {
        std::u16string name;
        std::u16string expected;
    } cases[] = {
        {u"Ken Sato", u"KEN-J\uFF65SATO-J"},
        {u"Ann Sato", u"ANN-J\uFF65SATO-J"},
        {u"Ken Smith", u"KEN-J\uFF65Ken Smith"},  // surname in no list: the whole name
        {u"Sato", u"SATO-J"},                       // no space: no first name
        {u"Bob Sato", u"SATO-J"},
    };
    for (const Case& c : cases) EXPECT_EQ(localize_person_name(c.name), c.expected);
    // The flag and the lists are global, so both are put back for the tests that follow.
    japanese_texts = false;
    reset_name_texts();
}

TEST(Hints, TheDemoHintsTextHoldsEveryCommonHint) {
    // The staged copy of the demo data's Campaigns\hints.wri, beside build/gamedata.
    const auto file = test::demo_data_folder().parent_path() / "data" / "stage" / "Data1" / "Campaigns" / "hints.wri";
    const std::optional<std::string> bytes = platform::read_file(file);
    ASSERT_TRUE(bytes) << "build the demo data first";
    TUnicodeStringList text;
    text.LoadFromWriBytes(*bytes);
    // Hint 1 never shows and 3 passes on to 5, so the check begins at 5. The names are indexed by
    // hint number, and the count itself is the last valid one.
    for (int32_t n = 5; n <= common_hint_count; ++n) {
        const std::u16string name(common_hint_names[static_cast<size_t>(n)]);
        EXPECT_FALSE(hint_block_text(text, u"COMMON HINT X " + name).empty()) << n;
    }
    EXPECT_EQ(hint_block_text(text, u"COMMON HINT X Restart"), u"\rThe mission can be restarted from the menu.");
    EXPECT_EQ(hint_block_text(text, u"COMMON HINT X OutOfFuel"),
              u"\rA vehicle has run out of fuel.\r\r \rBring it fuel or tow it to a depot.");
    EXPECT_FALSE(hint_block_text(text, u"COMMON HINT X Machine gun").empty());
}

}  // namespace
}  // namespace vnta
