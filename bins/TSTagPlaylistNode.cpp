/*
 * Passes name and colour edits from an outline node to the tag it weakly holds, and turns the node
 * into a pasteboard name and back. The tag may be gone, so it is locked and tested before use.
 * Colours reach the tag at once, while one restartable timer delays the document's change count.
 */
#include "TSTagPlaylistNode.h"

#include "TSDocument.h"
#include "TSTaggingController.h"

TSTagPlaylistNode::TSTagPlaylistNode() { setType(TagPlaylistType); }

// The timer has no parent and its lambda captures this, so deleting it here also keeps a pending
// timeout from reaching a destroyed node.
TSTagPlaylistNode::~TSTagPlaylistNode() { delete m_colorPickerActionTimer; }

std::shared_ptr<TSTagPlaylistNode> TSTagPlaylistNode::playlistNodeForTag(const std::shared_ptr<TSTag>& tag)
{
    auto node = std::make_shared<TSTagPlaylistNode>();
    node->setRepresentedTag(tag);
    return node;
}

QString TSTagPlaylistNode::displayName() const
{
    auto tag = representedTag();
    return tag ? tag->name() : QString();
}

void TSTagPlaylistNode::setDisplayName(const QString& name)
{
    if (auto tag = representedTag())
        tag->setName(name);
}

void TSTagPlaylistNode::colorPickerAction(const QColor& color)
{
    if (auto tag = representedTag())
        tag->setColor(color);
    if (m_colorPickerActionTimer) {
        // Restarting moves the deadline: with a 3 s delay, colours at 0, 1 and 2 s record one
        // change at 5 s.
        m_colorPickerActionTimer->start(int(colorSaveDelay * 1000));
        return;
    }
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { completedColorPickerActionChange(timer); });
    m_colorPickerActionTimer = timer;
    timer->start(int(colorSaveDelay * 1000));
}

void TSTagPlaylistNode::completedColorPickerActionChange(QTimer* timer)
{
    if (timer != m_colorPickerActionTimer)
        return;
    m_colorPickerActionTimer = nullptr;
    // This runs inside the timer's own timeout signal, so deletion waits for the event loop.
    timer->deleteLater();
    if (auto doc = document())
        doc->updateChangeCount(TSDocumentChangeType::ChangeDone);
}

QVariant TSTagPlaylistNode::pasteboardPropertyListForType(const QString& type) const
{
    if (type != TSPlaylistNodePasteboardType)
        return QVariant();
    auto tag = representedTag();
    // A lost tag gives an empty string; an invalid QVariant means an unsupported type.
    return tag ? QVariant(tag->name()) : QVariant(QString());
}

std::shared_ptr<TSTagPlaylistNode> TSTagPlaylistNode::initWithPasteboardPropertyList(const QVariant& propertyList,
                                                                                     const QString& type)
{
    if (type != TSPlaylistNodePasteboardType)
        return nullptr;
    const auto tags = TSTaggingController::sharedController().tagsForNames({propertyList.toString()});
    return playlistNodeForTag(tags.isEmpty() ? nullptr : tags.first());
}
