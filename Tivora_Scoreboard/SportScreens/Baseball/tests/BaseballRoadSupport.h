#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <memory>

#include "TSAttributedString.h"
#include "TSDisplaySlide.h"
#include "TSTextElement.h"

// The All American 8000 baseball frame of the road: inning 7, the
// controller's team one 4 runs, 8 hits, 1 error, its team two 3 runs, 6
// hits; balls 3, strikes 2, outs 1.
inline QByteArray baseballRoadFrame()
{
    QByteArray frame = QByteArray::fromHex("FC51000000000000001104000300070100210300000806");
    frame.append(QByteArray(32 - frame.size(), '\0'));
    return frame;
}

// A scoreboard slide with one large white text element of that name.
inline std::shared_ptr<TSDisplaySlide> baseballRoadSlide(const QString& name, const QRect& rect)
{
    auto slide = std::make_shared<TSDisplaySlide>();
    auto text = std::make_shared<TSTextElement>();
    text->setDisplayName(name);
    const QVariantMap attributes{{TSTextAttributeName::font, TSTextAttributes::fontWithName(QStringLiteral("Helvetica"), 120)},
                                 {TSTextAttributeName::foregroundColor, QColor(Qt::white)}};
    text->setTextStorage(TSAttributedString(QStringLiteral("0"), attributes));
    text->setBounds(QRectF(rect));
    slide->addElement(text);
    return slide;
}
