#include "PerformanceAlertTableColumnView.h"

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

void setWarning(QLabel* label, bool on)
{
    label->setProperty(warningProperty, on);
    if (on) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
}
} // namespace

PerformanceAlertTableColumnView::PerformanceAlertTableColumnView(const std::shared_ptr<Asset>& asset, QWidget* parent)
    : QWidget(parent), m_asset(asset)
{
    m_thumbnail = new QLabel;
    m_thumbnail->setFixedSize(38, 38);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_nameLabel = new QLabel;
    m_sizeLabel = new QLabel;
    m_dpiLabel = new QLabel;
    m_targetLabel = new QLabel;
    QFont small = m_targetLabel->font();
    small.setPointSizeF(12);
    m_targetLabel->setFont(small);
    m_targetLabel->setForegroundRole(QPalette::PlaceholderText);
    m_revealButton = new QToolButton;
    m_revealButton->setAutoRaise(true);
    m_revealButton->setFixedSize(24, 24);
    m_revealButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(m_revealButton, &QToolButton::clicked, this, &PerformanceAlertTableColumnView::showInFinder);

    if (asset) {
        const QImage image = asset->image();
        if (!image.isNull())
            m_thumbnail->setPixmap(
                QPixmap::fromImage(image.scaled(38, 38, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_nameLabel->setText(asset->name());
        const QSizeF current = asset->currentSize(), output = asset->outputSize(), target = asset->targetSize();
        m_sizeLabel->setText(QStringLiteral("%1 x %2 pixels,").arg(qint64(current.width())).arg(qint64(current.height())));
        setWarning(m_sizeLabel, current.width() > output.width() || current.height() > output.height());
        m_dpiLabel->setText(QStringLiteral("%1 dpi").arg(asset->dpi()));
        setWarning(m_dpiLabel, asset->dpi() > 72);
        m_targetLabel->setText(QStringLiteral("Target size: %1 x %2").arg(qint64(target.width())).arg(qint64(target.height())));
    }
    m_nameLabel->setMinimumWidth(1);
    m_nameLabel->setTextFormat(Qt::PlainText);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(8);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_nameLabel, 1);
    nameRow->addWidget(m_targetLabel);
    texts->addLayout(nameRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addWidget(m_dpiLabel);
    sizeRow->addStretch(1);
    texts->addLayout(sizeRow);
    row->addLayout(texts, 1);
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
    box.addRoundedRect(QRectF(rect()).adjusted(4.5, 2.5, -4.5, -2.5), 2, 2);
    const QPalette& colors = palette();
    painter.fillPath(box, colors.color(QPalette::Base));
    painter.strokePath(box, QPen(colors.color(QPalette::Mid), 1));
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
