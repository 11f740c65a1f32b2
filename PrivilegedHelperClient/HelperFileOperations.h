#pragma once

#include <sys/types.h>

#include <QVariantMap>

#include "HelperError.h"
#include "HelperPathPolicy.h"

// The tool's file operations, on items that a HelperPathPolicy resolved. They
// never follow a symbolic link: links are removed, moved and copied as links.
// Items owned by a user other than the peer and root are refused, and so are
// files with further hard links that the peer does not own.
class HelperFileOperations {
public:
    explicit HelperFileOperations(uid_t peerUid) : m_peerUid(peerUid) {}

    // Removes the item, folders with their contents.
    HelperError removeItem(const HelperItem& item) const;
    // Copies source to a destination that does not exist yet; the copy
    // appears whole under its name or not at all.
    HelperError copyItem(const HelperItem& source, const HelperItem& destination) const;
    // Moves source to a destination that does not exist yet.
    HelperError moveItem(const HelperItem& source, const HelperItem& destination) const;
    // Creates the folder (its parents were made by the resolution when
    // intermediates were asked for); an existing folder is success only with
    // intermediates.
    HelperError createDirectory(const HelperItem& item, bool withIntermediateDirectories,
                                const QVariantMap& attributes) const;
    // Sets permissions and modification date. Owner and group changes, the
    // set-uid and set-gid bits and write permission for every user are refused.
    HelperError setAttributes(const QVariantMap& attributes, const HelperItem& item) const;

    // The attributes are ones the tool applies; false with an error otherwise.
    static bool checkAttributes(const QVariantMap& attributes, HelperError* error, const QString& path);

private:
    HelperError checkOwner(const struct stat& info, const QString& path) const;
    HelperError removeTree(int parent, const QByteArray& name, const QString& path) const;
    HelperError copyTree(int sourceParent, const QByteArray& sourceName, int destinationParent,
                         const QByteArray& destinationName, const QString& path) const;
    HelperError applyAttributes(int fd, const QVariantMap& attributes, const QString& path) const;

    uid_t m_peerUid;
};
