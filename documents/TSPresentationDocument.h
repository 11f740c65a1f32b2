#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "TSError.h"

class TSUndoManager;

inline const QString TSPresentationDocumentType = QStringLiteral("com.tessmoor.tivora6.document");

// A presentation document: its kind, size and slide labels, read from and
// written to a ".tiv6" file (atomically).
class TSPresentationDocument {
public:
    TSPresentationDocument();
    ~TSPresentationDocument();

    // Null with error set when the file cannot be read as a presentation.
    static std::shared_ptr<TSPresentationDocument> initWithContentsOfURL(const QString& path, const QString& type,
                                                                         TSError* error);

    int docType() const { return m_docType; }
    void setDocType(int type) { m_docType = type; }
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    void updateForNewDocumentSize() {}
    // A new slide with the label at index of the first slide group.
    void insertSlideWithLabel(const QString& label, int index);
    QStringList slideLabels() const { return m_slideLabels; }

    QString fileURL() const { return m_path; }
    void setFileURL(const QString& path) { m_path = path; }
    bool writeToURL(const QString& path, const QString& type, TSError* error) const;

    TSUndoManager* undoManager() const { return m_undoManager.get(); }

private:
    int m_docType = 0;
    int m_width = 1920;
    int m_height = 1080;
    QStringList m_slideLabels;
    QString m_path;
    std::unique_ptr<TSUndoManager> m_undoManager;
};
