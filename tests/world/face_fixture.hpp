/*
 * Builds a small set of face files as strings in memory and serves them to the face readers
 * through the two callbacks of face_file_source. FaceFiles::install copies the texts and pictures
 * into two maps, and the callbacks search those maps at each request, so an edit made after
 * install reaches a type that is read later. Uninstalling drops the types that were read and the
 * callbacks. FaceFixture ties this to a gtest run and seeds two random streams so that draws
 * repeat.
 */
#pragma once
// A small face type served from memory: the five texts and the component pictures, installed as
// the face readers' file source for the lifetime of the fixture. Every test may edit the texts
// before the first xicht_face_type call.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "world/faces/face_data.hpp"

namespace vnta::test {

// A picture file: bits, width, height, then the pixels, all `fill` (one byte or a 16-bit word).
inline std::string face_picture(uint8_t bits, uint16_t w, uint16_t h, uint16_t fill) {
    std::string s;
    s += static_cast<char>(bits);
    // Sizes go low byte first: a width of 160 is written A0 00 and a height of 200 is C8 00.
    s += static_cast<char>(w & 0xFF);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(h & 0xFF);
    s += static_cast<char>(h >> 8);
    // The cast makes the product a size_t instead of an int. An 8-bit picture of 160 by 200 gives
    // 5 header bytes and 32000 pixel bytes.
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        s += static_cast<char>(fill & 0xFF);
        // At 16 bits the word follows low byte first, so 0x07E0 is stored as E0 07. At 8 bits the
        // high byte of `fill` is dropped.
        if (bits == 16) s += static_cast<char>(fill >> 8);
    }
    return s;
}

// Each type named here has a TYP block in face_cmp, and the numbers run alike in both: OCI 1 to 3
// here, PICFILE 1 to 3 in eyes1.
inline const char* face_dro =
    "DRAWORDER\n"
    "  N POZADI 1\n"
    "  M KRKY 2\n"
    "  N KRKY 1\n"
    "  C OBLICEJE 1\n"
    "  N OCI 1\n  N OCI 2\n  N OCI 3\n"
    "  N PUSY 1\n"
    "  O VLASY 1\n"
    "  N SATY 1\n"
    "  N VOUSY 1\n"
    "  N POPREDI 1\n"
    "END_OF_DRAWORDER\n";

// The pairs agree with the BODY lists of face_cmp, where KRKY names OBLICEJE, and OBLICEJE names
// OCI and PUSY among others.
inline const char* face_dep =
    "DEPENDENCIES\n"
    "  KRKY OBLICEJE\n"
    "  OBLICEJE OCI\n"
    "  OBLICEJE PUSY\n"
    "END_OF_DEPENDENCIES\n";

// Names and numbers here tie the texts together. A PICFILE name must be a key of `pictures`, a
// BARVY number other than 0 must be a COLOR_TYPE of face_col, and the ANIMACE components are the
// ones face_ani refers to. Each BODY entry carries ten numbers, so BODY 4 has forty. Tests replace
// whole COMP lines by exact text, so spacing matters too.
inline const char* face_cmp =
    "COMPONENTS\n"
    "TYP POZADI PATH poz BARVY 1 0 0 0\n"
    "  COMP bg1 PICFILE 1 bg1 CETNOST 1 END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP KRKY PATH krk BARVY 2 0 0 0 BODY 1 OBLICEJE\n"
    "  COMP neck1 PICFILE 1 n1 PICFILE 2 n1m REF 1 50 120 CETNOST 1\n"
    "    BODY 1  30 20 0 0 0 0 0 0 0 0\n"
    "  END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP OBLICEJE PATH obl BARVY 2 3 0 0 BODY 4 OCI PUSY VLASY VOUSY\n"
    "  COMP face1 PICFILE 1 f1 OREZAT 1 CETNOST 1 DRUH 1 SIG F\n"
    "    BODY 4  20 40 0 0 0 0 4 0 1 0  30 90 0 0 0 0 0 0 0 0  0 -10 0 0 0 0 0 0 0 0  25 80 0 0 0 0 0 0 0 0\n"
    "  END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP OCI PATH oci SROZESUNEM STIN 3 BARVY 4 0 0 0\n"
    "  COMP eyes1 PICFILE 1 e1 PICFILE 2 e1 PICFILE 3 e1s REF 1 40 0 REF 2 50 0 REF 3 45 10 CETNOST 3 END_OF_COMP\n"
    "  COMP eyes2 PICFILE 1 e2 PICFILE 2 e2 REF 1 40 0 REF 2 50 0 CETNOST 1 END_OF_COMP\n"
    "  COMP eyes1z ANIMACE PICFILE 1 e2 CETNOST 50 END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP PUSY PATH pus BARVY 3 0 0 0\n"
    "  COMP mouth1 PICFILE 1 m1 CETNOST 1 END_OF_COMP\n"
    "  COMP mouth1a ANIMACE PICFILE 1 m1 CETNOST 1 END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP VLASY PATH vla BARVY 5 0 0 0\n"
    "  COMP hair1 PICFILE 1 h1 CETNOST 1 DRUH 3 SIG A VL 1 0 END_OF_COMP\n"
    "  COMP noble1 PICFILE 1 h1 CETNOST 1 DRUH 2 SIG N END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP VOUSY PATH vou BARVY 5 0 0 0\n"
    "  COMP beard1 PICFILE 1 b1 CETNOST 1 SIG B END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP SATY PATH sat BARVY 6 10 0 10\n"
    "  COMP Soldier1 PICFILE 1 s1 CETNOST 1 END_OF_COMP\n"
    "  COMP soldier2 PICFILE 1 s1 CETNOST 3 END_OF_COMP\n"
    "  COMP doctor1 PICFILE 1 s1 CETNOST 2 END_OF_COMP\n"
    "END_OF_TYP\n"
    "TYP POPREDI PATH pop\n"
    "  COMP fg1 PICFILE 1 fg CETNOST 1 END_OF_COMP\n"
    "END_OF_TYP\n"
    "END_OF_COMPONENTS\n";

// COUNT starts with the number of COLOR entries that follow, so adding a colour means raising it.
inline const char* face_col =
    "COLORS\n"
    "COLOR_TYPE 1 back COUNT 2 1 0\n"
    "  COLOR 604020 KONT 40 CETN 1 END_OF_COLOR\n"
    "  COLOR 204060 KONT 40 CETN 1 END_OF_COLOR\n"
    "END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 2 skin COUNT 2 1 0\n"
    "  COLOR 80A0D0 KONT 60 CETN 3 VL 1 80 END_OF_COLOR\n"
    "  COLOR 3060A0 KONT 60 CETN 1 VL 2 90 END_OF_COLOR\n"
    "END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 3 lips COUNT 1 1 0 COLOR 4040C0 KONT 30 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 4 eyes COUNT 1 1 0 COLOR 804000 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 5 hair COUNT 2 1 0\n"
    "  COLOR 102030 KONT 50 CETN 1 END_OF_COLOR\n"
    "  COLOR 40A0E0 KONT 50 CETN 1 END_OF_COLOR\n"
    "END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 6 cloth COUNT 1 1 0 COLOR 306030 KONT 70 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE\n"
    "COLOR_TYPE 10 side COUNT 1 1 0 COLOR 0000FF KONT 70 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE\n"
    "END_OF_COLORS\n";

inline const char* face_ani =
    "ANIMACE\n"
    "TYP OCI COMP eyes1 ANIM 1 eyes1z END_OF_COMP END_OF_TYP\n"
    "TYP PUSY COMP mouth1 ANIM 2 mouth1a END_OF_COMP END_OF_TYP\n"
    "END_OF_ANIMACE\n";

// The face types "male", "female" and "ape" all read the same texts (each keeps its own copy).
// install() makes them the face readers' files; uninstall() forgets the types and the source.
struct FaceFiles {
    // Declaring the copy constructor, even as deleted, removes the implicit default constructor,
    // so it is asked for here.
    FaceFiles() = default;
    // The callbacks hold the address of this object; a copy would have maps that no callback
    // reads.
    FaceFiles(const FaceFiles&) = delete;
    FaceFiles& operator=(const FaceFiles&) = delete;
    // After FaceFixture::TearDown this is the second uninstall, so uninstall must bear being
    // repeated.
    ~FaceFiles() { uninstall(); }

    std::map<std::string, std::string> texts;     // by file name without the type folder
    std::map<std::string, std::string> pictures;  // by file name without folders

    // Types read earlier are freed first, or they would keep their old texts. Both maps are
    // assigned anew, which discards edits made before this call.
    void install() {
        free_face_types();
        display_565 = true;
        texts = {{"dro", face_dro}, {"dep", face_dep}, {"cmp", face_cmp}, {"col", face_col}, {"ani", face_ani}};
        pictures = {
            {"bg1", face_picture(8, 160, 200, 20)},   {"n1", face_picture(8, 60, 80, 70)},
            {"n1m", face_picture(8, 160, 100, 1)},    {"f1", face_picture(8, 80, 100, 40)},
            {"e1", face_picture(8, 10, 6, 5 + 64)},   {"e1s", face_picture(8, 20, 4, 10)},
            {"e2", face_picture(8, 10, 6, 200)},      {"m1", face_picture(8, 20, 8, 30)},
            {"h1", face_picture(8, 90, 40, 50)},      {"b1", face_picture(16, 30, 20, 0x07E0)},
            {"s1", face_picture(8, 160, 60, 100)},    {"fg", face_picture(16, 16, 16, 0xF81F)},
        };
        // Cuts at the first backslash, so "male\cmp" and "ape\cmp" both find "cmp". A name without
        // a folder is answered with nullopt, as is an unknown one.
        face_file_source.text = [this](std::string_view name) -> std::optional<std::string> {
            const size_t slash = name.find('\\');
            if (slash == std::string_view::npos) return std::nullopt;
            auto it = texts.find(std::string(name.substr(slash + 1)));
            if (it == texts.end()) return std::nullopt;
            return it->second;
        };
        // Cuts at the last backslash, so folders of any depth are ignored, and unlike the texts a
        // bare name is accepted.
        face_file_source.picture = [this](std::string_view name) -> std::optional<std::string> {
            const size_t slash = name.rfind('\\');
            auto it = pictures.find(std::string(name.substr(slash == std::string_view::npos ? 0 : slash + 1)));
            if (it == pictures.end()) return std::nullopt;
            return it->second;
        };
    }
    void uninstall() {
        free_face_types();
        // Clears the callbacks, which would otherwise keep a dangling `this` once the fixture is
        // gone.
        face_file_source = {};
        display_565 = true;
    }
};

class FaceFixture : public ::testing::Test, public FaceFiles {
protected:
    void SetUp() override {
        install();
        // Fixed seeds make the random choices the same in each run, whatever tests ran before.
        set_random_stream_seed(13, 12345);
        set_random_stream_seed(21, 777);
    }
    void TearDown() override { uninstall(); }
};

}  // namespace vnta::test
