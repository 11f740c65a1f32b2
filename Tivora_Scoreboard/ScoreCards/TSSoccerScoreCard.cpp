/*
 * Extends the shots and saves card with corner kicks and an extra-time text that is kept in its
 * display form. Writes through setExtraTime() or the "extraTime" key are converted to that form,
 * while XML and JSON reading store the saved text as it stands. Each override runs the parent's
 * step before its own.
 */
#include "TSSoccerScoreCard.h"

static const TSScoreCard::TextKeyPairs& soccerJSONKeys()
{
    static const TSScoreCard::TextKeyPairs pairs = {
        {QStringLiteral("team1Corner"), QStringLiteral("teamOneCornerKick")},
        {QStringLiteral("team2Corner"), QStringLiteral("teamTwoCornerKick")},
        {QStringLiteral("extraTime"), QStringLiteral("extraTime")},
    };
    return pairs;
}

TSSoccerScoreCard::TSSoccerScoreCard()
{
    storeText(QStringLiteral("teamOneCornerKick"), QStringLiteral("0"));
    storeText(QStringLiteral("teamTwoCornerKick"), QStringLiteral("0"));
    storeText(QStringLiteral("extraTime"), QString(""));
}

void TSSoccerScoreCard::registerKeys(TSKeyRegistrar<TSSoccerScoreCard>& keys)
{
    registerTextKeys(keys, {QStringLiteral("teamOneCornerKick"), QStringLiteral("teamTwoCornerKick")});
    // Registered with its own setter instead of registerTextKeys(), so that a write by key is
    // converted too: setting "2" by key stores "+2", where a plain text key would store "2".
    keys.key(QStringLiteral("extraTime"), &TSSoccerScoreCard::extraTime, &TSSoccerScoreCard::setExtraTime);
}

std::shared_ptr<TSSoccerScoreCard> TSSoccerScoreCard::initWithTSXMLNode(const TSXMLNode& node)
{
    return readCard<TSSoccerScoreCard>(node);
}

std::shared_ptr<TSSoccerScoreCard> TSSoccerScoreCard::initWithJSONObject(const QJsonObject& object, TSError* error)
{
    return decodedCard<TSSoccerScoreCard>(object, error);
}

QString TSSoccerScoreCard::extraTimeDisplayText(const QString& value)
{
    // Only the test uses the parsed number; the text itself is kept. So "0" gives "+0" and "-3"
    // stays "-3", while "2.5" gives the blank value.
    if (!TSScoreCardText::integerValue(value))
        return QStringLiteral(" ");
    // A text that carries its sign already is shown as it is, so that a
    // shown "+2" set again does not become "++2".
    if (value.startsWith(u'+') || value.startsWith(u'-'))
        return value;
    return QStringLiteral("+") + value;
}

void TSSoccerScoreCard::setExtraTime(const QString& value)
{
    setText(QStringLiteral("extraTime"), extraTimeDisplayText(value));
}

QStringList TSSoccerScoreCard::properties() const
{
    return TSShotsSavesScoreCard::properties()
           + QStringList{QStringLiteral("extraTime"), QStringLiteral("teamOneCornerKick"),
                         QStringLiteral("teamTwoCornerKick")};
}

void TSSoccerScoreCard::deserializeWithTSXMLNode(const TSXMLNode& node)
{
    // A node that is not an element leaves the card unchanged.
    const TSXMLElement element = node.toElement();
    if (element.isNull())
        return;
    // The parent's reading has to come first, so that the raw attribute text stored below is the
    // final value. setText() bypasses the conversion of setExtraTime(), which would turn a saved
    // text that is no whole number into " ". Without the attribute, the value is left as the
    // parent's step left it.
    TSShotsSavesScoreCard::deserializeWithTSXMLNode(node);
    // The stored text is the display form already.
    if (TSXMLReading::hasAttribute(element, QStringLiteral("extraTime")))
        setText(QStringLiteral("extraTime"), TSXMLReading::attributeText(element, QStringLiteral("extraTime")));
}

bool TSSoccerScoreCard::encodeJSON(QJsonObject& object, TSError* error) const
{
    if (!TSShotsSavesScoreCard::encodeJSON(object, error))
        return false;
    encodeTextKeys(object, soccerJSONKeys());
    return true;
}

bool TSSoccerScoreCard::decodeJSON(const QJsonObject& object, TSError* error)
{
    // The extra-time text goes into the store unconverted and without notification, so "2" in the
    // JSON stays "2" here.
    return TSShotsSavesScoreCard::decodeJSON(object, error) && decodeTextKeys(object, soccerJSONKeys(), error);
}
