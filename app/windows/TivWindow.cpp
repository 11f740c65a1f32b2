/*
 * Sorts the main window's key presses into modifier changes, navigation notifications, typed hot
 * keys and leftovers for the window controller, in that order. Typed letters and digits gather in
 * one TSKeyInputObject, made on the first key and dropped by the number timer or endInputTimer.
 * The Edit menu half first settles which window and widget hold the focus, then answers from that
 * widget or from a parent around it. Validation, menu titles and the actions themselves share
 * those focus lookups, so what the menu shows and what it does follow the same target.
 */
#include "TivWindow.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "TSKeyInputObject.h"
#include "TSKeyboardInputController.h"
#include "TSNotificationCenter.h"
#include "TSUndoManager.h"
#include "TSUndoResponder.h"
#include "TivWindowController.h"

TivWindow::TivWindow(QWidget* parent) : QMainWindow(parent) {}

// Walks up from the widget because the focus often sits on an inner part, such as the line edit
// inside a spin box. The walk ends at the first window, which is itself tested, so a dialog's
// parent window is not considered. Null gives false.
bool TivWindow::isTextField(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// The overlay goes here, while this is still a whole TivWindow, and not during the base class's
// clean-up of children.
TivWindow::~TivWindow() { delete m_keyInputObject; }

void TivWindow::closeEvent(QCloseEvent* event)
{
    if (m_closingAllowed)
        event->accept();
    else
        event->ignore();
}

// Modifiers are not tested, only passed on, so a navigation key with Shift held is posted too.
bool TivWindow::handleKeyDown(QKeyEvent* event)
{
    const int code = TSKeyCodeForQtKey(event->key());
    switch (code) {
    case 49: case 116: case 121: case 123: case 124: case 125: case 126: {
        // This lives on the stack: an observer must not keep the pointer after its call returns.
        TSKeyEvent info{event->key(), code, event->modifiers()};
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNavKeyDownNotification"), &info);
        return true;
    }
    default:
        return false;
    }
}

void TivWindow::keyPressEvent(QKeyEvent* event)
{
    // Modifier keys are taken out first, since they type nothing but may change the option state.
    if (event->key() == Qt::Key_Alt || event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift
        || event->key() == Qt::Key_Meta) {
        flagsChanged(event->modifiers());
        return;
    }
    // Comes before the field test, so a navigation key that a field passed on is still posted.
    if (handleKeyDown(event))
        return;
    // A key that the focused field passed on (a read-only field, a stepper)
    // is still typed into that field: only keys typed outside any field
    // reach the hot keys.
    const bool inField = isTextField(QApplication::focusWidget());
    const QString text = event->text();
    // Shift is left out on purpose of the test: a capital letter is still a typed key, while
    // Ctrl+A is not.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && text[0].isLetterOrNumber()) {
        if (!inField)
            typeKey(text);
        // Accepted even when a field has the focus and nothing was typed, so the key goes no
        // further.
        event->accept();
        return;
    }
    // Return and the keypad's Enter both commit a typed hot key.
    if ((event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) && m_keyInputObject && !inField) {
        // The entry is executed before the slide starts. With no entry, or inside a field, Return
        // falls through to the controller.
        executeKeyDown();
        m_keyInputObject->triggerSlide();
        return;
    }
    // Other keys end at the window controller.
    if (m_controller)
        m_controller->keyDown(event);
    event->accept();
}

void TivWindow::keyReleaseEvent(QKeyEvent* event)
{
    // For example, releasing Alt while Shift is held may report Alt and Shift; clearing Alt leaves
    // Shift, the state after the release.
    Qt::KeyboardModifiers mods = event->modifiers();
    // The released modifier is still in the event's set on some platforms.
    switch (event->key()) {
    case Qt::Key_Alt: mods &= ~Qt::AltModifier; break;
    case Qt::Key_Control: mods &= ~Qt::ControlModifier; break;
    case Qt::Key_Shift: mods &= ~Qt::ShiftModifier; break;
    case Qt::Key_Meta: mods &= ~Qt::MetaModifier; break;
    default: QMainWindow::keyReleaseEvent(event); return;
    }
    flagsChanged(mods);
}

// Posts value false when Option goes down alone, and true once no modifier of the three is left.
// In between m_optionDown holds: with Alt down, then Shift down, then Alt up, nothing is posted
// until Shift is up as well. A release without an earlier Option press posts nothing.
void TivWindow::flagsChanged(Qt::KeyboardModifiers mods)
{
    // Option is Alt here and Command is Control.
    const bool option = mods & Qt::AltModifier;
    const bool command = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    auto& center = TSNotificationCenter::defaultCenter();
    if (option && !command && !shift) {
        m_optionDown = true;
        center.post(QStringLiteral("TSOptionKeyNotifiation"), nullptr, {{QStringLiteral("value"), false}});
    } else if (m_optionDown && !option && !command && !shift) {
        m_optionDown = false;
        center.post(QStringLiteral("TSOptionKeyNotifiation"), nullptr, {{QStringLiteral("value"), true}});
    }
}

void TivWindow::changeEvent(QEvent* event)
{
    // Leaving the main window closes the colour panel, unless it is the
    // panel that takes the focus (a colour well has just opened it).
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()
        && !qobject_cast<QColorDialog*>(QApplication::activeWindow())) {
        // Goes through the whole application's top-level widgets, so colour panels opened from
        // other windows are hidden too.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QColorDialog*>(w))
                panel->hide();
    }
    QMainWindow::changeEvent(event);
}

// Later keys extend the same object until dropKeyInputObject clears the pointer; the next key then
// starts a new entry.
void TivWindow::typeKey(const QString& key)
{
    if (!m_keyInputObject)
        m_keyInputObject = new TSKeyInputObject(this);
    m_keyInputObject->setInputKeyCode(key);
}

// Each call starts the countdown afresh: the previous timer is deleted, so two never run together.
// The interval is cut to whole milliseconds, 1.5 seconds giving 1500.
void TivWindow::createNumberCancelTimerWithDuration(double seconds)
{
    cancelKeyTimer();
    delete m_numberTimer;
    m_numberTimer = new QTimer(this);
    m_numberTimer->setSingleShot(true);
    m_numberTimer->setInterval(int(seconds * 1000));
    connect(m_numberTimer, &QTimer::timeout, this, &TivWindow::numberTimerAction);
    m_numberTimer->start();
}

void TivWindow::cancelKeyTimer()
{
    delete m_keyTimer;
    m_keyTimer = nullptr;
}

// Deletion is deferred because the call can come from the object itself, through endInputTimer.
// The pointer is cleared at once, so a key typed before the deletion makes a new object and the
// destructor does not delete this one again.
void TivWindow::dropKeyInputObject()
{
    if (m_keyInputObject) {
        m_keyInputObject->deleteLater();
        m_keyInputObject = nullptr;
    }
}

// Runs inside the timer's own timeout signal, so the timer is released with deleteLater; deleting
// it here would destroy the sender during its signal.
void TivWindow::numberTimerAction()
{
    if (m_keyInputObject)
        m_keyInputObject->shutdown();
    dropKeyInputObject();
    if (m_numberTimer) {
        m_numberTimer->stop();
        m_numberTimer->deleteLater();
        m_numberTimer = nullptr;
    }
}

// Ends the current entry whichever object asks, as the argument is not looked at. The number timer
// is stopped too, so that it cannot later cut short a new entry.
void TivWindow::endInputTimer(TSKeyInputObject*)
{
    if (m_keyInputObject)
        m_keyInputObject->shutdown();
    dropKeyInputObject();
    cancelKeyTimer();
    if (m_numberTimer) {
        m_numberTimer->stop();
        m_numberTimer->deleteLater();
        m_numberTimer = nullptr;
    }
}

// Does not clear the entry; the overlay stays until one of the timer methods drops it.
void TivWindow::executeKeyDown()
{
    if (m_keyInputObject)
        TSKeyboardInputController::sharedKeyboardController().executeKeyCode(m_keyInputObject->inputKeyCode());
}

static void closeColorPanels()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<QColorDialog*>(w))
            panel->hide();
}

void TivWindow::addEditMenuWindow(QWidget* window)
{
    // Entries turn null when their windows are destroyed; they are swept out on each call.
    m_editMenuWindows.removeAll(nullptr);
    if (window && !m_editMenuWindows.contains(window))
        m_editMenuWindows.append(window);
}

const QWidget* TivWindow::editMenuWindow() const
{
    const QWidget* active = QApplication::activeWindow();
    // The null test matters when no window of the application is active: a dead entry would
    // otherwise equal the null active window.
    for (const QPointer<QWidget>& window : m_editMenuWindows)
        if (window && window == active)
            return window;
    return this;
}

TSUndoManager* TivWindow::undoManagerForFocus() const
{
    const QWidget* front = editMenuWindow();
    // Another window gets its own answer, even null. It does not fall back on the controller's
    // manager, or Undo there would change the document behind it.
    if (front != this)
        return TSUndoResponder::undoManagerForFocus(front->focusWidget(), front);
    if (TSUndoManager* manager = TSUndoResponder::undoManagerForFocus(focusWidget(), this))
        return manager;
    return m_controller ? m_controller->undoManager() : nullptr;
}

QWidget* TivWindow::editActionFocus() const
{
    // The application's focus, unless a menu holds it; then the window's.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QMenu*>(focus))
        focus = editMenuWindow()->focusWidget();
    return focus;
}

// Unlike isTextField, this walk does not stop at a window, so a dialog's parent window can answer.
// The cast is dynamic_cast because the target is an interface that qobject_cast need not know.
TSEditActionTarget* TivWindow::editActionTargetForFocus() const
{
    for (QWidget* w = editActionFocus(); w; w = w->parentWidget())
        if (auto* target = dynamic_cast<TSEditActionTarget*>(w))
            return target;
    return nullptr;
}

static bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// With no focus at all, the casts and the target are null and the answer is false.
bool TivWindow::validateEditAction(TSEditAction action) const
{
    QWidget* focus = editActionFocus();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        switch (action) {
        // A password field shows no plain text, so Copy and Cut are refused; Delete stays allowed,
        // as it puts nothing on the clipboard.
        case TSEditAction::Copy: return field->hasSelectedText() && field->echoMode() == QLineEdit::Normal;
        case TSEditAction::Cut: return field->hasSelectedText() && !field->isReadOnly() && field->echoMode() == QLineEdit::Normal;
        case TSEditAction::Delete: return field->hasSelectedText() && !field->isReadOnly();
        case TSEditAction::Paste: return !field->isReadOnly() && clipboardHasText();
        }
    }
    // For example, a selection in a read-only view allows Copy but neither Cut nor Delete.
    auto textState = [&](bool selection, bool readOnly, bool canPaste) {
        switch (action) {
        case TSEditAction::Copy: return selection;
        case TSEditAction::Cut:
        case TSEditAction::Delete: return selection && !readOnly;
        case TSEditAction::Paste: return !readOnly && canPaste;
        }
        return false;
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return textState(text->textCursor().hasSelection(), text->isReadOnly(), text->canPaste());
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus))
        return textState(text->textCursor().hasSelection(), text->isReadOnly(), text->canPaste());
    TSEditActionTarget* target = editActionTargetForFocus();
    return target && target->validateEditAction(action);
}

// Validates again, so a call that did not come through an enabled menu item changes nothing.
void TivWindow::performEditAction(TSEditAction action)
{
    if (!validateEditAction(action))
        return;
    QWidget* focus = editActionFocus();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        switch (action) {
        case TSEditAction::Cut: field->cut(); break;
        case TSEditAction::Copy: field->copy(); break;
        case TSEditAction::Paste: field->paste(); break;
        // Without a selection del() would remove the next character; validation has already
        // required one.
        case TSEditAction::Delete: field->del(); break;
        }
        return;
    }
    // A generic lambda, as QTextEdit and QPlainTextEdit offer the same calls but share no base
    // class that declares them.
    auto editText = [action](auto* text) {
        switch (action) {
        case TSEditAction::Cut: text->cut(); break;
        case TSEditAction::Copy: text->copy(); break;
        case TSEditAction::Paste: text->paste(); break;
        case TSEditAction::Delete: {
            // textCursor() returns a copy: removing the text edits the document, and setting the
            // cursor back moves the visible one.
            QTextCursor cursor = text->textCursor();
            cursor.removeSelectedText();
            text->setTextCursor(cursor);
            break;
        }
        }
    };
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return editText(text);
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus))
        return editText(text);
    if (TSEditActionTarget* target = editActionTargetForFocus())
        target->performEditAction(action);
}

// Matches the exact, lower-case name; on false the output is left unset and must not be read.
static bool editActionForName(const QString& name, TSEditAction* action)
{
    static const std::pair<const char*, TSEditAction> names[] = {
        {"cut", TSEditAction::Cut}, {"copy", TSEditAction::Copy}, {"paste", TSEditAction::Paste}, {"delete", TSEditAction::Delete}};
    for (const auto& [n, a] : names)
        if (name == QLatin1String(n)) {
            *action = a;
            return true;
        }
    return false;
}

bool TivWindow::validateMenuItem(const QAction* item) const
{
    // A null item gets an empty name, which matches nothing below and so counts as enabled.
    const QString name = item ? item->objectName() : QString();
    TSEditAction editAction;
    if (editActionForName(name, &editAction))
        return validateEditAction(editAction);
    if (name != QLatin1String("undo") && name != QLatin1String("redo"))
        return true;
    TSUndoManager* manager = undoManagerForFocus();
    return manager && (name == QLatin1String("undo") ? manager->canUndo() : manager->canRedo());
}

// A step named "Cut & Paste" becomes "Undo Cut && Paste", which the menu shows with one "&". A
// name of blanks alone gives the bare word.
static QString titleWithStep(const QString& word, const QString& step)
{
    // A "&" of the step's name is no mnemonic.
    QString name = step.simplified();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return name.isEmpty() ? word : word + QLatin1Char(' ') + name;
}

QString TivWindow::undoMenuItemTitle() const
{
    TSUndoManager* manager = undoManagerForFocus();
    return titleWithStep(tr("Undo"), manager && manager->canUndo() ? manager->undoActionName() : QString());
}

QString TivWindow::redoMenuItemTitle() const
{
    TSUndoManager* manager = undoManagerForFocus();
    return titleWithStep(tr("Redo"), manager && manager->canRedo() ? manager->redoActionName() : QString());
}

void TivWindow::undo()
{
    // Hidden before the manager is looked up, so the lookup sees the focus as it stands
    // afterwards.
    closeColorPanels();
    TSUndoManager* manager = undoManagerForFocus();
    // A call made while an undo is running is dropped, not nested.
    if (manager && !manager->isUndoing() && manager->canUndo())
        manager->undo();
}

void TivWindow::redo()
{
    closeColorPanels();
    TSUndoManager* manager = undoManagerForFocus();
    if (manager && !manager->isUndoing() && manager->canRedo())
        manager->redo();
}

#include "moc_TivWindow.cpp"
