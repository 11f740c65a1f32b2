/*
 * Keeps the registered listeners and a dictionary of their key bindings, both under the listener's
 * identifier. The dictionary is a copy of what the listeners hold, so a listener has to be added
 * and then passed to updateKeyCodeDictionaryForListener before its keys are found. For learning,
 * prepareToRecordAction names the target and assignKeyCode gives it the typed strokes, while
 * executeKeyCode looks up a string and starts the actions. Listeners are not owned here and must
 * be removed before they are destroyed. The validators at the end limit a text field to one
 * letter.
 */
#include "TSKeyboardInputController.h"

#include <QApplication>
#include <QDateTime>
#include <QLoggingCategory>

#include "TSMainThread.h"
#include "TSNotificationCenter.h"

Q_LOGGING_CATEGORY(lcKeys, "app.keys")

TSKeyboardInputController& TSKeyboardInputController::sharedKeyboardController()
{
    static TSKeyboardInputController controller;
    return controller;
}

TSKeyboardInputController::TSKeyboardInputController()
    : m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

// The clock is not part of the reset, so one given to setClock stays in use.
void TSKeyboardInputController::reset()
{
    m_registeredObjects.clear();
    m_communicationDictionary.clear();
    m_commDictBackup.reset();
    m_lastCharacters.reset();
    m_learnEnabled = false;
    m_learningObject = nullptr;
    m_learningIndex = -1;
    m_learningAction.clear();
}

void TSKeyboardInputController::addListener(TSKeyboardInput* listener)
{
    if (listener)
        m_registeredObjects.insert(listener->identifier(), listener);
}

void TSKeyboardInputController::removeListener(TSKeyboardInput* listener)
{
    if (!listener)
        return;
    // The bindings stay in the dictionary; the loops over it skip identifiers without a registered
    // listener.
    m_registeredObjects.remove(listener->identifier());
    if (m_learningObject == listener)
        m_learningObject = nullptr;
}

void TSKeyboardInputController::updateKeyCodeDictionaryForListener(TSKeyboardInput* listener)
{
    if (!listener)
        return;
    const QList<TSKeyCodeEntry> codes = listener->keyCodes();
    m_communicationDictionary.insert(listener->identifier(), codes);
}

void TSKeyboardInputController::toggleLearnAction()
{
    m_learnEnabled = !m_learnEnabled;
    m_learningObject = nullptr;
    m_learningIndex = -1;
}

void TSKeyboardInputController::prepareToRecordAction(const QString& action, TSKeyboardInput* listener, qint64 index)
{
    if (listener != m_learningObject && m_learningObject)
        m_learningObject->refreshLearningView();
    m_lastCharacters = QString();
    m_lastKeyDownEventTime = now();
    m_learningAction = action;
    m_learningObject = listener;
    m_learningIndex = index;
}

void TSKeyboardInputController::assignKeyCode(const QString& key)
{
    if (!m_learningObject) {
        qCWarning(lcKeys, "*** %s _learningObject is nil.", "-[TSKeyboardInputController assignKeyCode:]");
        return;
    }
    // Digits are kept out of learned keys because executeKeyCode treats a string with a digit as a
    // cue number.
    for (QChar c : key)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            QApplication::beep();
            return;
        }
    // Strokes up to 500 ms apart form one string: "a" and then "b" 300 ms later give "ab", but "c"
    // 600 ms after that starts again as "c".
    const qint64 t = now() - m_lastKeyDownEventTime;
    if (t > 500) {
        m_lastCharacters = key;
        m_commDictBackup.reset();
    } else if (!key.isEmpty()) {
        // Undoes the previous stroke's assignment before the longer string is assigned. If "a" was
        // taken from another listener, that listener gets it back when "b" follows, and only "ab"
        // is taken.
        revertToLastCommDictBackup();
        m_lastCharacters = m_lastCharacters.value_or(QString()) + key;
    }
    m_lastKeyDownEventTime = now();
    if (m_lastCharacters) {
        // The backup must come before the removal, so that it still holds the bindings the removal
        // clears.
        m_commDictBackup = m_communicationDictionary;
        removeKeyCodeFromCommunicationDictionary(*m_lastCharacters);
    }
    m_learningObject->setKeyCode(m_lastCharacters.value_or(QString()), m_learningIndex);
    updateKeyCodeDictionaryForListener(m_learningObject);
}

void TSKeyboardInputController::removeCurrentKeyCode()
{
    if (!m_learningObject)
        return;
    m_learningObject->setKeyCode(QString(), m_learningIndex);
    updateKeyCodeDictionaryForListener(m_learningObject);
}

void TSKeyboardInputController::removeKeyCodeFromCommunicationDictionary(const QString& key)
{
    // The identifiers are copied because the update inside the loop inserts into the dictionary
    // being walked.
    const QStringList identifiers = m_communicationDictionary.keys();
    for (const QString& identifier : identifiers) {
        TSKeyboardInput* listener = m_registeredObjects.value(identifier);
        if (!listener)
            continue;
        bool changed = false;
        for (const TSKeyCodeEntry& entry : m_communicationDictionary.value(identifier))
            if (entry.key == key) {
                // An entry without an index is passed as -1, the same value prepareToRecordAction
                // uses by default.
                listener->setKeyCode(QString(), entry.index.value_or(-1));
                changed = true;
            }
        if (changed)
            updateKeyCodeDictionaryForListener(listener);
    }
}

void TSKeyboardInputController::revertToLastCommDictBackup()
{
    if (!m_commDictBackup || m_commDictBackup->isEmpty())
        return;
    // The dictionary and the listeners' own keys are both put back. Otherwise the next update of a
    // listener would copy its newer keys over the restored ones.
    m_communicationDictionary = *m_commDictBackup;
    for (auto it = m_communicationDictionary.cbegin(); it != m_communicationDictionary.cend(); ++it) {
        TSKeyboardInput* listener = m_registeredObjects.value(it.key());
        if (!listener)
            continue;
        for (const TSKeyCodeEntry& entry : it.value())
            listener->setKeyCode(entry.key, entry.index.value_or(-1));
    }
}

void TSKeyboardInputController::removeAllKeyCodes()
{
    for (auto it = m_communicationDictionary.cbegin(); it != m_communicationDictionary.cend(); ++it)
        if (TSKeyboardInput* listener = m_registeredObjects.value(it.key()))
            for (const TSKeyCodeEntry& entry : it.value())
                listener->setKeyCode(QString(), entry.index.value_or(-1));
    m_communicationDictionary.clear();
}

void TSKeyboardInputController::executeKeyCode(const QString& key)
{
    const QString wanted = key.toLower();
    for (auto it = m_communicationDictionary.cbegin(); it != m_communicationDictionary.cend(); ++it) {
        TSKeyboardInput* listener = m_registeredObjects.value(it.key());
        if (!listener)
            continue;
        for (const TSKeyCodeEntry& entry : it.value()) {
            if (entry.key.toLower() != wanted || !listener->hasFocus())
                continue;
            if (listener->respondsToAction(entry.action)) {
                // The index is tested for presence and not for its value, so index 0 is still
                // passed as the argument.
                const QVariant argument = entry.index ? QVariant(*entry.index) : entry.arguement;
                const QString identifier = it.key();
                const QString action = entry.action;
                // The listener may be gone by then: look it up again.
                dispatchMain([this, identifier, action, argument] {
                    if (TSKeyboardInput* target = m_registeredObjects.value(identifier))
                        target->performAction(action, argument);
                });
            }
            // Ends the search in this listener only: its first matching entry counts, even if it
            // does not respond to the action, and the other listeners are still searched.
            break;
        }
    }
    bool hasDigit = false;
    for (QChar c : key)
        hasDigit = hasDigit || c.isDigit();
    // This runs whether or not a listener matched. "12" posts 11, while text that is no whole
    // number or is too large, such as "a1", posts -1.
    if (hasDigit) {
        bool ok = false;
        const int number = key.toInt(&ok);
        const int value = (ok ? number : 0) - 1;
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSTriggerCueFromKeyCode"), nullptr,
                                                   {{QStringLiteral("number"), value}});
    }
}

QValidator::State TSHotKeyFomatter::validate(QString& input, int& pos) const
{
    if (input.isEmpty())
        return Acceptable;
    const QChar first = input.at(0);
    // The text is rewritten in place instead of being rejected: "ab" becomes "A", and "1b" becomes
    // empty because only the first character is looked at.
    input = first.isLetter() ? QString(first.toUpper()) : QString();
    pos = int(input.size());
    return Acceptable;
}

void TSHotKeyFomatter::fixup(QString& input) const { input = input.toUpper(); }

static bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QValidator::State HotKeyFormatter::validate(QString& input, int& pos) const
{
    if (input.isEmpty())
        return Acceptable;
    // "B" stays "B", "Bc" becomes "b", and an accented first letter clears the text.
    if (!isAsciiLetter(input.at(0)))
        input.clear();
    else if (input.size() > 1)
        input = QString(input.at(0).toLower());
    pos = int(input.size());
    return Acceptable;
}

// The field is the validator's parent and deletes it.
TSHotKeyTextField::TSHotKeyTextField(QWidget* parent) : QLineEdit(parent) { setValidator(new HotKeyFormatter(this)); }

#include "moc_TSKeyboardInputController.cpp"
