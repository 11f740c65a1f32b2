#pragma once

// The advanced pane of the preferences: the general settings that change how
// slides and media are shown and how a new game is laid out.

#include <QWidget>

#include <vector>

#include "TSObject.h"

class QCheckBox;
class QComboBox;

class TSAdvancedPrefsView : public QWidget {
    Q_OBJECT
public:
    explicit TSAdvancedPrefsView(QWidget* parent = nullptr);

    QCheckBox* anamorphicBox() const { return m_anamorphic; }
    QCheckBox* suppressAutoStartVideoBox() const { return m_suppressAutoStart; }
    QComboBox* backgroundScalePopup() const { return m_backgroundScale; }
    QComboBox* foregroundScalePopup() const { return m_foregroundScale; }
    QCheckBox* visitorFirstBox() const { return m_visitorFirst; }

    // The controls again from the settings.
    void reloadData();

private:
    QCheckBox* m_anamorphic = nullptr;
    QCheckBox* m_suppressAutoStart = nullptr;
    QComboBox* m_backgroundScale = nullptr;
    QComboBox* m_foregroundScale = nullptr;
    QCheckBox* m_visitorFirst = nullptr;
    bool m_reloading = false;
    std::vector<TSObservation> m_observations;
};
