#pragma once

#include <QLabel>

// A label whose room does not follow its text: a layout gives it the width
// of a sample text (a few letters at least), whatever it says, so that no
// control beside it moves when the text changes. The text is shown whole
// where it fits; else it is cut with an ellipsis and is whole in the tool tip.
class TSElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TSElidedLabel(const QString& sample, QWidget* parent = nullptr);
    // Where the ellipsis goes: at the end (the default), or at the start (a
    // folder's path, whose last names say most).
    void setElideMode(Qt::TextElideMode mode);
    // The whole text; text() is what is shown of it.
    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString m_sample;
    Qt::TextElideMode m_mode = Qt::ElideRight;
    QString m_fullText;
};
