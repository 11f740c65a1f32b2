#pragma once

#include "TSRowViews.h"

#include "TSProgressView.h"
#include "TSListProtocols.h"
#include "TSTableView.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class QLabel;
class QLineEdit;
class QSplitter;
class QToolButton;
class TSAudioLevelView;
class TivAudioBinController;

// One contents row: icon, name, artist, duration and the behaviour image;
// the name is edited in place by Rename.
class TSAudioBinTableCellView : public TSPlaylistRowDelegate {
    Q_OBJECT
public:
    using TSPlaylistRowDelegate::TSPlaylistRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's height: the name and the artist lines one above the other, at least the bin's row height.
    static int rowHeight(const QFont& font);
    static QFont artistFont(const QFont& font);
};

// The contents table: a click plays the row, the context menu and keys act
// on the selected rows.
// The contents table: a playlist table whose Up and Down keys move the
// selection and play the row, as a click does (not with Shift or Control).
class TivAudioBinTableView : public TSPlaylistTableView, public TSTableViewActionHandler {
    Q_OBJECT
public:
    explicit TivAudioBinTableView(TivAudioBinController* bin, QWidget* parent = nullptr);

    void tableViewAction(QAbstractItemView* table) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<TivAudioBinController> m_bin;
    Qt::KeyboardModifiers m_keyModifiers;
};

// The audio bin's view: the playlist outline above the contents table with
// its search field, sort pop-up and import button, and the transport bar
// (play/pause, rewind, shuffle, scrub bar, times and level meter).
class TivAudioBinView : public QWidget, public TSProgressViewDelegate {
    Q_OBJECT
public:
    explicit TivAudioBinView(TivAudioBinController* bin, QWidget* parent = nullptr);
    // Makes the controller load this view.
    static void registerLoader();

    QToolButton* playPauseButton() const { return m_playPause; }
    QToolButton* rewindButton() const { return m_rewind; }
    QToolButton* shuffleButton() const { return m_shuffle; }
    QToolButton* importButton() const { return m_import; }
    QToolButton* sortPopUpButton() const { return m_sort; }
    QLineEdit* searchField() const { return m_search; }
    TSProgressView* progressView() const { return m_progress; }
    QLabel* currentTimeField() const { return m_currentTime; }
    QLabel* remainingTimeField() const { return m_remainingTime; }
    TSAudioLevelView* audioLevelsView() const { return m_levels; }
    QTableView* contentsTableView() const { return m_table; }

    void prepareToSeek(TSProgressView* view) override;
    void seek(TSProgressView* view) override;
    void endSeek(TSProgressView* view) override;

private:
    void updateTransport();

    QPointer<TivAudioBinController> m_bin;
    QToolButton* m_playPause = nullptr;
    QToolButton* m_rewind = nullptr;
    QToolButton* m_shuffle = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_sort = nullptr;
    QLineEdit* m_search = nullptr;
    TSProgressView* m_progress = nullptr;
    QLabel* m_currentTime = nullptr;
    QLabel* m_remainingTime = nullptr;
    TSAudioLevelView* m_levels = nullptr;
    TivAudioBinTableView* m_table = nullptr;
};
