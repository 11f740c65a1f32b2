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
    QString m_fullText;
};
