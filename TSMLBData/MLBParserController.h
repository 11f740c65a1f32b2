#pragma once

#include "MLBData.h"

#include <QUrl>

#include <functional>
#include <memory>

// Runs one read of an MLB box-score document, from a local file or a web
// address, and reports the records.
class MLBParserController {
public:
    using Completion = std::function<void(const std::shared_ptr<MLBData>&)>;

    // Documents larger than this are not read.
    static constexpr qint64 kDefaultMaximumDocumentSize = 16 * 1024 * 1024;
    // A web fetch that makes no progress for this long fails (milliseconds).
    static constexpr int kDefaultTransferTimeout = 60000;

    MLBParserController() = default;

    qint64 maximumDocumentSize() const { return m_maximumDocumentSize; }
    void setMaximumDocumentSize(qint64 size) { m_maximumDocumentSize = size; }
    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    // Reads the document at url (file, http or https) and calls completion
    // exactly once, on the calling thread, before returning: with none when
    // the document cannot be read (an HTTP status other than 2xx included) or
    // is too large (logged), otherwise with what was read, also when the parse
    // failed part-way (logged). A web address is fetched while the calling
    // thread waits, so call it from a worker thread.
    void importDataFile(const QUrl& url, const Completion& completion) const;
    // Parses a document already read; shownName names it in the log.
    void importData(const QByteArray& document, const QString& shownName, const Completion& completion) const;

private:
    qint64 m_maximumDocumentSize = kDefaultMaximumDocumentSize;
    int m_transferTimeout = kDefaultTransferTimeout;
};
