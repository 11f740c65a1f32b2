#pragma once

#include "TSTimerFormatToken.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

// Edits a timer's display format as four drawn tokens (hours, minutes,
// seconds, fraction); a click on a token opens its style menu. It changes
// the formatter it holds in place, keeps the four styles consistent, then
// emits triggered() (its action) and formatChanged() (its "format" binding).
class TSTimerFormatControl : public QWidget, public TSTimerFormatTokenDatasource, public TSTimerFormatTokenDelegate {
    Q_OBJECT
public:
    explicit TSTimerFormatControl(QWidget* parent = nullptr);

    std::shared_ptr<TSTimeFormatter> format() const { return m_format; }
    void setFormat(const std::shared_ptr<TSTimeFormatter>& format);

    QColor tokenStrokeColor() const { return m_tokenStrokeColor; }
    void setTokenStrokeColor(const QColor& color) { m_tokenStrokeColor = color; update(); }
    QColor tokenBackgroundColor() const { return m_tokenBackgroundColor; }
    void setTokenBackgroundColor(const QColor& color) { m_tokenBackgroundColor = color; update(); }

    TSTimerFormatToken* hourToken() const { return m_tokens[0]; }
    TSTimerFormatToken* minuteToken() const { return m_tokens[1]; }
    TSTimerFormatToken* secondToken() const { return m_tokens[2]; }
    TSTimerFormatToken* millisecondToken() const { return m_tokens[3]; }

    // Token data source and delegate.
    std::vector<TSTimeComponentStyle> stylesFor(TSTimerFormatTokenType type) override;
    bool isEnabled(TSTimerFormatTokenType type, TSTimeComponentStyle style) override;
    void formatTokenDidChangeStyle(TSTimerFormatToken* token, TSTimeComponentStyle style) override;

    // The rectangle a token is drawn in (its cell inset by 2).
    static QRectF tokenRect(int index);
    // The token under a point, or -1 (gaps and disabled tokens included).
    int tokenIndexAt(const QPointF& point) const;

    QSize sizeHint() const override { return QSize(210, 22); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Shows a token's menu with the current style's item at a point of the
    // control (tests put their own in place; empty restores the pop-up).
    using MenuPresenter = std::function<void(QMenu* menu, QAction* current, const QPoint& at)>;
    static void setMenuPresenter(MenuPresenter presenter);

signals:
    void triggered();
    void formatChanged(const std::shared_ptr<TSTimeFormatter>& format);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateEnabledTokens();

    QColor m_tokenStrokeColor;
    QColor m_tokenBackgroundColor;
    std::shared_ptr<TSTimeFormatter> m_format;
    TSTimerFormatToken* m_tokens[4];
};
