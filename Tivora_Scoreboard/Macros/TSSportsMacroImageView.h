#pragma once

#include <QColor>

#include "TSSportsImageView.h"

class QMenu;
class TSSportsMacro;

// The actions of a macro picture's context menu, sent to its delegate.
class TSSportsMacroImageViewMenuTarget {
public:
    virtual ~TSSportsMacroImageViewMenuTarget() = default;
    virtual void removeMediaContent(const std::shared_ptr<TSSportsMacro>& macro) = 0;
    virtual void addLiveVideo(const std::shared_ptr<TSSportsMacro>& macro) = 0;
    virtual void deleteMacro(const std::shared_ptr<TSSportsMacro>& macro) = 0;
};

// A macro's picture in the macro editor's grid: without a picture, a gray
// dashed drop box with a centred caption, darker while a drag is over it.
// Media cues and files dropped on it go to the delegate; its context menu
// removes the media (or adds live video) and deletes the macro.
class TSSportsMacroImageView : public TSSportsImageView {
    Q_OBJECT
public:
    static inline const QString mediaCuePasteboardType = QStringLiteral("com.tessmoor.pasteboardType.mediaCue");

    explicit TSSportsMacroImageView(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool drawActive() const { return m_drawActive; }
    QSizeF textSize() const { return m_textSize; }
    QColor lineColor() const { return m_lineColor; }

    void setMenuTarget(TSSportsMacroImageViewMenuTarget* target) { m_menuTarget = target; }
    std::shared_ptr<TSSportsMacro> macro() const;
    // The context menu, titled "Menu", owned by the caller.
    QMenu* menuForEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setDrawActive(bool active);

    bool m_drawActive = false;
    QSizeF m_textSize;
    QColor m_lineColor = QColor::fromRgbF(1, 1, 1, 1);
    QString m_text;
    TSSportsMacroImageViewMenuTarget* m_menuTarget = nullptr;
};
