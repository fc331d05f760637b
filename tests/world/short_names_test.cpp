// The short form of a person's name: initials of the first names and the whole surname, the
// words kept whole before an initial or a nickname, blanks, and the Japanese form.
#include <gtest/gtest.h>

#include <string>

#include "base/language_state.hpp"
#include "world/person_names.hpp"

namespace vnta {
namespace {

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(ShortNames, InitialsAndSurname) {
    const bool saved = japanese_texts;
    japanese_texts = false;
    const struct {
        std::u16string name;
        std::u16string short_name;
    } cases[] = {
        {u"Tom Orin Vask", u"T. O. Vask"},
        {u"Tom O. Vask", u"Tom Vask"},
        {u"O. Vask", u"Vask"},
        {u"Tom \"Tiger\" Vask", u"Tom Vask"},
        {u"Tom Orin \"Tiger\" Vask", u"Tom Orin Vask"},
        {u"Tom \"Tiger\" Orin Vask", u"Tom O. Vask"},
        {u"Vask", u"Vask"},
        {u"  Vask  ", u"Vask"},
        {u"  Tom   Orin Vask ", u"T. O. Vask"},
        {u"", u""},
        {u"   ", u""},
        {u"\u00C9mil \u0160ebek", u"\u00C9. \u0160ebek"},
    };
    for (const auto& c : cases) EXPECT_EQ(shorten_person_name(c.name), c.short_name) << narrow(c.name);
    japanese_texts = saved;
}

TEST(ShortNames, JapaneseKeepsThePartAfterTheLastMiddleDot) {
    const bool saved = japanese_texts;
    japanese_texts = true;
    EXPECT_EQ(shorten_person_name(u"\u30C8\u30E0\u30FB\u30F4\u30A1\u30B9\u30AF"), u"\u30F4\u30A1\u30B9\u30AF");
    EXPECT_EQ(shorten_person_name(u"\u30C8\u30E0\uFF65\u30AA\u30EA\u30F3\u30FB\u30F4"), u"\u30F4");
    EXPECT_EQ(shorten_person_name(u"\u30C8\u30E0\uFF65\u30F4\u30A1"), u"\u30F4\u30A1");
    EXPECT_EQ(shorten_person_name(u"\u30F4\u30A1\u30B9\u30AF"), u"\u30F4\u30A1\u30B9\u30AF") << "no dot: whole";
    EXPECT_EQ(shorten_person_name(u"Tom Orin Vask"), u"Tom Orin Vask");
    japanese_texts = saved;
}

}  // namespace
}  // namespace vnta
