#pragma once

#include <QList>
#include <QVariantMap>

// The transition chooser.
class TSTransitionController {
public:
    // The available transitions, each a dictionary whose "Tag" is the
    // transition type number.
    static QList<QVariantMap> transitionDictionaryArray();
    static void setTransitionDictionaryArray(const QList<QVariantMap>& transitions);
};
