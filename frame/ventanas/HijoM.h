#pragma once
// TfrmHijoM: the record editor that most record windows derive from. The descendant places
// its controls on Panel3, binds them to qryDatos fields through dsDatos, sets the query's
// SQL and update statements and opens it; checks and defaults go in the hooks of
// TfrmEditorRegistros. The window frees itself when it closes, and on closing writes the
// pending changes of every query it holds.
#include "EditorRegistros.h"

class TfrmHijoM : public TfrmEditorRegistros {
    Q_OBJECT
public:
    explicit TfrmHijoM(QWidget* parent = nullptr);

    QWidget* Panel3 = nullptr;   // where descendants place their controls
};
