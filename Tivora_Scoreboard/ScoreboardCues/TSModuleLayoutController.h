#pragma once

#include <memory>

class TSPresentationDocument;

// The module layout of a presentation; type 3 is the overlay.
class TSModuleLayoutController {
public:
    explicit TSModuleLayoutController(int type) : m_type(type) {}
    int type() const { return m_type; }
    std::shared_ptr<TSPresentationDocument> document() const { return m_document; }
    void setDocument(const std::shared_ptr<TSPresentationDocument>& document) { m_document = document; }

private:
    int m_type;
    std::shared_ptr<TSPresentationDocument> m_document;
};
