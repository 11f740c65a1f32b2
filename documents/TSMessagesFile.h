#pragma once

// The messages file (Messages.xml): the message list as an array of
// messages. Members of another class are left out; a member that does not
// read as its class makes the whole file unreadable.

#include "TSMessage.h"
#include "TSXMLDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace TSMessagesFile {

using MessageList = QList<std::shared_ptr<TSMessage>>;

// The messages of a parsed document; nothing, with the reason, when a member
// does not read.
std::optional<MessageList> messages(const TSXMLDocument& document, QString* reason = nullptr);
// The file's bytes: pretty-printed, version 1.0, utf-8.
QByteArray data(const MessageList& messages);

} // namespace TSMessagesFile
