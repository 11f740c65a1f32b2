#pragma once

#include "TSDocument.h"
#include "TSIndexSet.h"
#include "TSXMLSerializing.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TSDisplaySlide;
class TSXMLDocument;

inline const QString TSTemplateDocumentType = QStringLiteral("com.tessmoor.tivora6.template");
inline const QString TSTemplateDocumentTypeVersion5 = QStringLiteral("com.tessmoor.tivora5.template");

// A document of slides laid out for one output size: the class of template
// files and the base of the presentation document. Its slide-list edits are
// undoable on the document's undo manager; reading registers nothing.
//
// The file is one XML document whose root element is the document's
// tsXMLElement. Reading takes the type identifier alone to decide the form:
// version 6 is read directly, version 5 through the upgrade stylesheet. A
// type the class does not read is an error (never an empty success), and a
// file that cannot be read leaves the document as it was.
class TSTemplateDocument : public TSDocument, public TSXMLSerializing {
    TS_OBJECT(TSTemplateDocument, TSDocument)
public:
    using SlideList = QList<std::shared_ptr<TSDisplaySlide>>;
    static constexpr qint64 currentVersionNumber = 600;

    TSTemplateDocument();
    ~TSTemplateDocument() override;
    // A document read from an element; raises "Invalid Node Kind" for any other node.
    static std::shared_ptr<TSTemplateDocument> initWithTSXMLNode(const TSXMLNode& node);

    // Kind and version (stored directly, no undo).
    qint32 docType() const { return m_docType; }
    void setDocType(qint32 type) { m_docType = type; }
    qint64 versionNumber() const { return m_versionNumber; }
    void setVersionNumber(qint64 version) { m_versionNumber = version; }
    virtual void upgradeDocumentToLatestVersion();

    // Size. setWidth/setHeight are undoable and name the action.
    qint64 width() const { return m_width; }
    void setWidth(qint64 width);
    qint64 height() const { return m_height; }
    void setHeight(qint64 height);
    QSizeF lastDocumentSize() const { return m_lastDocumentSize; }
    void setLastDocumentSize(const QSizeF& size);
    QString documentSizeDescription() const { return m_documentSizeDescription; }
    void setDocumentSizeDescription(const QString& description);
    void setDocumentSizeDescriptionWithWidthHeight(qint64 width, qint64 height);
    // Lays the slides out again from lastDocumentSize to (width, height).
    void updateForNewDocumentSize();
    virtual void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes);

    // Slides.
    virtual SlideList slides() const { return m_slides; }
    qsizetype countOfSlides() const { return slides().size(); }
    std::shared_ptr<TSDisplaySlide> objectInSlidesAtIndex(qsizetype index) const { return slides().value(index); }
    void setSlides(const SlideList& slides);
    void insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index);
    void addSlidesObject(const std::shared_ptr<TSDisplaySlide>& slide);
    void insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes);
    void removeObjectFromSlidesAtIndex(qsizetype index);
    void removeSlidesAtIndexes(const TSIndexSet& indexes);
    virtual void removeAllSlides();
    void moveSlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void copySlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void duplicateSlidesAtIndexes(const TSIndexSet& indexes);

    // Media paths.
    virtual QStringList attachedMediaPaths() const;
    virtual void updateMediaFilePaths(const QVariantList& changes);

    QString displayName() const override;
    virtual QString description() const;

    // The file.
    QByteArray dataOfType(const QString& typeName, TSError* error) const override;
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error) override;
    bool autosavesInPlace() const override { return true; }

    // XML.
    QString tsXMLClassName() const override { return className(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

    // Whether a file's root element is one the document of the class reads:
    // named by the class (with or without its module, or by the older
    // form's class attribute), or of another name with one of the
    // document's own attributes. A root of another of the program's kinds (a
    // playlist, a template read as a slide document, a property list) is
    // another kind of file, whatever attributes it carries.
    static bool isDocumentRoot(const TSXMLElement& root, const QString& className);

protected:
    // The parsed file, upgraded to the version-6 form for the type; a null
    // document with error set when it cannot be had (the type is not one the
    // document reads, the bytes do not parse, a stylesheet fails, the root
    // is not rootName's: a file of another kind).
    static TSXMLDocument version6DocumentFromData(const QByteArray& data, const QString& typeName,
                                                  const QString& version6Type, const QString& version5Type,
                                                  const QString& version4Type, const QString& rootName, TSError* error);
    // Runs read with undo registration off; an exception becomes the code-100
    // error. (A failed revert puts the previous contents back, TSDocument.)
    bool readGuarded(TSError* error, const std::function<void()>& read);
    // The attributes and, for plain template documents, the slide list; the
    // presentation document adds its own.
    TSXMLElement baseXMLElement() const;
    void deserializeBaseWithTSXMLNode(const TSXMLElement& element, bool readSlides = true);
    // Stores the list without undo or notification and adopts its slides.
    void adoptSlides(const SlideList& slides);

private:
    static void registerKeys(TSKeyRegistrar<TSTemplateDocument>& keys);
    std::shared_ptr<TSTemplateDocument> self();

    void _setWidth(qint64 width);
    void _setHeight(qint64 height);
    void _setDocumentSizeDescription(const QString& description);
    void _setSlides(const SlideList& slides);
    void _insertObjectInSlidesAtIndex(const std::shared_ptr<TSDisplaySlide>& slide, qsizetype index);
    void _insertSlidesAtIndexes(const SlideList& slides, const TSIndexSet& indexes);
    void _removeObjectFromSlidesAtIndex(qsizetype index);
    void _removeSlidesAtIndexes(const TSIndexSet& indexes);
    void _moveSlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void _copySlidesAtIndexes(const TSIndexSet& from, const TSIndexSet& to);
    void _duplicateSlidesAtIndexes(const TSIndexSet& indexes);

    qint32 m_docType = 0;
    qint64 m_versionNumber = currentVersionNumber;
    QString m_documentSizeDescription;
    qint64 m_height = 0;
    qint64 m_width = 0;
    SlideList m_slides;
    QSizeF m_lastDocumentSize;
};

// Registers the document classes' XML forms and the document types with the
// shared document controller (once).
void TSRegisterDocumentXMLClasses();
