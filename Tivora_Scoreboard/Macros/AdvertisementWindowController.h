#pragma once

#include "AdvertisementViewController.h"
#include "TSAdReport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QFileDialog>
#include <QTreeView>
#include <QWidget>

#include <memory>


class QPrinter;
class TSAdReportModel;

// The advertisement play report window: days, their files and single plays
// with impressions and durations; refreshed, cleared, printed (days with
// their files) and exported as comma-separated text through its delegate,
// the advertisement editor.
class AdvertisementWindowController : public QObject {
    Q_OBJECT
public:
    explicit AdvertisementWindowController(QObject* parent = nullptr);
    ~AdvertisementWindowController() override;

    AdvertisementViewController* delegate() const { return m_delegate; }
    void setDelegate(AdvertisementViewController* delegate) { m_delegate = delegate; }
    // The day nodes shown.
    QList<std::shared_ptr<TSAdReport>> adReport() const { return m_adReport; }
    void setAdReport(const QList<std::shared_ptr<TSAdReport>>& report);

    QWidget* window();
    QTreeView* adOutlineView();
    void showWindow();

    void refreshAdReport();
    void clearAdReport();
    // Days expanded to their files, plays collapsed, then the print dialog.
    void printAdReport();
    // Prints the outline's visible rows.
    void printOutline(QPrinter& printer);
    // "Date,File,Impressions,Duration", then per day its title, its files and
    // a total line; lines end with a carriage return.
    static QString exportText(const QList<std::shared_ptr<TSAdReport>>& report);
    // Offers a save panel for a .csv file and writes the export there.
    void exportAdReportAsTabDelimited();
    QFileDialog* exportPanel() const { return m_exportPanel; }
    // Writes the export text to path; a failure is shown in an alert.
    bool writeExport(const QString& text, const QString& path);

private:
    void reloadReportRows();
    void expandForPrinting();
    void placeWindow();

    QPointer<AdvertisementViewController> m_delegate;
    QList<std::shared_ptr<TSAdReport>> m_adReport;
    QPointer<QWidget> m_window;
    QPointer<QTreeView> m_outlineView;
    TSAdReportModel* m_model = nullptr;
    QPointer<QFileDialog> m_exportPanel;
    bool m_placed = false;
};
