#pragma once

#include "TSTimerFormatToken.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QMenu;
class TSTimerFormatView;

class TSTimerFormatViewDelegate {
public:
    virtual ~TSTimerFormatViewDelegate() = default;
    virtual void timerFormatDidChange() = 0;
};

// A row of tokens and separator texts; a token shows its display string and
// opens its menu when clicked. The entries come from its delegate, the format view.
class TSTimerFormatTokenField : public QWidget {
    Q_OBJECT
public:
    explicit TSTimerFormatTokenField(QWidget* parent = nullptr);
    // Tokens (TSTimerFormatToken*) and separator strings (QString).
    QVariantList objectValue() const { return m_objectValue; }
    void setObjectValue(const QVariantList& value);
    void setDelegate(TSTimerFormatView* delegate) { m_delegate = delegate; }
    // The button that shows an entry (null for a separator).
    QWidget* viewForEntry(int index) const;

private:
    QPointer<TSTimerFormatView> m_delegate;
    QVariantList m_objectValue;
    QHBoxLayout* m_row = nullptr;
    QList<QWidget*> m_entryViews;
};

// Edits a time formatter as four tokens, hours : minutes : seconds . fraction,
// keeping the format consistent (hidden seconds hide the fraction, a shown
// fraction shows the seconds, shown hours and seconds show the minutes).
class TSTimerFormatView : public QWidget, public TSTimerFormatTokenDatasource, public TSTimerFormatTokenDelegate {
    Q_OBJECT
public:
    explicit TSTimerFormatView(QWidget* parent = nullptr);

    TSTimerFormatViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTimerFormatViewDelegate* delegate) { m_delegate = delegate; }
    TSTimerFormatTokenField* formatTokenField() const { return m_formatTokenField; }
    void setFormatTokenField(TSTimerFormatTokenField* field);
    // Shared, not copied.
    std::shared_ptr<TSTimeFormatter> format() const { return m_format; }
    void setFormat(const std::shared_ptr<TSTimeFormatter>& format);
    QVariantList tokens() const { return m_tokens; }

    TSTimerFormatToken* hourToken() const { return m_hourToken; }
    TSTimerFormatToken* minuteToken() const { return m_minuteToken; }
    TSTimerFormatToken* secondToken() const { return m_secondToken; }
    TSTimerFormatToken* millisecondToken() const { return m_millisecondToken; }

    void refreshTokens();

    // Token data source and delegate.
    std::vector<TSTimeComponentStyle> stylesFor(TSTimerFormatTokenType type) override;
    bool isEnabled(TSTimerFormatTokenType, TSTimeComponentStyle) override { return true; }
    void formatTokenDidChangeStyle(TSTimerFormatToken* token, TSTimeComponentStyle style) override;

    // Token field delegate.
    bool tokenFieldHasMenuForRepresentedObject(const QVariant& object) const;
    QMenu* tokenFieldMenuForRepresentedObject(const QVariant& object, QWidget* parent) const;
    QVariant tokenFieldDisplayStringForRepresentedObject(const QVariant& object) const;

private:
    static TSTimerFormatToken* tokenOf(const QVariant& object);

    TSTimerFormatViewDelegate* m_delegate = nullptr;
    QPointer<TSTimerFormatTokenField> m_formatTokenField;
    QVariantList m_tokens;
    std::shared_ptr<TSTimeFormatter> m_format;
    TSTimerFormatToken* m_hourToken;
    TSTimerFormatToken* m_minuteToken;
    TSTimerFormatToken* m_secondToken;
    TSTimerFormatToken* m_millisecondToken;
};

Q_DECLARE_METATYPE(TSTimerFormatToken*)
