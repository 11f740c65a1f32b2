/*
 * Round-trip helpers for the score card tests: one pair yields XML root elements, the other
 * function a card's JSON object. The parse error stays local, so a test judges a parse by the
 * returned element alone.
 */
#pragma once

#include "TSScoreCard.h"
#include "TSXMLDocument.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

// The element's text, parsed again as a document's root element.
inline TSXMLElement reparsed(const TSXMLElement& element)
{
    TSXMLError error;
    TSXMLDocument document = TSXMLDocument::initWithXMLString(element.xmlString(), TSXMLNodeOptionsNone, &error);
    return document.rootElement();
}

inline TSXMLElement parsedElement(const QString& xml)
{
    TSXMLError error;
    TSXMLDocument document = TSXMLDocument::initWithXMLString(xml, TSXMLNodeOptionsNone, &error);
    return document.rootElement();
}

inline QJsonObject jsonObject(const TSScoreCard& card)
{
    // Data that holds no JSON object gives an empty QJsonObject here, so a check that a key is
    // absent needs a positive check on the same object beside it.
    return QJsonDocument::fromJson(card.jsonData()).object();
}
