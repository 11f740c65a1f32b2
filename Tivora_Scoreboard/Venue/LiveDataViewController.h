#pragma once

#include <QObject>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TSObject.h"

class LiveDataController;

// The settings panel of a sport screen's live data link: the data link field
// with its file chooser, the on/off button with its status light, and the
// time of the last update. It keeps no settings of its own: every change goes
// to the live data controller, whose save delegate stores it. The view is
// built on first use and hidden while the user default "EnableStatCrew" is
// off.
class LiveDataViewController : public QObject {
    Q_OBJECT
public:
    // Asks the operator for one file; none when cancelled.
    using FileChooser = std::function<std::optional<QUrl>(QWidget* parent)>;

    explicit LiveDataViewController(const std::shared_ptr<LiveDataController>& dataSource, QObject* parent = nullptr);
    ~LiveDataViewController() override;

    std::shared_ptr<LiveDataController> dataSource() const { return m_dataSource.lock(); }
    bool dataEnabled() const { return m_dataEnabled; }
    // Refreshes the data controls on the main queue.
    void setDataEnabled(bool enabled);

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    // Actions.
    void toggleDataOnOff();
    void updateDataFile();
    void linkToDataFile();
    // The modal file-open panel by default.
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    QLabel* urlLabelField();
    QLineEdit* urlField();
    QToolButton* linkButton();
    QLabel* lastUpdateDateTextField();
    QLabel* statusImageView();
    QPushButton* dataButton();

private:
    QWidget* loadView();
    void viewDidLoad();
    void updateDataControls();
    void updateURLControls();

    std::weak_ptr<LiveDataController> m_dataSource;
    bool m_dataEnabled = false;
    std::vector<TSObservation> m_liveDataObservers;
    TSObservation m_hiddenObservation;
    FileChooser m_fileChooser;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_urlLabelField;
    QPointer<QLineEdit> m_urlField;
    QPointer<QToolButton> m_linkButton;
    QPointer<QLabel> m_lastUpdateDateTextField;
    QPointer<QLabel> m_statusImageView;
    QPointer<QPushButton> m_dataButton;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
