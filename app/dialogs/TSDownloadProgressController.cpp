/*
 * Builds a widget showing one download's file name, progress bar and byte counts. The total comes
 * in through setMaxValue and received bytes through incrementBy, which adds them to a running sum;
 * the bar and the size text are both derived from these two numbers. Switching to processing turns
 * the bar into a busy one and empties the size text.
 */
#include "TSDownloadProgressController.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

#include "TSNotificationCenter.h"

namespace {
// QProgressBar counts in int while byte totals are qint64, so progress is scaled to a fixed number
// of steps.
constexpr int DownloadBarSteps = 10000;
}

TSDownloadProgressController::TSDownloadProgressController(QObject* delegate, std::function<void()> cancel, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_cancel(std::move(cancel))
{
    m_subview = new QWidget;
    m_subview->setObjectName(QStringLiteral("TSDownloadProgress"));
    auto* grid = new QGridLayout(m_subview);
    m_fileName = new QLabel(m_subview);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    m_fileSizeField = new QLabel(m_subview);
    m_fileSizeField->setObjectName(QStringLiteral("fileSizeField"));
    m_progressIndicator = new QProgressBar(m_subview);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setRange(0, DownloadBarSteps);
    m_progressIndicator->setTextVisible(false);
    auto* stop = new QPushButton(tr("Stop"), m_subview);
    stop->setObjectName(QStringLiteral("stopDownload"));
    connect(stop, &QPushButton::clicked, this, &TSDownloadProgressController::stopDownload);
    grid->addWidget(m_fileName, 0, 0, 1, 2);
    grid->addWidget(m_progressIndicator, 1, 0);
    grid->addWidget(stop, 1, 1);
    grid->addWidget(m_fileSizeField, 2, 0, 1, 2);
}

// The view is created without a parent, so it is deleted here. If a parent widget has already
// destroyed it, the QPointer is null and the delete does nothing.
TSDownloadProgressController::~TSDownloadProgressController() { delete m_subview.data(); }

void TSDownloadProgressController::updateBar()
{
    if (m_indeterminate) {
        m_progressIndicator->setRange(0, 0);
        return;
    }
    m_progressIndicator->setRange(0, DownloadBarSteps);
    // A total of zero or less gives an empty bar instead of a division by zero, and bytes beyond
    // the total leave it full. With 5 MiB of 100 MiB the fraction is 0.05 and the bar stands at
    // 500.
    const double fraction = m_max > 0 ? std::clamp(double(m_value) / double(m_max), 0.0, 1.0) : 0.0;
    m_progressIndicator->setValue(int(fraction * DownloadBarSteps));
}

void TSDownloadProgressController::setMaxValue(qint64 bytes)
{
    m_max = bytes;
    updateBar();
}

void TSDownloadProgressController::incrementBy(qint64 bytes)
{
    m_value += bytes;
    updateBar();
    m_fileSizeField->setText(formattedStringForCurrentProgress());
}

void TSDownloadProgressController::setTheFileName(const QString& name) { m_fileName->setText(name); }

void TSDownloadProgressController::setStatusToProcessing()
{
    m_indeterminate = true;
    updateBar();
    m_fileSizeField->setText(formattedStringForCurrentProgress());
}

void TSDownloadProgressController::stopDownload()
{
    if (m_cancel)
        m_cancel();
    // Posted after the cancel function has returned, with the delegate pointer under "download".
    TSNotificationCenter::defaultCenter().post(QStringLiteral("downloadCanceledByUser"), this,
                                               {{QStringLiteral("download"), QVariant::fromValue(m_delegate)}});
}

QString TSDownloadProgressController::formattedByteCount(qint64 v)
{
    // Whole units, truncated; 64-bit, so files of 2 GiB and more stay positive.
    constexpr qint64 G = qint64(1) << 30, M = qint64(1) << 20, K = qint64(1) << 10;
    // Units are tried from the largest down: 1536 gives "1K" and 1048575 gives "1023K".
    if (v >= G)
        return QStringLiteral("%1G").arg(v / G);
    if (v >= M)
        return QStringLiteral("%1M").arg(v / M);
    if (v >= K)
        return QStringLiteral("%1K").arg(v / K);
    return QStringLiteral("%1B").arg(v);
}

QString TSDownloadProgressController::formattedStringForCurrentProgress() const
{
    if (m_indeterminate)
        return QString();
    return QStringLiteral("%1 of %2").arg(formattedByteCount(m_value), formattedByteCount(m_max));
}

#include "moc_TSDownloadProgressController.cpp"
