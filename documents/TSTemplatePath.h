/*
 * Declares a small shared value object, a path and a slide index, that can be observed by key,
 * described as text and stored as XML. A default object has an empty path and index 0, and both
 * factories start from that state before filling it in.
 */
#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <memory>
#include <mutex>

// Which slide (0 first) of which template document a message is shown on.
class TSTemplatePath : public TSObject, public TSXMLSerializing, public std::enable_shared_from_this<TSTemplatePath> {
    TS_OBJECT(TSTemplatePath, TSObject)
public:
    TSTemplatePath() = default;
    ~TSTemplatePath() override;
    static std::shared_ptr<TSTemplatePath> templatePathWithFilePath(const QString& path, quint64 index);

    QString templateFilePath() const;
    void setTemplateFilePath(const QString& path);
    quint64 templateSlideIndex() const { return m_templateSlideIndex; }
    void setTemplateSlideIndex(quint64 index) { m_templateSlideIndex = index; }
    QString description() const;

    QString tsXMLClassName() const override { return QStringLiteral("TSTemplatePath"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSTemplatePath> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSTemplatePath>& keys);
    // Guards m_templateFilePath; mutable so that the const getter can lock it. Code holding it
    // must not call the path getter or setter, which lock it again.
    mutable std::mutex m_lock;
    QString m_templateFilePath;
    quint64 m_templateSlideIndex = 0;
};
