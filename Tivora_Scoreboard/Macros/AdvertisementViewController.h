#pragma once

#include "TSAdReport.h"
#include "TSIndexSet.h"
#include "TSObject.h"
#include "TSSportsAdvertisement.h"

#include <QBoxLayout>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AddPopOverViewController;
class AdvertisementWindowController;
class PerformanceAlertController;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TSUndoManager;

// How the advertisement editor reaches the sport's entries: the sport
// settings editor, relaying to the sport screen.
class AdvertisementDataSource {
public:
    virtual ~AdvertisementDataSource() = default;
    // Moves the advertisement log to the trash and starts an empty one.
    virtual void clearAdLog() = 0;
    virtual QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const = 0;
    // Inserts at those positions and saves the sport's settings.
    virtual void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries,
                                      const TSIndexSet& indexes) = 0;
    // Removes and saves.
    virtual void removeAdvertisements(const TSIndexSet& indexes) = 0;
    virtual void saveAdvertisements() = 0;
};

// One row of the entry list: the folder, the zone pop-up, the change-source
// button and the duration controls (duration, unit, start index and its
// switch), which change the entry through its setters.
class TSAdTableCellView : public QWidget {
    Q_OBJECT
public:
    explicit TSAdTableCellView(QWidget* parent = nullptr);

    std::shared_ptr<TSSportsAdvertisement> objectValue() const { return m_objectValue; }
    // Shows the entry's values.
    void setObjectValue(const std::shared_ptr<TSSportsAdvertisement>& entry);

    QLabel* folderLabel() const { return m_folderLabel; }
    QComboBox* zonePopUpButton() const { return m_zonePopUpButton; }
    // Says that an entry without a zone is not shown.
    QLabel* zoneNote() const { return m_zoneNote; }
    QPushButton* changeSourceButton() const { return m_changeSourceButton; }
    QLabel* durationTextField() const { return m_durationTextField; }
    QDoubleSpinBox* durationField() const { return m_durationField; }
    QComboBox* timeScalePopUp() const { return m_timeScalePopUp; }
    QSpinBox* startIndexField() const { return m_startIndexField; }
    QCheckBox* enableStartIndexSwitch() const { return m_enableStartIndexSwitch; }

signals:
    void changeSourceRequested(const std::shared_ptr<TSSportsAdvertisement>& entry);

private:
    void showValues();

    std::shared_ptr<TSSportsAdvertisement> m_objectValue;
    std::vector<TSObservation> m_observations; // the row follows its entry
    bool m_updating = false;
    QLabel* m_folderLabel = nullptr;
    QComboBox* m_zonePopUpButton = nullptr;
    QLabel* m_zoneNote = nullptr;
    QPushButton* m_changeSourceButton = nullptr;
    QLabel* m_durationTextField = nullptr;
    QDoubleSpinBox* m_durationField = nullptr;
    QComboBox* m_timeScalePopUp = nullptr;
    QSpinBox* m_startIndexField = nullptr;
    QCheckBox* m_enableStartIndexSwitch = nullptr;
};

// The Advertisements tab of the sport settings editor: the sport's entries
// (one row each), the files of the selected entry's folder, an add button, a
// report button. Every list change is undoable and every change is saved at
// once through the data source; the entries are observed only while a data
// source is set. Main thread only.
class AdvertisementViewController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(AdvertisementViewController, TSObject)
public:
    explicit AdvertisementViewController(QObject* parent = nullptr);
    ~AdvertisementViewController() override;

    // Not owned. Setting one starts observing its entries; clearing it stops.
    AdvertisementDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(AdvertisementDataSource* dataSource);
    std::optional<QString> adLogFilePath() const { return m_adLogFilePath; }
    void setAdLogFilePath(const std::optional<QString>& path) { m_adLogFilePath = path; }
    // The list's undo manager: the one given, else the editor's own.
    TSUndoManager* undoManager() const;
    void setUndoManager(TSUndoManager* undoManager) { m_externalUndoManager = undoManager; }

    QWidget* view();
    QTableWidget* adTableView();
    QTableWidget* adContentsTableView();
    QPushButton* addButton();
    QPushButton* reportButton();
    // The folder chooser while it is open.
    QFileDialog* folderChooser() const { return m_folderChooser; }
    AdvertisementWindowController* adLogWindowController();
    PerformanceAlertController* performanceAlertController() const { return m_performanceAlertController; }
    AddPopOverViewController* addPopOver() const { return m_addPopOver.get(); }
    // One map per file of the folder of the row last updated: "path", "name".
    QList<QMap<QString, QString>> adContents() const { return m_adContents; }
    QList<std::shared_ptr<TSAdReport>> adReport() const { return m_adReport; }
    void setAdReport(const QList<std::shared_ptr<TSAdReport>>& report);

    // Opens the folder chooser; a chosen folder becomes a new entry at the end.
    void addAdvertisement();
    // The chooser's result for a new entry: appended, selected, undoable, and
    // its images checked in the background.
    void addAdvertisementFromFolder(const QUrl& folder);
    // Opens the folder chooser for the entry's folder.
    void changeAdContent(const std::shared_ptr<TSSportsAdvertisement>& entry);
    void changeAdContentToFolder(const std::shared_ptr<TSSportsAdvertisement>& entry, const QUrl& folder);
    // Removes the entry list's selected rows when the sender is that list.
    void deleteBackward(const QObject* sender);
    void deleteForward(const QObject* sender) { deleteBackward(sender); }
    void deleteSelection(const QObject* sender) { deleteBackward(sender); }

    void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries, const TSIndexSet& indexes);
    void removeAdvertisementsAtIndexes(const TSIndexSet& indexes);

    void updateAdContentsForRow(qint64 row);
    void updateAdZoneMenuForTableCell(TSAdTableCellView* cell);
    void revealInFinder(const QString& path);

    void viewAdLog();
    void reloadAdReport();
    void refreshAdReport() { reloadAdReport(); }
    void clearAdReport();

    void startObservingAdvertisements();
    void stopObservingAdvertisements();

    // The tab is shown: the add hint on a first visit to an empty list, then
    // the entry list is reloaded.
    void viewDidAppear();

    qsizetype numberOfRowsInTableView(const QTableWidget* table) const;
    QWidget* viewForRow(const QTableWidget* table, qsizetype row);
    void tableViewSelectionDidChange(const QTableWidget* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The two lists side by side, or one above the other where the pane is narrow.
    void placeLists();

private:
    static void registerKeys(TSKeyRegistrar<AdvertisementViewController>& keys);
    QFileDialog* openFolderChooser();
    void reloadEntryRows();
    void reloadContentRows();
    void selectRows(const TSIndexSet& indexes);
    qint64 selectedRow() const;

    AdvertisementDataSource* m_dataSource = nullptr;
    std::optional<QString> m_adLogFilePath;
    TSUndoManager* m_externalUndoManager = nullptr;
    std::unique_ptr<TSUndoManager> m_ownUndoManager;
    QPointer<QWidget> m_view;
    QPointer<QBoxLayout> m_listsLayout;
    int m_rowWidth = 0; // the least width of an entry's row
    QPointer<QTableWidget> m_adTableView;
    QPointer<QTableWidget> m_adContentsTableView;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_reportButton;
    QPointer<QFileDialog> m_folderChooser;
    AdvertisementWindowController* m_adLogWindowController = nullptr;
    PerformanceAlertController* m_performanceAlertController = nullptr;
    std::unique_ptr<AddPopOverViewController> m_addPopOver;
    QList<QMap<QString, QString>> m_adContents;
    QList<std::shared_ptr<TSAdReport>> m_adReport;
    std::vector<TSObservation> m_observations;
};
