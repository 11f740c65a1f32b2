#pragma once

// A progress panel for one file download. Byte counts are 64-bit.

#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class TSDownloadProgressController : public QObject {
    Q_OBJECT
public:
    // cancel: stops the download (the "stop" button).
    explicit TSDownloadProgressController(QObject* delegate = nullptr, std::function<void()> cancel = {},
                                          QObject* parent = nullptr);
    ~TSDownloadProgressController() override;

    QWidget* view() const { return m_subview; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* fileNameField() const { return m_fileName; }
    QLabel* fileSizeField() const { return m_fileSizeField; }
    QObject* delegate() const { return m_delegate; }

    void setMaxValue(qint64 bytes);
    qint64 maxValue() const { return m_max; }
    qint64 doubleValue() const { return m_value; }
    void incrementBy(qint64 bytes);
    void setTheFileName(const QString& name);
    void setStatusToProcessing();
    // Cancels the download and posts "downloadCanceledByUser".
    void stopDownload();
    // "5M of 100M"; empty while indeterminate.
    QString formattedStringForCurrentProgress() const;
    static QString formattedByteCount(qint64 bytes);

private:
    void updateBar();

    QObject* m_delegate;
    std::function<void()> m_cancel;
    QPointer<QWidget> m_subview;
    QProgressBar* m_progressIndicator = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_fileSizeField = nullptr;
    qint64 m_max = 0;
    qint64 m_value = 0;
    bool m_indeterminate = false;
};
