// The mod creator and the mod picker as a user works them: typed fields and clicked buttons.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/mod_forms.hpp"
#include "editor_fixture.hpp"
#include "platform/files.hpp"

namespace vnta::editor {
namespace {

namespace fs = std::filesystem;

// Works both forms through QTest clicks and keys on the fixture's game folder, then checks the
// widgets, the message texts collected in boxes, and the files under mods. The creator test sends
// a bad short name first, so the same form goes through refusal, success and cancel. The picker
// test puts its mods on disk before it makes the picker, then walks the list and launches a broken
// mod and a good one. A launch changes state outside the forms, so that test ends with a reset as
// well as removing its files.
class ModForms : public test::EditorInProcess {};

TEST_F(ModForms, CreateModWritesTheIniAndTheFiveFoldersAfterAWarning) {
    TFrmCreateMod creator;
    creator.show();
    EXPECT_FALSE(creator.mod_created);
    EXPECT_EQ(creator.ModNameEdit->text(), "MyMod");
    EXPECT_EQ(creator.DirEdit->text(), "MyMod");
    EXPECT_EQ(creator.VersionEdit->text(), "1.0");
    EXPECT_EQ(creator.DirEdit->maxLength(), 20);
    creator.ModNameEdit->setText("Qt Mod");
    creator.DirEdit->setText("qt mod!");
    creator.VersionEdit->setText("2.1");
    creator.MenuMusicEdit->setText("menu.ogg");
    QTest::mouseClick(creator.Button1, Qt::LeftButton);
    // The bad characters go, the user is told, nothing is made yet.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Short Name contained bad characters. Bad characters removed."}));
    EXPECT_EQ(creator.DirEdit->text(), "qtmod");
    EXPECT_FALSE(creator.mod_created);
    EXPECT_FALSE(fs::exists(game_ / "mods" / "qtmod"));
    EXPECT_TRUE(creator.isVisible());
    // The cleaned name is now in the field, so the same button goes through without further
    // typing.
    QTest::mouseClick(creator.Button1, Qt::LeftButton);
    EXPECT_TRUE(creator.mod_created);
    EXPECT_FALSE(creator.isVisible());
    EXPECT_EQ(platform::read_file(game_ / "mods" / "qtmod.ini").value_or(""),
              "[Main]\nMod=Qt Mod\nMod_Ver=2.1\nMod_Music=menu.ogg\nReq_Ver=" + program_version + "\nMulti_Name=\n");
    // The empty entry stands for the mod's own folder, the other five for those below it.
    for (const char* folder : {"", "Missions", "Missions/__AM", "Missions/__AR", "Missions/__RU", "Missions/_Multiplayer"})
        EXPECT_TRUE(fs::is_directory(game_ / "mods" / "qtmod" / folder)) << folder;
    // Shown again: the flag starts cleared; a name that leaves "mods\" is refused.
    creator.show();
    EXPECT_FALSE(creator.mod_created);
    boxes.clear();
    // Unlike "qt mod!", which was cleaned and kept for a second try, this name is refused whole;
    // joined to mods it would lead to game_/x, which is checked below.
    creator.DirEdit->setText("..\\x");
    QTest::mouseClick(creator.Button1, Qt::LeftButton);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Invalid Short Name"}));
    EXPECT_FALSE(fs::exists(game_ / "x"));
    QTest::mouseClick(creator.Button2, Qt::LeftButton);
    EXPECT_FALSE(creator.mod_created);
    EXPECT_FALSE(creator.isVisible());
    // Left behind, qtmod.ini would add an entry for any picker that lists the same mods folder.
    fs::remove_all(game_ / "mods" / "qtmod");
    fs::remove(game_ / "mods" / "qtmod.ini");
}

TEST_F(ModForms, ThePickerShowsTheModsPictureAndSelectsTheMod) {
    // A second mod with a picture, one whose folder is gone.
    test::TempDir scratch;
    platform::write_file_atomic(game_ / "mods" / "pic.ini", "[Main]\nMod=Pictured\n");
    fs::create_directories(game_ / "mods" / "pic");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString((game_ / "mods" / "pic" / "modimage.jpg").string()), "JPG"));
    platform::write_file_atomic(game_ / "mods" / "ghost.ini", "[Main]\nMod=Ghost\n");
    TFrmCreateMod creator;
    // The picker takes the creator's address, so the creator is declared first and destroyed last.
    TFrmSelectMod picker(&creator);
    picker.show();
    QStringList names;
    for (int k = 0; k < picker.ModBox->count(); ++k) names << picker.ModBox->itemText(k);
    // The list shows the Mod= names in alphabetical order, which fixes the indexes used below: 0
    // has no folder, 1 has a picture, 2 is the fixture's mod.
    EXPECT_EQ(names, (QStringList{"Ghost", "Pictured", "Test Mod"}));
    EXPECT_EQ(picker.ModBox->currentIndex(), 0);
    EXPECT_FALSE(picker.ModImage->isVisible());
    picker.ModBox->setCurrentIndex(1);
    EXPECT_TRUE(picker.ModImage->isVisible());
    // The picture on disk is 40 x 30; the shown size does not follow it.
    EXPECT_EQ(picker.ModImage->size(), QSize(333, 250));
    picker.ModBox->setCurrentIndex(2);
    EXPECT_FALSE(picker.ModImage->isVisible());
    // The picker has no way out but its buttons.
    picker.close();
    EXPECT_TRUE(picker.isVisible());
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_TRUE(picker.isVisible());

    // A mod without its folder: the box names it and nothing changes.
    picker.ModBox->setCurrentIndex(0);
    QTest::mouseClick(picker.LaunchButton, Qt::LeftButton);
    // Fatal on failure, because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: mod ghost: no mod folder " + (game_ / "mods" / "ghost").string());
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(editor_state.mod_selected);

    // "Test Mod": its folder is the mod layer, the program folder the editor layer.
    platform::write_file_atomic(game_ / "probe.txt", "program folder");
    // The same file name in both layers with different text, so the load below shows which layer
    // wins.
    platform::write_file_atomic(game_ / "mods" / "testmod" / "probe.txt", "mod folder");
    picker.ModBox->setCurrentIndex(2);
    QTest::mouseClick(picker.LaunchButton, Qt::LeftButton);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.close_editor);
    EXPECT_TRUE(editor_state.mod_selected);
    EXPECT_EQ(editor_state.selected_mod, "testmod");
    EXPECT_EQ(mod_name, "Test Mod");
    EXPECT_EQ(load_data_file("probe.txt").value_or(""), "mod folder");
    // No such file exists: the path is built for writing, with the backslashes turned into
    // folders.
    EXPECT_EQ(local_data_path("Missions\\__AM\\new.txt"), game_ / "mods" / "testmod" / "Missions" / "__AM" / "new.txt");
    // Still the one box from the broken mod, so the good launch reported nothing.
    EXPECT_EQ(boxes.size(), 1u);

    fs::remove(game_ / "probe.txt");
    fs::remove(game_ / "mods" / "testmod" / "probe.txt");
    fs::remove_all(game_ / "mods" / "pic");
    fs::remove(game_ / "mods" / "pic.ini");
    fs::remove(game_ / "mods" / "ghost.ini");
    // The selected mod lives in globals, which would carry over into a later test in this process.
    reset_editor_state();
}

}  // namespace
}  // namespace vnta::editor
