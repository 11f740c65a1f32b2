#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <limits>
#include <memory>

#include "LayoutView.h"

class MuscoController;
class SportsMacroControllerDelegate;
class TSCue;
class TSSportsMacro;

// The macro strip of a sport screen: the sport's macros as picture buttons,
// one of them highlighted as the active macro. A click asks the delegate (the
// sport screen) to run the macro; the running is the screen's. Main thread.
class SportsMacroController : public QObject, public LayoutViewDataSource, public LayoutViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    explicit SportsMacroController(QObject* parent = nullptr);
    ~SportsMacroController() override;

    SportsMacroControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(SportsMacroControllerDelegate* delegate) { m_delegate = delegate; }

    // The screen's stadium-lighting link, made with the strip and kept for its
    // lifetime; the runner sends macro commands through it.
    MuscoController* muscoController() const;
    void setMuscoController(MuscoController* controller);

    // The strip, made on first call (its pictures loaded then).
    LayoutView* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    qint64 lastMacroIndex() const { return m_lastMacroIndex; }
    QList<qint64> selectedIndexes() const override { return m_selectedIndexes; }

    // New size and a full redraw.
    void refresh();
    // Sets every macro's picture from its content, then redraws.
    void reloadMacroImages();
    // Highlights the macro without triggering it.
    void selectMacroAtIndex(qint64 index);
    void clearSelection() { selectMacroAtIndex(NotFound); }
    // A macro button's action: the highlight moves (or goes, for the active
    // macro) and the delegate triggers the macro.
    void macroAction(qint64 index);

    // The button picture of a media cue (240 x 135), or a null image.
    static QImage thumbnailForCue(const std::shared_ptr<TSCue>& cue);
    // The application's pictures "TBLiveVideo", "TBSocialMedia", "TBProps".
    static QImage applicationImage(const QString& name);

    // Layout view data source and delegate.
    QSizeF itemSize() const override { return QSizeF(96, 54); }
    qint64 numberOfItems() const override;
    std::shared_ptr<DrawingItem> itemAtIndex(qint64 index) const override;
    QList<std::shared_ptr<DrawingItem>> itemsAtIndexes(const QList<qint64>& indexes) const override;
    qint64 selectedIndex() const override { return m_lastMacroIndex; }
    void itemSelected(qint64 index) override;

private:
    void updateHighlight(qint64 index);
    void markItem(qint64 index);

    SportsMacroControllerDelegate* m_delegate = nullptr;
    QPointer<MuscoController> m_muscoController;
    QList<qint64> m_selectedIndexes;
    qint64 m_lastMacroIndex = NotFound;
    QPointer<LayoutView> m_view;
};
