#pragma once

#include "TSSocialItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The approved posts kept between sessions ("ApprovedSocialMediaItems.xml"
// in the scoreboard bundle): an "array" element of posts.
namespace TSApprovedItemsFile {

// The posts the file's bytes hold, in order; none, with the reason, when the
// bytes are not XML, not a list, or hold an entry that is not a post.
std::optional<QList<TSSocialItemPtr>> read(const QByteArray& data, QString* why = nullptr);
// The file's bytes for the posts.
QByteArray write(const QList<TSSocialItemPtr>& items);

} // namespace TSApprovedItemsFile
