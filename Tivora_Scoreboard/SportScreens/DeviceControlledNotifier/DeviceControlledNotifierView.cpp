#include "DeviceControlledNotifierView.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <limits>

#include "TSLocalizedString.h"
#include "TSScreenPlacement.h"
#include "TSUserDefaults.h"

namespace {

// The notice's label: its text as set (text() is the whole notice), drawn
// in the lines it is given, broken between words only.
class TSNoticeLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setLines(const QStringList& lines)
    {
        m_lines = lines;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QString& line : m_lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        return QSize(widest + margins.left() + margins.right() + 4,
                     int(std::max<qsizetype>(1, m_lines.size())) * metrics.lineSpacing() + margins.top() + margins.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        painter.drawText(contentsRect(), int(alignment()), m_lines.join(QLatin1Char('\n')));
    }

private:
    QStringList m_lines;
};

} // namespace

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

    m_noticeField = new TSNoticeLabel(view);
    m_noticeField->setObjectName(QStringLiteral("deviceControlledNotifierTextField"));
    m_noticeField->setAutoFillBackground(true);
    m_noticeField->setAlignment(Qt::AlignCenter);
    m_noticeField->setContentsMargins(8, 2, 8, 2);
    // A long notice (the line lost, and what to do) takes more lines in a
    // narrow header rather than losing its ends: broken by layoutNotice().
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
    m_noticeText = text;
    m_noticeField->setToolTip(m_lineLostText);
    layoutNotice();
}

namespace {

// The words of text in lines no wider than width (a word wider stays whole
// on a line of its own).
QStringList wrapped(const QStringList& words, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& word : words) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines;
}
} // namespace

// The notice broken by hand, between words only (a device's path or port
// stays whole), into the fewest lines (at most three) that fit the room the
// header leaves it, each no longer than a comfortable line; the lines as
// even as they can be.
void DeviceControlledNotifierView::layoutNotice()
{
    if (!m_noticeField)
        return;
    const QFontMetrics metrics(m_noticeField->font());
    const QStringList words = m_noticeText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QMargins margins = m_noticeField->contentsMargins();
    const int chrome = margins.left() + margins.right() + 4;
    // The room: the header's width less what else it shows.
    int room = std::numeric_limits<int>::max();
    if (QWidget* header = m_view ? m_view->parentWidget() : nullptr; header && header->layout()) {
        QLayout* layout = header->layout();
        const QMargins outer = layout->contentsMargins();
        int others = outer.left() + outer.right();
        int shown = 0;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == m_view || item->isEmpty())
                continue;
            others += item->sizeHint().width();
            ++shown;
        }
        others += layout->spacing() * shown;
        const int buttons = m_optionsButton ? m_optionsButton->sizeHint().width() + 4 : 0;
        room = header->width() - others - buttons - chrome;
    }
    const int comfortable = 120 * metrics.averageCharWidth();
    const int limit = std::min(room, comfortable);
    int widestWord = 0;
    for (const QString& word : words)
        widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
    // The narrowest width that holds the words in n lines.
    const auto narrowest = [&](int n) {
        int low = widestWord;
        int high = std::max(low, metrics.horizontalAdvance(words.join(QLatin1Char(' '))));
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (wrapped(words, metrics, mid).size() <= n)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    QStringList lines;
    for (int n = 1; n <= 3 && lines.isEmpty(); ++n)
        if (const int width = narrowest(n); width <= limit)
            lines = wrapped(words, metrics, width);
    bool cut = false;
    if (lines.isEmpty() && !words.isEmpty()) {
        // Three lines of the room do not hold it: the third ends with an
        // ellipsis (as does a word wider than the room), the whole notice in
        // the tool tip.
        const int width = std::max(limit, 8 * metrics.averageCharWidth());
        const QStringList all = wrapped(words, metrics, width);
        lines = all.mid(0, 3);
        if (all.size() > 3) {
            lines.last() = metrics.elidedText(QStringList(all.mid(2)).join(QLatin1Char(' ')), Qt::ElideRight, width);
            cut = true;
        }
        for (QString& line : lines)
            if (metrics.horizontalAdvance(line) > width) {
                line = metrics.elidedText(line, Qt::ElideRight, width);
                cut = true;
            }
    }
    m_noticeField->setText(m_noticeText);
    m_noticeField->setToolTip(cut ? m_noticeText : m_lineLostText);
    static_cast<TSNoticeLabel*>(m_noticeField)->setLines(lines);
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
    // The header that holds the notice: its width is the notice's room.
    if (watched == m_view && event->type() == QEvent::ParentChange) {
        if (m_header)
            m_header->removeEventFilter(this);
        m_header = m_view->parentWidget();
        if (m_header)
            m_header->installEventFilter(this);
        layoutNotice();
    }
    if (m_header && watched == m_header && event->type() == QEvent::Resize && m_view && m_view->isVisible())
        layoutNotice();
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
