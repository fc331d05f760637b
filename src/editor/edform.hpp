#pragma once
// TEdForm: the base of the editor's own windows (the main window, the script editor, the colour
// configuration, the grass filter, the minimap and develop windows). It gives them one behaviour:
// once a window's components are made (Loaded), it takes the place and size stored for it under
// "<form name>Left", "Top", "Width" and "Height" of the editor's settings.
#include <QWidget>

namespace vnta::editor {

class TEdForm : public QWidget {
    Q_OBJECT
public:
    explicit TEdForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Called by a form when its components are made (its object name set): restores the bounds
    // by the -10000 rule (editor/core/form_bounds.hpp).
    virtual void Loaded();
};

}  // namespace vnta::editor
