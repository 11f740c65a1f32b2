/*
 * Shows the channels of the global DMX fixture as a tree and lets the user set the base address.
 * The spin box only writes the address to the user defaults; an observer on that key then queues
 * refreshData, so a change made elsewhere takes the same path. refreshData saves the global start,
 * rebuilds the item tree under m_root and hands it to reloadOutline, which fills the widget from
 * it.
 */
#include "TSDMXPrefViewController.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TSDMXDataProvider.h"
#include "TSUserDefaults.h"

#include <algorithm>
#include <functional>

namespace {
const QString kPrefBaseAddress = QStringLiteral("TSDMXBaseAddress");
}

// The parent holds the child by shared pointer, the child gets only a plain pointer back, so the
// two do not keep each other alive.
void TSDMXNodeItem::addChild(const std::shared_ptr<TSDMXNodeItem>& child)
{
    child->setParent(this);
    m_children.append(child);
}

QString TSDMXNodeItem::description() const
{
    return QStringLiteral("<%1 %2 %3>")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_title);
}

TSDMXFixtureItem::TSDMXFixtureItem(const QString& title, TSDMXNodeItem* parent) : TSDMXNodeItem(title)
{
    setParent(parent);
}

std::shared_ptr<TSDMXFixtureItem> TSDMXFixtureItem::groupWithTitle(const QString& title)
{
    auto group = std::make_shared<TSDMXFixtureItem>(title, nullptr);
    group->m_isGroup = true;
    return group;
}

// Numbers the data children in order: start 10 gives 10, 11, 12. A child of another type is passed
// over and uses up no address.
void TSDMXFixtureItem::setDmxStart(qint64 start)
{
    m_dmxStart = start;
    qint64 address = start;
    for (const auto& child : children())
        if (auto* data = dynamic_cast<TSDMXDataItem*>(child.get()))
            data->setDmxAddress(address++);
}

TSDMXPrefViewController::TSDMXPrefViewController(QWidget* parent)
    : QWidget(parent), m_root(std::make_shared<TSDMXFixtureItem>(QStringLiteral("Global"), nullptr))
{
    setObjectName(QStringLiteral("TSDMXPrefViewController"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("A lighting console controls the scoreboard through these twelve channels."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(new QLabel(QStringLiteral("Base Address:")));
    m_baseAddress = new QSpinBox;
    m_baseAddress->setObjectName(QStringLiteral("baseAddressField"));
    m_baseAddress->setRange(1, 512);
    // Set before valueChanged is connected, so opening the view writes nothing. A saved address
    // outside 1 to 512 shows as the nearest end of the range.
    m_baseAddress->setValue(int(std::clamp<qint64>(TSDMXDataProvider::baseAddress(), 1, 512)));
    baseRow->addWidget(m_baseAddress);
    baseRow->addStretch(1);
    layout->addLayout(baseRow);
    m_outline = new QTreeWidget;
    m_outline->setObjectName(QStringLiteral("dataOutlineView"));
    m_outline->setColumnCount(3);
    m_outline->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Function"), QStringLiteral("Address")});
    m_outline->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_outline->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_outline->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_outline->header()->setStretchLastSection(false);
    m_outline->setSelectionMode(QAbstractItemView::NoSelection);
    m_outline->setMinimumSize(680, 320);
    layout->addWidget(m_outline, 1);
    auto* buttons = new QHBoxLayout;
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(done, &QPushButton::clicked, this, &TSDMXPrefViewController::closeSheet);
    connect(m_baseAddress, &QSpinBox::valueChanged, this,
            [](int value) { TSUserDefaults::standardUserDefaults().setInteger(value, kPrefBaseAddress); });
    // A change of the base address, from here or elsewhere, rebuilds the rows.
    QPointer<TSDMXPrefViewController> self(this);
    // The guarded pointer turns null when the view is destroyed, which can happen between the
    // change and the queued call.
    m_baseObservation = TSUserDefaults::standardUserDefaults().observe(kPrefBaseAddress, [self](const QVariant&, const QVariant&) {
        // Queued on the application object, so the rebuild runs on its thread from the event loop
        // and not inside the call that changed the setting.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] { if (self) self->refreshData(); }, Qt::QueuedConnection);
    });
    // The observer reports changes only, so the first fill is done by hand.
    refreshData();
}

void TSDMXPrefViewController::refreshData()
{
    // Children are appended below, so without this each refresh would add another twelve rows.
    m_root->setChildren({});
    const qint64 base = TSDMXDataProvider::baseAddress();
    TSDMXDataProvider& provider = TSDMXDataProvider::sharedDataProvider();
    // A negative address counts as 0 here, since the provider takes unsigned ones. Saving it also
    // removes another layer that starts at the same address.
    provider.setStartingAddress(quint64(std::max<qint64>(base, 0)), QString::fromLatin1(TSDMXDataProvider::kGlobalLayer));
    qint64 position = 0;
    for (const QVariantMap& entry : TSDMXDataProvider::globalFixtureDataWithStartingAddress(quint64(std::max<qint64>(base, 0)))) {
        auto channel = std::make_shared<TSDMXDataItem>(entry.value(QStringLiteral("title")).toString());
        channel->setInfoText(entry.value(QStringLiteral("info")).toString());
        // With base 10 the first channel gets 10 and the twelfth 21.
        channel->setDmxAddress(base + position++);
        for (const QVariant& subValue : entry.value(QStringLiteral("subs")).toList()) {
            const QVariantMap sub = subValue.toMap();
            const QVariantMap range = sub.value(QStringLiteral("range")).toMap();
            const qint64 first = range.value(QStringLiteral("location")).toLongLong();
            // The last value is included: location 6 and length 5 give "Value Range: 6 - 10".
            const qint64 last = first + range.value(QStringLiteral("length")).toLongLong() - 1;
            // Sub-command rows are given no address, because they share the channel of their
            // parent.
            auto row = std::make_shared<TSDMXDataItem>(sub.value(QStringLiteral("title")).toString());
            row->setInfoText(QStringLiteral("Value Range: %1 - %2").arg(first).arg(last));
            channel->addChild(row);
        }
        m_root->addChild(channel);
    }
    // An address outside the range is left out, as the spin box would change it to 1 or 512 and
    // show a wrong number.
    if (m_baseAddress->value() != base && base >= 1 && base <= 512) {
        // Without the blocker, setValue would write the address back to the defaults it has just
        // come from.
        const QSignalBlocker blocker(m_baseAddress);
        m_baseAddress->setValue(int(base));
    }
    reloadOutline();
}

void TSDMXPrefViewController::reloadOutline()
{
    m_outline->clear();
    // A std::function because the lambda calls itself for the children, which it could not do by
    // its own name if declared auto.
    const std::function<void(const TSDMXNodeItem&, QTreeWidgetItem*)> add = [&](const TSDMXNodeItem& node, QTreeWidgetItem* parent) {
        for (const auto& child : node.children()) {
            // The constructor adds the row to its parent or to the tree, which then owns it;
            // clear() deletes it on the next reload.
            auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outline);
            row->setText(0, child->title());
            if (auto* data = dynamic_cast<const TSDMXDataItem*>(child.get())) {
                row->setText(1, data->infoText());
                if (data->dmxAddress())
                    row->setText(2, QString::number(*data->dmxAddress()));
            }
            add(*child, row);
        }
    };
    // The root gets no row of its own, so its channels become the top level.
    add(*m_root, nullptr);
}

#include "moc_TSDMXPrefViewController.cpp"
