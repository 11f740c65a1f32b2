#pragma once

// A sheet that lists the names of files an import refused.

#include <QDialog>
#include <QStringList>

class QTableWidget;
class QWidget;

class TSUnsupportedFilesController : public QObject {
    Q_OBJECT
public:
    // Makes a controller and presents it; it deletes itself once dismissed.
    // Nothing shows for an empty list or without a window.
    static TSUnsupportedFilesController* presentWithFileList(const QStringList& files, QWidget* window);

    TSUnsupportedFilesController();
    ~TSUnsupportedFilesController() override;

    QStringList files() const { return m_files; }
    QDialog* modalWindow() const { return m_modalWindow; }
    QTableWidget* tableView() const { return m_tableView; }
    // The table's rows; a row past the end has no file name.
    int numberOfRows() const { return int(m_files.size()); }
    QString fileNameForRow(int row) const;

    bool present(const QStringList& files, QWidget* window);
    void dismissMe();

signals:
    void dismissed();

private:
    QStringList m_files;
    QDialog* m_modalWindow = nullptr;
    QTableWidget* m_tableView = nullptr;
};
