#include "DeviceControlledNotifierView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "TSLocalizedString.h"
#include "TSScreenPlacement.h"
#include "TSUserDefaults.h"

DeviceControlledNotifierView::DeviceControlledNotifierView(QObject* parent) : QObject(parent) {}

DeviceControlledNotifierView::~DeviceControlledNotifierView()
{
    m_defaultsObservations.clear();
    delete m_popover;
    delete m_view.data();
}

int DeviceControlledNotifierView::noticeHeight(const QFont& font)
{
    return 3 * QFontMetrics(font).lineSpacing() + 4;
}

QWidget* DeviceControlledNotifierView::view()
{
    if (m_view)
        return m_view;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("DeviceControlledNotifierView"));
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_noticeField = new QLabel(view);
    m_noticeField->setObjectName(QStringLiteral("deviceControlledNotifierTextField"));
    m_noticeField->setAutoFillBackground(true);
    m_noticeField->setAlignment(Qt::AlignCenter);
    m_noticeField->setContentsMargins(8, 2, 8, 2);
    // A long notice (the line lost, and what to do) takes more lines in a
    // narrow header rather than losing its ends.
    m_noticeField->setWordWrap(true);
    m_noticeField->setMaximumHeight(noticeHeight(m_noticeField->font()));
    QPalette palette = m_noticeField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_noticeField->setPalette(palette);
    row->addWidget(m_noticeField);

    m_optionsButton = new QToolButton(view);
    m_optionsButton->setObjectName(QStringLiteral("optionsButton"));
    m_optionsButton->setText(QStringLiteral("\u2699"));
    connect(m_optionsButton, &QToolButton::clicked, this, [this] { showSerialDeviceOptions(m_optionsButton); });
    row->addWidget(m_optionsButton);

    // Transient: a popup closes when the user clicks elsewhere.
    m_popover = new QFrame(nullptr, Qt::Popup);
    m_popover->setObjectName(QStringLiteral("popover"));
    m_popover->setFrameShape(QFrame::StyledPanel);
    auto* content = new QVBoxLayout(m_popover);
    m_messageTextField = new QLabel(m_popover);
    m_messageTextField->setObjectName(QStringLiteral("messageTextField"));
    m_messageTextField->setWordWrap(true);
    content->addWidget(m_messageTextField);
    m_stackView = new QWidget(m_popover);
    m_stackView->setObjectName(QStringLiteral("stackView"));
    m_stackLayout = new QVBoxLayout(m_stackView);
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setAlignment(Qt::AlignTop);
    content->addWidget(m_stackView);

    view->installEventFilter(this);
    m_view = view;
    viewDidLoad();
    return m_view;
}

void DeviceControlledNotifierView::viewDidLoad()
{
    if (!m_delegate)
        return;
    // Sorted by title (the map's order), so the boxes keep their places.
    const QMap<QString, QString> options = m_delegate->getDeviceRelinquishOptions();
    m_messageTextField->setText(
        options.isEmpty()
            ? TSLocalizedString(QStringLiteral("TS_NO_OPTIONS"), QString(), QStringLiteral("No options for this Controller"))
            : TSLocalizedString(QStringLiteral("TS_RELINQUISH"), QString(),
                                QStringLiteral("Check the options to relinquish control from the Controller")));
    auto& defaults = TSUserDefaults::standardUserDefaults();
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QString defaultName = it.value();
        auto* box = new QCheckBox(it.key(), m_stackView);
        box->setObjectName(defaultName);
        box->setMinimumSize(100, 20);
        box->setChecked(defaults.boolForKey(defaultName));
        connect(box, &QCheckBox::toggled, this,
                [defaultName](bool on) { TSUserDefaults::standardUserDefaults().setBool(on, defaultName); });
        QPointer<QCheckBox> guarded(box);
        m_defaultsObservations.push_back(defaults.observe(defaultName, [guarded](const QVariant&, const QVariant& value) {
            if (guarded && guarded->isChecked() != value.toBool())
                guarded->setChecked(value.toBool());
        }));
        m_stackLayout->addWidget(box);
    }
}

QList<QCheckBox*> DeviceControlledNotifierView::optionCheckBoxes() const
{
    QList<QCheckBox*> boxes;
    if (!m_stackLayout)
        return boxes;
    for (int i = 0; i < m_stackLayout->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(m_stackLayout->itemAt(i)->widget()))
            boxes.append(box);
    return boxes;
}

void DeviceControlledNotifierView::setControllerDeviceStoppedCommunicating(bool stopped)
{
    if (m_noticeField) {
        QPalette palette = m_noticeField->palette();
        palette.setColor(QPalette::Window, stopped ? stoppedColor() : controlledColor());
        m_noticeField->setPalette(palette);
    }
    m_stopped = stopped;
}

void DeviceControlledNotifierView::setDeviceLabel(const QString& label)
{
    m_deviceLabel = label;
    if (m_noticeField && !label.isNull())
        updateNoticeText();
}

void DeviceControlledNotifierView::setLineLostText(const QString& text)
{
    m_lineLostText = text;
    if (m_noticeField)
        updateNoticeText();
}

void DeviceControlledNotifierView::updateNoticeText()
{
    const QString text = !m_lineLostText.isEmpty()
                             ? m_lineLostText
                             : TSLocalizedString(QStringLiteral("TS_CONTROLLED_BY"), QString(), QStringLiteral("Controlled by")) +
                                   QLatin1Char(' ') + m_deviceLabel;
    m_noticeField->setText(text);
    m_noticeField->setToolTip(m_lineLostText);
    // Wide enough for the text in the three lines the header keeps for it.
    const QFontMetrics metrics(m_noticeField->font());
    const int oneLine = metrics.horizontalAdvance(text);
    const QMargins margins = m_noticeField->contentsMargins();
    m_noticeField->setMinimumWidth(std::min(oneLine, oneLine / 3 + 10 * metrics.averageCharWidth()) + margins.left() +
                                   margins.right() + 4);
}

void DeviceControlledNotifierView::viewWillAppear()
{
    if (m_noticeField && (!m_deviceLabel.isNull() || !m_lineLostText.isEmpty()))
        updateNoticeText();
}

bool DeviceControlledNotifierView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Show)
        viewWillAppear();
    return QObject::eventFilter(watched, event);
}

void DeviceControlledNotifierView::showSerialDeviceOptions(QWidget* sender)
{
    if (!m_popover)
        view();
    QWidget* anchor = sender ? sender : m_view.data();
    m_popover->adjustSize();
    // Below the sender, preferring its lower edge; above it when the screen
    // has no room underneath; moved along so that it stays on the screen.
    m_popover->move(TSScreenPlacement::popoverOrigin(anchor, m_popover->size()));
    m_popover->show();
    TSScreenPlacement::keepShownOnScreen(m_popover, anchor);
}

#include "moc_DeviceControlledNotifierView.cpp"
