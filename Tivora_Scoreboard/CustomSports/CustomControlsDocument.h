#pragma once

#include "CustomControlDescription.h"
#include "TSDocument.h"

class TSDocumentController;

inline const QString CustomControlsDocumentType = QStringLiteral("com.tessmoor.controls.document");
inline const QString CustomControlsDocumentExtension = QStringLiteral("sbcntrl");
inline const QString CustomControlsDocumentErrorDomain = QStringLiteral("Tivora_Scoreboard.CustomControlsDocumentError");

// The errors of the controls document (the code of its error domain).
enum class CustomControlsDocumentError : qint64 {
    invalidTypeName = 0,
    unableToReadFromData = 1,
};

// The definition of a custom sport: the number of teams, their grouping and
// the ordered control lists of the team, auxiliary and game panels. The
// lists are owned here and shared with the screen and the editor. Setters
// register no undo actions (the editor does).
//
// File: UTF-8 XML, root "Tivora_Scoreboard.CustomControlsDocument" with
// numberOfTeams, isGrouped and groupedBy, and one "array" child per list
// (tsXMLIvarName "teamControls", "auxilaryControls" only when not empty,
// "gameControls"). CustomControlsFile reads it into plain values; the
// document then makes the descriptions (and their panels) of them. Main
// thread only.
class CustomControlsDocument : public TSDocument, public TSXMLSerializing {
    TS_OBJECT(CustomControlsDocument, TSDocument)
public:
    CustomControlsDocument();
    ~CustomControlsDocument() override;

    static std::shared_ptr<CustomControlsDocument> initWithTSXMLNode(const TSXMLNode& node);
    // Makes the controller know the type and its extension.
    static void registerDocumentType(TSDocumentController& controller);

    CustomControlDescriptionList teamControls() const { return m_teamControls; }
    void setTeamControls(const CustomControlDescriptionList& controls);
    CustomControlDescriptionList auxilaryControls() const { return m_auxilaryControls; }
    void setAuxilaryControls(const CustomControlDescriptionList& controls);
    CustomControlDescriptionList gameControls() const { return m_gameControls; }
    void setGameControls(const CustomControlDescriptionList& controls);
    qint64 numberOfTeams() const { return m_numberOfTeams; }
    void setNumberOfTeams(qint64 count);
    bool isGrouped() const { return m_isGrouped; }
    void setIsGrouped(bool grouped);
    // As stored; readers that divide by it take groupSize().
    qint64 groupedBy() const { return m_groupedBy; }
    void setGroupedBy(qint64 count);
    // groupedBy, read as 1 when below 1.
    qint64 groupSize() const { return m_groupedBy < 1 ? 1 : m_groupedBy; }

    bool autosavesInPlace() const override { return true; }
    QByteArray dataOfType(const QString& typeName, TSError* error) const override;
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error) override;

    QString tsXMLClassName() const override { return CustomControlsFile::documentClassName; }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    // Values read from a file, with undo registration off: each attribute
    // given and each list read through its setter; lists left out are logged.
    void applyValues(const CustomControlsValues& values);
    // What the file keeps.
    CustomControlsValues storedValues() const;

private:
    static void registerKeys(TSKeyRegistrar<CustomControlsDocument>& keys);

    CustomControlDescriptionList m_teamControls;
    CustomControlDescriptionList m_auxilaryControls;
    CustomControlDescriptionList m_gameControls;
    qint64 m_numberOfTeams = 2;
    bool m_isGrouped = false;
    qint64 m_groupedBy = 2;
};
