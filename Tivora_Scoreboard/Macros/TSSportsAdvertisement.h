#pragma once

#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <memory>

// One advertisement rotation. For now the record keeps the element it was read
// from and writes it back unchanged, so settings files keep it whole; its
// fields follow with the editor and the runner.
class TSSportsAdvertisement : public TSObject, public TSXMLSerializing {
    TS_OBJECT(TSSportsAdvertisement, TSObject)
public:
    TSSportsAdvertisement() = default;

    static std::shared_ptr<TSSportsAdvertisement> initWithTSXMLNode(const TSXMLNode& node);
    static void registerXMLClass();

    QString tsXMLClassName() const override { return QStringLiteral("TSSportsAdvertisement"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

private:
    TSXMLElement m_element;
};
