/*
 * Maps the listed Qt keys to key codes with one switch; the main Return key gives 36, the keypad's
 * Enter 76.
 */
#include "TSKeyEvent.h"

int TSKeyCodeForQtKey(int key)
{
    switch (key) {
    case Qt::Key_Return: return 36;
    case Qt::Key_Space: return 49;
    case Qt::Key_Backspace: return 51;
    case Qt::Key_Enter: return 76;
    case Qt::Key_PageUp: return 116;
    case Qt::Key_Delete: return 117;
    case Qt::Key_PageDown: return 121;
    case Qt::Key_Left: return 123;
    case Qt::Key_Right: return 124;
    case Qt::Key_Down: return 125;
    case Qt::Key_Up: return 126;
    default: return -1;
    }
}
