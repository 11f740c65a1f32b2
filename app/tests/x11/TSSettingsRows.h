#pragma once

// The sport screen's Settings and the rows of its source list, reached by
// the operator's clicks on the X server.

#include <QTableView>

#include "SportEditorViewController.h"
#include "SportViewController.h"
#include "TSTestSupport.h"
#include "TSXEvents.h"

namespace TSXEvents {

// The Settings row of that title, by a click; true once the list shows it.
inline bool clickSettingsRow(SportEditorViewController* editor, const QString& title)
{
    QTableView* sources = editor ? editor->sourceTableView() : nullptr;
    if (!sources)
        return false;
    // The list is filled and laid out after it shows: wait for its window
    // to be placed and the row to be in view, and aim at the row as it is
    // then.
    QRect cell;
    const bool shown = TSTestSupport::waitUntil([&] {
        if (!sources->isVisible() || !sources->model())
            return false;
        for (int row = 0; row < sources->model()->rowCount(); ++row)
            if (sources->model()->index(row, 0).data().toString() == title) {
                cell = sources->visualRect(sources->model()->index(row, 0));
                return !cell.isEmpty() && sources->viewport()->rect().contains(cell.center()) && placed(sources->viewport());
            }
        return false;
    }, 30000);
    if (!shown) {
        qWarning("TSSettingsRows: the row %s was not laid out in view of the placed Settings list after 30 s",
                 qPrintable(title));
        return false;
    }
    return click(sources->viewport(), cell.center());
}

// The screen's Settings button, then the row: the settings editor, or null.
inline SportEditorViewController* openSettingsRow(SportViewController* screen, const QString& title)
{
    if (!screen || !click(screen->editSettingsButton()))
        return nullptr;
    // The click reaches the program after xdotool returns: wait for the
    // editor's list that it shows.
    SportEditorViewController* editor = screen->editorController();
    if (!TSTestSupport::waitUntil([&] { return editor->sourceTableView() && editor->sourceTableView()->isVisible(); },
                                  30000)) {
        qWarning("TSSettingsRows: the Settings button's click showed no Settings list after 30 s");
        return nullptr;
    }
    return clickSettingsRow(editor, title) ? editor : nullptr;
}

} // namespace TSXEvents
