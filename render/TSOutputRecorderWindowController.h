#pragma once

#include "TSError.h"

#include <QDateTime>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The output recorder window: target file, codec, frame size and rate,
// start and stop, and the running time. The engine records through the
// render bridge's recorder operations.
class TSOutputRecorderWindowController : public QWidget {
    Q_OBJECT
public:
    explicit TSOutputRecorderWindowController(QWidget* parent = nullptr);
    ~TSOutputRecorderWindowController() override;

    // Rebuilds the menus (with the last choices), then shows the window.
    void showWindow();
    // Runs after isRecording was set to the wanted state.
    void toggleRecording();
    void selectOutputFileLocation();
    void viewInFinder();

    bool isRecording() const { return m_isRecording; }
    void setIsRecording(bool recording);
    QString directory() const { return m_directory; }
    void setDirectory(const QString& directory);
    // A passing message fades in 3 s; a failure stays until the operator
    // changes a setting or records again.
    void setStatusMessage(const QString& message);
    void showFailure(const QString& message, const QString& detail = QString());
    QString statusMessage() const;
    bool isShowingFailure() const { return m_failureShown; }
    // What the operator is told when the movie file cannot be made.
    static QString reasonForRecorderError(const TSError& error, const QString& path);

    QString fileName() const;
    bool hasFileToOpen() const;
    bool canRecord() const;

    QStringList namesOfAvailableCodecs() const;
    QStringList namesOfAvailableCodecs(bool withH264);
    QStringList descriptionOfAvailableCodecs() const;
    static QStringList sizeArray();
    static QStringList frameRates();
    // The frame size of a size-menu title; the output size for
    // "User Screen Size".
    static QSizeF frameSizeForTitle(const QString& title);
    double baseFrameRate() const;

    QLineEdit* pathField() const { return m_pathField; }
    QComboBox* codecsList() const { return m_codecs; }
    QComboBox* sizeList() const { return m_sizes; }
    QComboBox* frameRatesList() const { return m_rates; }
    QPushButton* recordButton() const { return m_record; }
    QLabel* elapsedField() const { return m_elapsed; }
    QList<QWidget*> controlsToDisableWhileRecording() const;

    // The save panel (tests answer it): folder and proposed name to the
    // chosen path, empty when cancelled.
    using SavePanel = std::function<QString(const QString& folder, const QString& name)>;
    void setSavePanel(SavePanel panel) { m_savePanel = std::move(panel); }

signals:
    void stateChanged();

protected:
    // Escape closes the window when no control takes it (an open list
    // closes itself first).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildMenus();
    void disableControls();
    void enableControls();
    void updateElapsed();

    bool m_isRecording = false;
    QString m_directory;
    QDateTime m_startDate;
    double m_fps = 0;
    bool m_h264Checked = false;
    bool m_h264Present = false;
    QLineEdit* m_pathField = nullptr;
    QPushButton* m_pathButton = nullptr;
    QPushButton* m_revealButton = nullptr;
    QComboBox* m_codecs = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_rates = nullptr;
    QPushButton* m_record = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_elapsed = nullptr;
    QTimer* m_recordTimer = nullptr;
    QPointer<QObject> m_fade;
    bool m_failureShown = false;
    SavePanel m_savePanel;
};
