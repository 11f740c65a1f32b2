#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "CustomControlsFile.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

class SportsPanelController;
class TSTimeFormatter;

// One control of a custom sport: its kind, its title (which gives the key
// the control's value is stored and found under) and the settings of its
// kind. It also holds a live preview panel of its kind and a picture of
// that panel for the editor; neither is stored.
//
// XML: element "Tivora_Scoreboard.CustomControlDescription" with the
// attributes of its kind, read and written as plain values by
// CustomControlsFile. Main thread only.
class CustomControlDescription : public TSObject, public TSXMLSerializing {
    TS_OBJECT(CustomControlDescription, TSObject)
public:
    CustomControlDescription();
    ~CustomControlDescription() override;

    // A palette entry taken from a panel: its title ("No Title" without
    // one), its kind from its class and, for a number panel, its
    // orientation and steps; no key, no panel of its own, no clock defaults.
    static std::shared_ptr<CustomControlDescription> initWithPanelController(SportsPanelController* panel);
    // A new description read from an element; never null.
    static std::shared_ptr<CustomControlDescription> initWithTSXMLNode(const TSXMLNode& node);
    // A new description of values read from a file; never null.
    static std::shared_ptr<CustomControlDescription> initWithValues(const CustomControlValues& values);

    // The key of a title: split at every character that is no letter, mark
    // or digit (empty pieces kept), joined with "_", lower-cased.
    static QString keyForTitle(const QString& title);
    // The steps of a values text: the pieces between commas that read as
    // whole numbers (an optional sign, digits, nothing else).
    static QList<qint64> parsedSteps(const QString& values);
    // The steps a panel makes of a values text: each unreadable piece (the
    // empty one too) gives 1; no text gives the single step 1.
    static QList<qint64> panelSteps(const std::optional<QString>& values);

    // The live panel of the kind, made by applyControlType; owned here.
    SportsPanelController* representedObject() const { return m_representedObject.get(); }
    // Sets the kind and makes a new panel of it (a clock first gets the
    // default format and 1200 s); no new picture is taken.
    void applyControlType(CustomControlType type);

    CustomControlType controlType() const { return m_controlType; }
    void setControlType(CustomControlType type);
    std::optional<QString> title() const { return m_title; }
    // A title given also gives the key and retitles the panel.
    void setTitle(const std::optional<QString>& title);
    std::optional<QString> values() const { return m_values; }
    void setValues(const std::optional<QString>& values);
    // 0 horizontal, 1 vertical.
    qint64 orientation() const { return m_orientation; }
    void setOrientation(qint64 orientation);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QString key() const { return m_key; }
    void setKey(const QString& key);
    std::shared_ptr<TSTimeFormatter> format() const { return m_format; }
    void setFormat(const std::shared_ptr<TSTimeFormatter>& format);
    double fromTime() const { return m_fromTime; }
    void setFromTime(double seconds);
    qint64 min() const { return m_min; }
    void setMin(qint64 value);
    // 0 or less: no upper bound.
    qint64 max() const { return m_max; }
    void setMax(qint64 value);
    // A number's reset value; a clock sounds the horn at its end when 1.
    qint64 initial() const { return m_initial; }
    void setInitial(qint64 value);

    // A new description made through the setters: title, kind (a new panel,
    // clock defaults), orientation, values, initial, min, max and picture.
    std::shared_ptr<CustomControlDescription> copy() const;

    // The panel's view drawn into a picture again (nothing without a panel
    // or outside the GUI thread).
    void takeSnapshot();

    // Values read from a file, in the reading order: the kind (a new panel,
    // clock defaults), then each field given through its setter, the title
    // last (key and panel title).
    void applyValues(const CustomControlValues& values);
    // The fields a file keeps.
    CustomControlValues storedValues() const;

    QString tsXMLClassName() const override { return CustomControlsFile::descriptionClassName; }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<CustomControlDescription>& keys);

    std::unique_ptr<SportsPanelController> m_representedObject;
    CustomControlType m_controlType = CustomControlType::number;
    std::optional<QString> m_title;
    std::optional<QString> m_values;
    qint64 m_orientation = 0;
    QImage m_image;
    QString m_key;
    std::shared_ptr<TSTimeFormatter> m_format;
    double m_fromTime = 1200.0;
    qint64 m_min = 0;
    qint64 m_max = 0;
    qint64 m_initial = 0;
};

using CustomControlDescriptionList = QList<std::shared_ptr<CustomControlDescription>>;

// A control's value is kept under the key of its title, so two controls of
// one panel whose titles give one key share a value.
// The control of the list, other than except, whose key the title gives.
std::shared_ptr<CustomControlDescription> CustomControlWithKeyOf(const CustomControlDescriptionList& list,
                                                                 const QString& title,
                                                                 const CustomControlDescription* except = nullptr);
// The title itself when no control of the list has its key, else the first
// of "title 2", "title 3", ... that none has.
QString CustomControlUnusedTitle(const CustomControlDescriptionList& list, const QString& title);
// The titles whose key more than one control of the list has, each once
// (the first control's title), in list order.
QStringList CustomControlSharedTitles(const CustomControlDescriptionList& list);
