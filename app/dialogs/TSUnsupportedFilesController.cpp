/*
 * Lists file names in a one-column table on a window-modal sheet. presentWithFileList() makes a
 * controller that owns itself: present() fills and opens the sheet, the OK button calls
 * dismissMe(), and the dismissed signal schedules the controller's deletion, which takes the sheet
 * along.
 */
#include "TSUnsupportedFilesController.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSUnsupportedFilesController* TSUnsupportedFilesController::presentWithFileList(const QStringList& files, QWidget* window)
{
    auto* controller = new TSUnsupportedFilesController;
    // A refused call has shown nothing, so no dismissed signal would ever free this controller.
    if (!controller->present(files, window)) {
        delete controller;
        return nullptr;
    }
    // Alive from presentation until dismissed.
    connect(controller, &TSUnsupportedFilesController::dismissed, controller, &QObject::deleteLater);
    return controller;
}

TSUnsupportedFilesController::TSUnsupportedFilesController() = default;

// The sheet's Qt parent is the host window, not this object, so it has to be deleted here.
TSUnsupportedFilesController::~TSUnsupportedFilesController() { delete m_modalWindow; }

QString TSUnsupportedFilesController::fileNameForRow(int row) const
{
    return row >= 0 && row < m_files.size() ? m_files[row] : QString();
}

bool TSUnsupportedFilesController::present(const QStringList& files, QWidget* window)
{
    // Checked before m_files is assigned, so a refused call leaves an earlier list as it was.
    if (!window || files.isEmpty())
        return false;
    m_files = files;
    if (!m_modalWindow) {
        m_modalWindow = new QDialog(window, Qt::Sheet);
        m_modalWindow->setObjectName(QStringLiteral("TSUnsupportedFiles"));
        m_modalWindow->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(m_modalWindow);
        layout->addWidget(new QLabel(tr("These files could not be imported:"), m_modalWindow));
        m_tableView = new QTableWidget(0, 1, m_modalWindow);
        m_tableView->setObjectName(QStringLiteral("tableView"));
        m_tableView->horizontalHeader()->hide();
        m_tableView->horizontalHeader()->setStretchLastSection(true);
        m_tableView->verticalHeader()->hide();
        m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(m_tableView);
        auto* ok = new QPushButton(tr("OK"), m_modalWindow);
        ok->setObjectName(QStringLiteral("dismissButton"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &TSUnsupportedFilesController::dismissMe);
        layout->addWidget(ok, 0, Qt::AlignRight);
        m_modalWindow->resize(420, 260);
    }
    // The views are built once and refilled on later calls: setRowCount() drops surplus rows, and
    // setItem() replaces the old item and takes ownership of the new one.
    m_tableView->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row)
        m_tableView->setItem(row, 0, new QTableWidgetItem(fileNameForRow(row)));
    m_modalWindow->open();
    return true;
}

void TSUnsupportedFilesController::dismissMe()
{
    if (m_modalWindow)
        m_modalWindow->hide();
    // Emitted from inside the OK button's click, and that button belongs to the sheet. This is why
    // the receiver uses deleteLater: deleting at once would destroy the button while its signal is
    // still being delivered.
    emit dismissed();
}

#include "moc_TSUnsupportedFilesController.cpp"
