#pragma once

#include "TSDocument.h"
#include "TSObject.h"

#include <atomic>
#include <memory>

// A slide. For now the part its elements use: the document it belongs to
// (weak), whose undo manager the elements' setters register with.
class TSDisplaySlide : public TSObject, public std::enable_shared_from_this<TSDisplaySlide> {
    TS_OBJECT(TSDisplaySlide, TSObject)
public:
    TSDisplaySlide();
    ~TSDisplaySlide() override;

    std::shared_ptr<TSDocument> document() const { return m_document.lock(); }
    void setDocument(const std::shared_ptr<TSDocument>& document) { m_document = document; }

    qint64 clickCount() const { return m_clickCount; }
    void setClickCount(qint64 count) { changeValueForKey(QStringLiteral("clickCount"), m_clickCount, count); }

private:
    std::weak_ptr<TSDocument> m_document;
    std::atomic<qint64> m_clickCount{0};
};
