/*
 * Numbers, builds and hands over one ArtDmx packet each time the base class's tick decides to
 * send.
 */
#include "QorArtNetUniverseOutputController.h"

#include "QorArtDMXPacket.h"
#include "QorArtNetIOController.h"

QorArtNetUniverseOutputController::QorArtNetUniverseOutputController(const QorArtDMXIdentity& identity,
                                                                     std::shared_ptr<QorArtNetIOController> ioController)
    : m_ioController(ioController ? std::move(ioController) : QorArtNetIOController::sharedIOController())
    , m_identity(identity)
{
}

void QorArtNetUniverseOutputController::send()
{
    // Stepped before the packet is built, so m_sequence stays the number of the latest attempt.
    m_sequence = m_sequence == 255 ? 1 : quint8(m_sequence + 1);
    // Without a frame an empty one is passed; a null result replaces the earlier packet and
    // nothing goes out.
    m_packet = QorArtDMXPacket::initWithDMX(DMX().value_or(QByteArray()), m_identity, m_sequence, m_physical);
    if (m_packet)
        m_ioController->sendPacket(*m_packet);
}
