/*
 * Builds one table row for an image file and paints the rounded box behind it. The cell reads its
 * asset in the constructor and fills its labels from it; later changes of the asset do not reach
 * them. It keeps only a weak reference, which showInFinder locks when the reveal button is
 * clicked. setWarning and isWarning share a dynamic property, so a label's warning state can be
 * read without parsing its style sheet. The row view knows nothing of the cell; it draws its
 * background from the palette and two flags.
 */
#include "PerformanceAlertTableColumnView.h"

#include "TSGeometryFunctions.h"

#include "TSFileUtilities.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* warningProperty = "tsWarning";

// The alert's table carries a style sheet, which overrides palettes: the
// warning colour is a style sheet of the label's own.
void setWarning(QLabel* label, bool on)
{
    label->setProperty(warningProperty, on);
    // An empty sheet takes the label back to the inherited colours.
    label->setStyleSheet(on ? QStringLiteral("color: red;") : QString());
}

// A one-line label that truncates its text at the tail when it is short of
// room; its text stays whole.
class TailTruncatedLabel : public QLabel {
public:
    // Room for one wide letter and the ellipsis; QLabel's own minimum would be the width of the
    // whole text and keep the row from shrinking.
    QSize minimumSizeHint() const override { return QSize(fontMetrics().horizontalAdvance(QStringLiteral("W…")), QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        // Elides a copy at each paint for the current width, so widening the row brings the text
        // back.
        painter.drawText(room, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};
} // namespace

PerformanceAlertTableColumnView::PerformanceAlertTableColumnView(const std::shared_ptr<Asset>& asset, QWidget* parent)
    : QWidget(parent), m_asset(asset)
{
    // The labels and the button start without a parent; the layouts below hand them to this
    // widget, which then deletes them.
    m_thumbnail = new QLabel;
    m_thumbnail->setFixedSize(38, 38);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_nameLabel = new TailTruncatedLabel;
    m_sizeLabel = new QLabel;
    m_dpiLabel = new QLabel;
    m_targetLabel = new QLabel;
    QFont small = m_targetLabel->font();
    small.setPixelSize(12);
    m_targetLabel->setFont(small);
    m_targetLabel->setForegroundRole(QPalette::PlaceholderText);
    m_revealButton = new QToolButton;
    m_revealButton->setAutoRaise(true);
    m_revealButton->setFixedSize(24, 24);
    m_revealButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(m_revealButton, &QToolButton::clicked, this, &PerformanceAlertTableColumnView::showInFinder);

    // Without an asset the labels stay empty, but the row is still laid out.
    if (asset) {
        const QImage image = asset->image();
        if (!image.isNull())
            m_thumbnail->setPixmap(
                QPixmap::fromImage(TSSmoothlyScaledImage(image, QSize(38, 38))));
        m_nameLabel->setText(asset->name());
        const QSizeF current = asset->currentSize(), output = asset->outputSize(), target = asset->targetSize();
        m_sizeLabel->setText(QStringLiteral("%1 x %2 pixels,").arg(qint64(current.width())).arg(qint64(current.height())));
        // One side over the output is enough: 1920 x 1200 on a 1920 x 1080 output turns red, an
        // exact fit does not.
        setWarning(m_sizeLabel, current.width() > output.width() || current.height() > output.height());
        m_dpiLabel->setText(QStringLiteral("%1 dpi").arg(asset->dpi()));
        // 72 itself passes, 73 is marked.
        setWarning(m_dpiLabel, asset->dpi() > 72);
        m_targetLabel->setText(QStringLiteral("Target size: %1 x %2").arg(qint64(target.width())).arg(qint64(target.height())));
    }
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setToolTip(m_nameLabel->text());
    // Only the name gives way when the row is narrow; the other labels keep the width of their
    // text.
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (QLabel* label : {m_sizeLabel, m_dpiLabel, m_targetLabel})
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Thumbnail | name over target size | size, DPI | reveal button.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->setContentsMargins(0, 0, 0, 0);
    names->addStretch(1);
    names->addWidget(m_nameLabel);
    names->addWidget(m_targetLabel);
    names->addStretch(1);
    row->addLayout(names, 1);
    row->addWidget(m_sizeLabel);
    row->addWidget(m_dpiLabel);
    row->addWidget(m_revealButton, 0, Qt::AlignVCenter);
}

bool PerformanceAlertTableColumnView::isWarning(const QLabel* label)
{
    return label && label->property(warningProperty).toBool();
}

void PerformanceAlertTableColumnView::showInFinder()
{
    if (const std::shared_ptr<Asset> asset = m_asset.lock())
        RevealFileInFinder(asset->path(), window());
}

// ---------------------------------------------------------------- row background

PerformanceAlertTableRowView::PerformanceAlertTableRowView(QWidget* parent) : QWidget(parent) {}

void PerformanceAlertTableRowView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void PerformanceAlertTableRowView::setEmphasized(bool emphasized)
{
    m_emphasized = emphasized;
    update();
}

void PerformanceAlertTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half pixels put the 1 wide stroke on pixel centres, so its straight edges stay sharp. A 560
    // x 42 row gets a box from (4.5, 2.5) to (555.5, 39.5).
    box.addRoundedRect(QRectF(rect()).adjusted(4.5, 2.5, -4.5, -2.5), 2, 2);
    const QPalette& colors = palette();
    painter.fillPath(box, colors.color(QPalette::Base));
    painter.strokePath(box, QPen(colors.color(QPalette::Mid), 1));
    // Emphasis changes nothing on an unselected row, which ends here.
    if (!m_selected)
        return;
    const QColor base = m_emphasized ? colors.color(QPalette::Active, QPalette::Highlight)
                                     : colors.color(QPalette::Inactive, QPalette::Highlight);
    QLinearGradient gradient(box.boundingRect().topLeft(), box.boundingRect().bottomLeft());
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, base.lighter(110));
    painter.fillPath(box, gradient);
    painter.strokePath(box, QPen(base, 1));
}

#include "moc_PerformanceAlertTableColumnView.cpp"
