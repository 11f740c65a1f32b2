#pragma once

#include <QPointer>

#include "TSKeyboardInputController.h"
#include "TSModuleLayoutWindowController.h"
#include "TSNotificationCenter.h"

#include <vector>

// The hot keys of a module window's slides as a keyboard-shortcut listener:
// an entry per slide with a hot key, whose action triggers that slide the way
// a click on its tile does. Registered while it lives; its entries follow
// every hot-key and document change. Main thread.
class TSSlideHotKeyListener : public TSKeyboardInput {
public:
    static inline const QString triggerSlideAction = QStringLiteral("triggerSlide");

    TSSlideHotKeyListener(QString identifier, TSModuleLayoutWindowController* window);
    ~TSSlideHotKeyListener() override;
    TSSlideHotKeyListener(const TSSlideHotKeyListener&) = delete;
    TSSlideHotKeyListener& operator=(const TSSlideHotKeyListener&) = delete;

    QString identifier() const override { return m_identifier; }
    QList<TSKeyCodeEntry> keyCodes() const override;
    void setKeyCode(const QString& key, qint64 index) override;
    bool hasFocus() const override { return !m_window.isNull(); }
    bool respondsToAction(const QString& action) const override { return action == triggerSlideAction; }
    void performAction(const QString& action, const QVariant& argument) override;
    void refresh();

private:
    QString m_identifier;
    QPointer<TSModuleLayoutWindowController> m_window;
    std::vector<TSNotificationToken> m_tokens;
};
