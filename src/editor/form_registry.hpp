#pragma once
// The editor's dialogs and tool windows by class name ("TFNewMap"): the work that builds a form
// registers its factory, and create_editor_forms makes every form in the editor's order. A class
// without a factory (not built yet) becomes a hidden placeholder dialog of its name, so that the
// commands that show it run either way. The toolkit's own registry (ui/form_registry) makes the
// game's TDXForms and stays apart. Main thread only.
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

// Makes the form, a top-level window (no parent) with the form's name as object name.
using editor_form_factory = std::function<QWidget*()>;

void register_editor_form(std::string_view class_name, editor_form_factory factory);  // empty: removes
bool editor_form_registered(std::string_view class_name);
// The form's name, the class name without its leading "T" ("TFNewMap" -> "FNewMap").
std::string editor_form_name(std::string_view class_name);

// A new form of the class (its factory's, else the placeholder), hidden, owned by the caller.
QWidget* make_editor_form(std::string_view class_name);
// Makes a form of the class (its factory's, else the placeholder) and keeps it until
// free_editor_forms; a second call for a class made already gives the one made.
QWidget* create_editor_form(std::string_view class_name);
// The form made for the class, nil when none was made.
QWidget* editor_form(std::string_view class_name);
// Frees every form made, the last made first.
void free_editor_forms();

// The dialogs and tool windows create_editor_forms makes, in its order.
const std::vector<std::string>& editor_form_classes();

// How the script editor window is wired to the main window (its events, the include list's
// buttons and the copies of the "Commands" and "File" popups); installed with the script editor
// and run by create_editor_forms when that form is a registered one.
extern std::function<void(QWidget* script_editor, QWidget* main_window)> wire_script_editor;

// Makes the forms of editor_form_classes in order, copies the top-bar picture into the header
// image ("Image1") of those that show it and wires the script editor to the main window.
void create_editor_forms(QWidget* main_window);

}  // namespace vnta::editor
