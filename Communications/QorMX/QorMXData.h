#pragma once

#include <QByteArray>

// Reading and writing one DMX slot of a frame by its 0-based channel index.
// An index outside the frame is logged and touches nothing; a read then
// gives 0, a write false.
quint8 QorMX_valueOfChannel(const QByteArray& data, qsizetype channel);
bool QorMX_setValue(QByteArray& data, quint8 value, qsizetype channel);
