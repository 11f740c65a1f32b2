/*
 * Couples the base class's timing to Art-Net output. The caller sets a frame and calls the
 * inherited tick, which calls send() here when a frame is due; send() then passes the finished
 * packet to the controller. Sequence number and latest packet belong to the instance, while the
 * controller may be shared by several.
 */
#pragma once

#include <memory>

#include "QorArtDMXIdentity.h"
#include "QorMXAbstractUniverseOutputController.h"

class QorArtDMXPacket;
class QorArtNetIOController;

// Sends one Art-Net universe through an Art-Net controller, with sequence
// numbers 2, 3, ..., 255, 1, 2, ... (0, "no sequencing", is never sent).
class QorArtNetUniverseOutputController final : public QorMXAbstractUniverseOutputController {
public:
    // The shared controller when none is given.
    explicit QorArtNetUniverseOutputController(const QorArtDMXIdentity& identity = QorArtDMXIdentity(),
                                               std::shared_ptr<QorArtNetIOController> ioController = nullptr);
    static std::unique_ptr<QorArtNetUniverseOutputController> initWithIdentity(
        const QorArtDMXIdentity& identity, std::shared_ptr<QorArtNetIOController> ioController = nullptr)
    {
        return std::make_unique<QorArtNetUniverseOutputController>(identity, std::move(ioController));
    }

    quint8 sequence() const { return m_sequence; }
    quint8 physical() const { return m_physical; }
    void setPhysical(quint8 physical) { m_physical = physical; }
    const std::shared_ptr<QorArtNetIOController>& ioController() const { return m_ioController; }
    // Null before the first send and after a send whose packet could not be built.
    std::shared_ptr<const QorArtDMXPacket> packet() const { return m_packet; }
    QorArtDMXIdentity identity() const { return m_identity; }

    void send() override;

private:
    // Stepped before use, so starting at 1 makes the first packet carry 2.
    quint8 m_sequence = 1;
    quint8 m_physical = 0;
    // Shared ownership keeps the controller alive for as long as this object may send.
    std::shared_ptr<QorArtNetIOController> m_ioController;
    std::shared_ptr<const QorArtDMXPacket> m_packet;
    QorArtDMXIdentity m_identity;
};
