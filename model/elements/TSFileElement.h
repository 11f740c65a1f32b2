#pragma once

#include "TSDisplayElement.h"
#include "TSMediaPathProviding.h"

#include <QUrl>

// A reference to a presentation file of another program (PowerPoint,
// Keynote) standing on a slide. It draws nothing; it answers the media
// questions so that the slide lists its file with the other media. Its XML
// form is its own: source, file path and display name only.
class TSFileElement : public TSDisplayElement, public TSMediaPathProviding {
    TS_OBJECT(TSFileElement, TSDisplayElement)
public:
    TSFileElement();
    ~TSFileElement() override;
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSFileElement>(); }

    static QStringList mediaFileTypes() { return {QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("key")}; }
    static QString mediaTypePresentableName();
    QString elementMediaTypePresentableName() const override { return mediaTypePresentableName(); }

    QString displayName() const override;
    void setFileDisplayName(const QString& name);
    QUrl source() const;
    void setSource(const QUrl& source);
    QString filePath() const;
    void setFilePath(const QString& path);

    QString exportedMediaPath() const override;
    QString description() const;

    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSFileElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    void copyPropertiesFrom(const TSDisplayElement& other) override;

private:
    static void registerKeys(TSKeyRegistrar<TSFileElement>& keys);
    mutable std::mutex m_mutex;
    QString m_fileDisplayName;
    QUrl m_source;
    QString m_filePath;
};
