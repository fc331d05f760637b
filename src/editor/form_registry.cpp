/*
 * Keeps two tables, one from class name to factory and one of the forms already made, and builds
 * the editor's windows from them. A factory is looked up when a form is made, so registering one
 * afterwards does not change a form that is already listed. Factories and the script editor hook
 * therefore have to be in place before create_editor_forms runs. The listed forms belong to this
 * registry, and free_editor_forms deletes them.
 */
#include "editor/form_registry.hpp"

#include <QDialog>
#include <QLabel>

#include <map>
#include <memory>
#include <utility>

#include "editor/editor_glyphs.hpp"
#include "editor/qt_text.hpp"

namespace vnta::editor {

std::function<void(QWidget* script_editor, QWidget* main_window)> wire_script_editor;

namespace {

// The table is a local static, built on first use, so a registration made during static
// initialisation finds it ready. std::less<> lets it be searched by string_view without building a
// string.
std::map<std::string, editor_form_factory, std::less<>>& factories() {
    static std::map<std::string, editor_form_factory, std::less<>> table;
    return table;
}

// The forms made, in the order made.
std::vector<std::pair<std::string, QWidget*>>& made_forms() {
    static std::vector<std::pair<std::string, QWidget*>> forms;
    return forms;
}

// The forms whose header shows the wizard's top-bar picture.
bool shows_top_bar(std::string_view class_name) {
    for (const char* name : {"TFGrassFilter", "TFNewMap", "TFOptions", "TFOpenMission", "TFTech", "TFAttitudes",
                             "TFResize", "TFMapOpt", "TFrmAddIncludes"})
        if (class_name == name) return true;
    return false;
}

}  // namespace

void register_editor_form(std::string_view class_name, editor_form_factory factory) {
    if (factory)
        factories()[std::string(class_name)] = std::move(factory);
    else if (auto it = factories().find(class_name); it != factories().end())
        factories().erase(it);
}

bool editor_form_registered(std::string_view class_name) { return factories().contains(class_name); }

std::string editor_form_name(std::string_view class_name) {
    return std::string(class_name.starts_with('T') ? class_name.substr(1) : class_name);
}

QWidget* make_editor_form(std::string_view class_name) {
    QWidget* form = nullptr;
    if (auto it = factories().find(class_name); it != factories().end()) form = it->second();
    // A factory that returns null ends here too and gets the placeholder, so callers never receive
    // null.
    if (!form) {
        auto* placeholder = new QDialog();
        placeholder->setWindowTitle(qt_utf8(editor_form_name(class_name)));
        placeholder->resize(320, 120);
        form = placeholder;
    }
    if (form->objectName().isEmpty()) form->setObjectName(qt_utf8(editor_form_name(class_name)));
    form->hide();
    return form;
}

QWidget* create_editor_form(std::string_view class_name) {
    if (QWidget* made = editor_form(class_name)) return made;
    QWidget* form = make_editor_form(class_name);
    // Listed only after the factory has returned: until then editor_form still gives null for this
    // class.
    made_forms().emplace_back(std::string(class_name), form);
    return form;
}

QWidget* editor_form(std::string_view class_name) {
    for (const auto& [name, form] : made_forms())
        if (name == class_name) return form;
    return nullptr;
}

void free_editor_forms() {
    auto& forms = made_forms();
    while (!forms.empty()) {
        QWidget* form = forms.back().second;
        // The entry goes before the form is deleted, so a destructor that calls editor_form cannot
        // be handed the form being destroyed.
        forms.pop_back();
        delete form;
    }
}

const std::vector<std::string>& editor_form_classes() {
    static const std::vector<std::string> classes = {
        "TFGrassFilter", "TFNewMap",       "TFQuery",       "TFConfigs",     "TFOptions",    "TFOpenMission",
        "TFTech",        "TFAttitudes",    "TFSaveAs",      "TFExportBmp",   "TFMinimap",    "TFResize",
        "TFDebug",       "TFWind",         "TFDevelop",     "TFMapOpt",      "TFExpHeight",  "TFEdPasteMode",
        "TFRemoveUnits", "TFConfigsInt",   "TFEdConfCond",  "TFEdConfAct",   "TFProgress",   "TFCampSave",
        "TFGrassBrush",  "TFEditValue",    "TFSGrid",       "TFEdAsk",       "TFCampSaveInspect",
        "TFrmAddIncludes", "TFHEdit"};
    return classes;
}

void create_editor_forms(QWidget* main_window) {
    for (const std::string& class_name : editor_form_classes()) {
        QWidget* form = create_editor_form(class_name);
        if (!shows_top_bar(class_name)) continue;
        // A placeholder has no "Image1" child, so it passes through here unchanged.
        if (auto* header = form->findChild<QLabel*>("Image1")) header->setPixmap(top_bar_image(header->width(), header->height()));
    }
    // Without the registration test the hook would be given the plain placeholder dialog.
    if (editor_form_registered("TFHEdit") && wire_script_editor) wire_script_editor(editor_form("TFHEdit"), main_window);
}

}  // namespace vnta::editor
