#pragma once

#include <QtCore/qnamespace.h>

// A key event as the navigation-key observers see it. keyCode is the
// original platform's key code of the key (49 space, 116 Page Up, 121 Page
// Down, 123-126 arrows), found from the Qt key.
struct TSKeyEvent {
    int key = 0; // Qt::Key
    int keyCode = -1;
    Qt::KeyboardModifiers modifiers;
    // The command key of the original platform is Control here.
    bool wasCommandKeyDown() const { return modifiers & Qt::ControlModifier; }
};

// The original platform's key code of a Qt key, or -1.
int TSKeyCodeForQtKey(int key);
