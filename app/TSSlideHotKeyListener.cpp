/*
 * Publishes the hot keys of a window's slides to the shared keyboard controller and turns its
 * actions back into slide triggers. Notifications of hot-key, document, undo and redo changes lead
 * to refresh(), which has the controller update its entries for this listener. Slides are
 * identified by their position in allSlides().
 */
#include "TSSlideHotKeyListener.h"

#include "TSDisplaySlide.h"
#include "TSPresentationDocument.h"
#include "TSUndoManager.h"

TSSlideHotKeyListener::TSSlideHotKeyListener(QString identifier, TSModuleLayoutWindowController* window)
    : m_identifier(std::move(identifier)), m_window(window)
{
    auto& center = TSNotificationCenter::defaultCenter();
    for (const QString& name : {QStringLiteral("HotKeyDidChange"), TSDisplaySlide::TSDocumentDidChange,
                                TSUndoManagerDidUndoChangeNotification, TSUndoManagerDidRedoChangeNotification})
        m_tokens.push_back(center.addObserverForName(name, nullptr, [this](const TSNotification&) { refresh(); }));
    auto& keys = TSKeyboardInputController::sharedKeyboardController();
    keys.addListener(this);
    keys.updateKeyCodeDictionaryForListener(this);
}

// The order matters: the tokens go first so that no notification calls refresh() during
// destruction. Clearing m_window makes keyCodes() return an empty list, so the last update finds
// nothing to bind.
TSSlideHotKeyListener::~TSSlideHotKeyListener()
{
    m_tokens.clear();
    auto& keys = TSKeyboardInputController::sharedKeyboardController();
    keys.removeListener(this);
    // No entry of a listener that is gone stays bound.
    if (keys.learningObject() == this)
        keys.toggleLearnAction();
    m_window.clear();
    keys.updateKeyCodeDictionaryForListener(this);
}

void TSSlideHotKeyListener::refresh() { TSKeyboardInputController::sharedKeyboardController().updateKeyCodeDictionaryForListener(this); }

QList<TSKeyCodeEntry> TSSlideHotKeyListener::keyCodes() const
{
    QList<TSKeyCodeEntry> entries;
    const auto document = m_window ? m_window->document() : nullptr;
    if (!document)
        return entries;
    const auto slides = document->allSlides();
    // Slides without a hot key are skipped but still counted: with keys "" and "A" the only entry
    // has index 1.
    for (qsizetype i = 0; i < slides.size(); ++i)
        if (!slides.at(i)->hotKey().isEmpty())
            entries.append({slides.at(i)->hotKey(), qint64(i), QVariant(), triggerSlideAction});
    return entries;
}

void TSSlideHotKeyListener::setKeyCode(const QString& key, qint64 index)
{
    const auto document = m_window ? m_window->document() : nullptr;
    const auto slides = document ? document->allSlides() : QList<std::shared_ptr<TSDisplaySlide>>();
    // An index outside the current slides, or a missing document, is ignored.
    if (index >= 0 && index < slides.size())
        slides.at(index)->setHotKey(key);
}

void TSSlideHotKeyListener::performAction(const QString& action, const QVariant& argument)
{
    if (action != triggerSlideAction || !m_window || !argument.isValid())
        return;
    const qint64 index = argument.toLongLong();
    const auto document = m_window->document();
    // Checked against the current slides, since the list may have shrunk after the entry was made.
    if (document && index >= 0 && index < document->allSlides().size())
        m_window->triggerIndexPath({0, index});
}
