#pragma once

#include <QString>

#include "TSCue.h"

// A web relay used as the horn: the relay's host (no scheme, no port) and the
// port of its web interface. Stored with the two attributes only.
class WebRelayCue : public TSCue {
    TS_OBJECT(WebRelayCue, TSCue)
public:
    // The relay's factory address on a venue network.
    static constexpr const char* defaultHost = "192.168.1.2";

    WebRelayCue();
    ~WebRelayCue() override;

    QString hostURL() const { return m_hostURL; }
    void setHostURL(const QString& host) { changeValueForKey(QStringLiteral("hostURL"), m_hostURL, host); }
    qint64 portNumber() const { return m_portNumber; }
    void setPortNumber(qint64 port) { changeValueForKey(QStringLiteral("portNumber"), m_portNumber, port); }

    // The serialised properties, in order.
    static QStringList properties() { return {QStringLiteral("hostURL"), QStringLiteral("portNumber")}; }

    static QString xmlClassName() { return QStringLiteral("Tivora_Scoreboard.WebRelayCue"); }
    QString tsXMLClassName() const override { return xmlClassName(); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<WebRelayCue> initWithTSXMLNode(const TSXMLNode& node)
    {
        return readCue<WebRelayCue>(node);
    }
    static void registerXMLClass();

    std::shared_ptr<TSCue> newCueOfSameClass() const override { return std::make_shared<WebRelayCue>(); }
    void copyPropertiesFrom(const TSCue& source) override;

private:
    static void registerKeys(TSKeyRegistrar<WebRelayCue>& keys);

    QString m_hostURL = QString::fromLatin1(defaultHost);
    qint64 m_portNumber = 80;
};
