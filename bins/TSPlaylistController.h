#pragma once

#include <QList>
#include <QObject>

// The base of the media and audio bins.
class TSPlaylistController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Selects the playlist at the index path; false without change when there
    // is no such playlist or it is already selected.
    virtual bool selectPlaylistAtIndexPath(const QList<int>& indexPath);
    // Does nothing in the base.
    virtual bool selectPlaylistItemAtIndex(qint64 index);
};
