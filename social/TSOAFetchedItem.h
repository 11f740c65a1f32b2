#pragma once

#include <QByteArray>
#include <QImage>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
#include <QNetworkReply>

// One URL transfer of a social-media connection: the request, the body
// received so far, the last response and its state. The completion runs once,
// on the main thread, when the transfer ends by itself; a cancelled transfer
// calls nothing. Bodies are capped (maximumBodySize): a larger answer fails.
class TSOAFetchedItem : public QObject {
    Q_OBJECT
public:
    enum State : qint32 { NotFinished = 0, Finished = 2, Failed = 3, Cancelled = 4 };
    // (item ID, data, state, error text; empty on success)
    using Completion = std::function<void(const QString& itemID, const QByteArray& data, qint32 state, const QString& error)>;

    static TSOAFetchedItem* itemWithRequest(const QNetworkRequest& request, const QString& uniqueID, Completion completion,
                                            QObject* parent = nullptr);
    ~TSOAFetchedItem() override;

    QString itemID() const { return m_itemID; }
    void setItemID(const QString& itemID) { m_itemID = itemID; }
    QNetworkRequest request() const { return m_request; }
    void setRequest(const QNetworkRequest& request) { m_request = request; }
    QByteArray data() const { return m_data; }
    qint32 state() const { return m_state; }
    int statusCode() const { return m_statusCode; }
    bool isFinishedTransferring() const { return m_state == Finished || m_state == Failed || m_state == Cancelled; }
    QNetworkReply* connection() const { return m_reply; }

    // The HTTP method and body (GET without a body by default).
    void setMethod(const QByteArray& method, const QByteArray& body = QByteArray())
    {
        m_method = method;
        m_body = body;
    }
    void setMaximumBodySize(qint64 size) { m_maximumBodySize = size; }
    static constexpr qint64 defaultMaximumBodySize = 16 * 1024 * 1024;

    void beginTransfer();
    void cancelTransfer();

    // The network access every social connection shares (main thread).
    static QNetworkAccessManager& networkAccess();
    // A picture fetched from a web address; done gets it on the main thread,
    // or a null image on failure, too large or undecodable data.
    static void fetchImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done);
    // Decodes picture bytes with an allocation limit; null when they are none.
    static QImage imageFromData(const QByteArray& data);

private:
    TSOAFetchedItem(const QNetworkRequest& request, const QString& itemID, Completion completion, QObject* parent);
    void finish(qint32 state, const QString& error);

    QString m_itemID;
    QNetworkRequest m_request;
    QByteArray m_method = "GET";
    QByteArray m_body;
    QByteArray m_data;
    qint32 m_state = NotFinished;
    int m_statusCode = 0;
    qint64 m_maximumBodySize = defaultMaximumBodySize;
    Completion m_completion;
    QPointer<QNetworkReply> m_reply;
};
