#pragma once

#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QValidator>
#include <QVariant>

#include <functional>
#include <optional>

// One binding of a listener: the key string, the listener's index of the
// entry (or an argument when there is no index) and the action to perform.
struct TSKeyCodeEntry {
    QString key;
    std::optional<qint64> index;
    QVariant arguement;
    QString action;
};

// A listener of the keyboard shortcuts.
class TSKeyboardInput {
public:
    virtual ~TSKeyboardInput() = default;
    virtual QString identifier() const = 0;
    virtual QList<TSKeyCodeEntry> keyCodes() const = 0;
    // key empty: the entry's key is cleared.
    virtual void setKeyCode(const QString& key, qint64 index) = 0;
    virtual void refreshLearningView() {}
    virtual bool hasFocus() const = 0;
    // Whether the listener performs the action, and performing it.
    virtual bool respondsToAction(const QString& action) const = 0;
    virtual void performAction(const QString& action, const QVariant& argument) = 0;
};

// The registry of keyboard shortcuts: short key strings typed in quick
// succession bound to actions of listeners.
class TSKeyboardInputController {
public:
    static TSKeyboardInputController& sharedKeyboardController();

    void addListener(TSKeyboardInput* listener);
    void removeListener(TSKeyboardInput* listener);
    void updateKeyCodeDictionaryForListener(TSKeyboardInput* listener);

    bool learnEnabled() const { return m_learnEnabled; }
    void toggleLearnAction();
    void prepareToRecordAction(const QString& action, TSKeyboardInput* listener, qint64 index = -1);
    bool objectIsLearning(const TSKeyboardInput* object) const { return object && object == m_learningObject; }
    TSKeyboardInput* learningObject() const { return m_learningObject; }
    qint64 learningIndex() const { return m_learningIndex; }
    QString learningAction() const { return m_learningAction; }

    // One learned key stroke; digits are refused with a beep.
    void assignKeyCode(const QString& key);
    void removeCurrentKeyCode();
    void removeKeyCodeFromCommunicationDictionary(const QString& key);
    void revertToLastCommDictBackup();
    void removeAllKeyCodes();
    // Performs, later on the main queue, the action of every focused listener
    // with an entry for the key string; posts "TSTriggerCueFromKeyCode" with
    // the number minus 1 when the string holds a digit.
    void executeKeyCode(const QString& key);

    QHash<QString, QList<TSKeyCodeEntry>> communicationDictionary() const { return m_communicationDictionary; }
    // The clock of the 0.5 s stroke interval (milliseconds).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Forgets everything; for a fresh registry.
    void reset();

private:
    TSKeyboardInputController();
    qint64 now() const { return m_clock(); }

    QHash<QString, TSKeyboardInput*> m_registeredObjects;
    QHash<QString, QList<TSKeyCodeEntry>> m_communicationDictionary;
    std::optional<QHash<QString, QList<TSKeyCodeEntry>>> m_commDictBackup;
    qint64 m_lastKeyDownEventTime = 0;
    std::optional<QString> m_lastCharacters;
    bool m_learnEnabled = false;
    TSKeyboardInput* m_learningObject = nullptr;
    qint64 m_learningIndex = -1;
    QString m_learningAction;
    std::function<qint64()> m_clock;
};

// At most one upper-case letter.
class TSHotKeyFomatter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// At most one ASCII letter: one typed letter stays as typed, a longer text
// becomes its first letter in lower case.
class HotKeyFormatter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A text field for one hot-key letter.
class TSHotKeyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSHotKeyTextField(QWidget* parent = nullptr);
};
