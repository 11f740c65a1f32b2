#pragma once

#include <QColor>
#include <QPushButton>

// A colour well: a button showing its colour that opens the colour panel.
class TSColorWell : public QPushButton {
    Q_OBJECT
public:
    explicit TSColorWell(QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Opens the shared colour panel for this well.
    virtual void activate();
    // The shared colour panel (made on first use).
    static class QColorDialog* sharedColorPanel();

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};

// A well whose colours always may carry an alpha: it turns the panel's
// opacity slider on whenever it opens it.
class TSColorWellWithAlpha : public TSColorWell {
    Q_OBJECT
public:
    using TSColorWell::TSColorWell;
    void activate() override;
};

// A well drawn with rounded corners (radius 5).
class TSRoundedColorWell : public TSColorWell {
    Q_OBJECT
public:
    using TSColorWell::TSColorWell;

protected:
    void paintEvent(QPaintEvent* event) override;
};
