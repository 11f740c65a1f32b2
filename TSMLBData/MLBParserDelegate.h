#pragma once

#include "MLBData.h"
#include "TSXMLParser.h"

#include <memory>

// The box-score level of a read: builds MLBData from the elements it meets
// and hands the parser to a sub-delegate for each pitching or batting block.
class MLBParserDelegate : public TSXMLParserDelegate {
public:
    MLBParserDelegate() = default;

    // The result; made at the first element this delegate sees.
    virtual std::shared_ptr<MLBData> data() const { return m_data; }
    virtual void setData(const std::shared_ptr<MLBData>& value) { m_data = value; }
    // The sub-delegate made last, owned by this one. Storing one makes this
    // delegate its previousDelegate.
    virtual std::shared_ptr<MLBParserDelegate> newDelegate() const { return m_newDelegate; }
    virtual void setNewDelegate(const std::shared_ptr<MLBParserDelegate>& value);
    // Whom to give the parser back to; not owned.
    virtual MLBParserDelegate* previousDelegate() const { return m_previousDelegate; }
    virtual void setPreviousDelegate(MLBParserDelegate* value) { m_previousDelegate = value; }

    void parserDidStartElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                               const QString& qualifiedName, const QHash<QString, QString>& attributes) override;
    void parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                             const QString& qualifiedName) override;

private:
    std::shared_ptr<MLBData> m_data;
    std::shared_ptr<MLBParserDelegate> m_newDelegate;
    MLBParserDelegate* m_previousDelegate = nullptr;
};

// Fills one pitching block with its "pitcher" lines until "pitching" ends.
class MBLPitchingParserDelegate : public MLBParserDelegate {
public:
    explicit MBLPitchingParserDelegate(const std::shared_ptr<MLBPitching>& pitching) : m_pitching(pitching) {}

    virtual std::shared_ptr<MLBPitching> pitching() const { return m_pitching; }
    virtual void setPitching(const std::shared_ptr<MLBPitching>& value) { m_pitching = value; }

    void parserDidStartElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                               const QString& qualifiedName, const QHash<QString, QString>& attributes) override;
    void parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                             const QString& qualifiedName) override;

private:
    std::shared_ptr<MLBPitching> m_pitching;
};

// Fills one batting block with its "batter" lines until "batting" ends.
class MLBBattingParserDelegate : public MLBParserDelegate {
public:
    explicit MLBBattingParserDelegate(const std::shared_ptr<MLBBatting>& batting) : m_batting(batting) {}

    virtual std::shared_ptr<MLBBatting> batting() const { return m_batting; }
    virtual void setBatting(const std::shared_ptr<MLBBatting>& value) { m_batting = value; }

    void parserDidStartElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                               const QString& qualifiedName, const QHash<QString, QString>& attributes) override;
    void parserDidEndElement(TSXMLParser* parser, const QString& elementName, const QString& namespaceURI,
                             const QString& qualifiedName) override;

private:
    std::shared_ptr<MLBBatting> m_batting;
};
