#pragma once

#include <QWindow>

#include "TSNotificationCenter.h"

class RenderView;

// The borderless, black output window that holds a render view on an
// output screen. It keeps itself above other windows when the display
// settings ask for it, and sets its level only itself.
class TSRenderWindow : public QWindow {
    Q_OBJECT
public:
    TSRenderWindow(const QRect& frame, RenderView* contentView);
    ~TSRenderWindow() override;

    RenderView* contentView() const { return m_contentView; }
    // Top-most (1000) or normal (0), as the display settings say.
    int level() const { return m_level; }
    // Ignored: the window chooses its level itself.
    void setLevel(int) {}
    void outputWindowLevelSettingChangedNotification();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes the output (the view may not have the focus).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyLevel(int level);

    RenderView* m_contentView;
    int m_level = 0;
    TSNotificationToken m_levelToken;
};
