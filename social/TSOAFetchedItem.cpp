#include "TSOAFetchedItem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>

TSOAFetchedItem::TSOAFetchedItem(const QNetworkRequest& request, const QString& itemID, Completion completion, QObject* parent)
    : QObject(parent), m_itemID(itemID), m_request(request), m_completion(std::move(completion))
{
}

TSOAFetchedItem* TSOAFetchedItem::itemWithRequest(const QNetworkRequest& request, const QString& uniqueID,
                                                  Completion completion, QObject* parent)
{
    return new TSOAFetchedItem(request, uniqueID, std::move(completion), parent);
}

TSOAFetchedItem::~TSOAFetchedItem()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QNetworkAccessManager& TSOAFetchedItem::networkAccess()
{
    // Owned by the application and deleted first thing in its destructor (a
    // post routine), with its replies, the fetches of pictures still on their
    // way and its own network thread. Deleted later, with the application's
    // other children, the transfers on that thread would stay behind with
    // their connections: once the application object is gone, the thread no
    // longer gets the events that delete them. Main thread only.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

void TSOAFetchedItem::beginTransfer()
{
    if (m_reply || isFinishedTransferring())
        return;
    QNetworkReply* reply = m_body.isEmpty() && m_method == "GET"
                               ? networkAccess().get(m_request)
                               : networkAccess().sendCustomRequest(m_request, m_method, m_body);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_data += reply->readAll();
        if (m_data.size() > m_maximumBodySize) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            m_data.clear();
            finish(Failed, QStringLiteral("The answer is larger than %1 bytes.").arg(m_maximumBodySize));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_data += reply->readAll();
        m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        m_reply = nullptr;
        if (m_data.size() > m_maximumBodySize) {
            m_data.clear();
            finish(Failed, QStringLiteral("The answer is larger than %1 bytes.").arg(m_maximumBodySize));
        } else if (reply->error() != QNetworkReply::NoError && m_statusCode == 0) {
            m_data.clear();
            finish(Failed, reply->errorString());
        } else {
            finish(Finished, QString());
        }
    });
}

void TSOAFetchedItem::finish(qint32 state, const QString& error)
{
    m_state = state;
    if (Completion completion = std::move(m_completion))
        completion(m_itemID, state == Finished ? m_data : QByteArray(), state, error);
}

void TSOAFetchedItem::cancelTransfer()
{
    m_completion = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_state = Cancelled;
}

QImage TSOAFetchedItem::imageFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(256);
    return reader.read();
}

void TSOAFetchedItem::fetchImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done)
{
    if (!done)
        return;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        done(QImage());
        return;
    }
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    auto* item = new TSOAFetchedItem(QNetworkRequest(url), QString(), nullptr, &networkAccess());
    item->m_completion = [item, guard, guarded, done](const QString&, const QByteArray& data, qint32 state, const QString&) {
        item->deleteLater();
        if (guarded && !guard)
            return;
        done(state == Finished && item->statusCode() < 300 ? imageFromData(data) : QImage());
    };
    item->beginTransfer();
}

#include "moc_TSOAFetchedItem.cpp"
