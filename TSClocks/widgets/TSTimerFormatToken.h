#pragma once

#include "TSTimeFormatter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class TSTimerFormatToken;

// The component a token edits; its symbol names the token ("h", "m", "s", "f").
enum class TSTimerFormatTokenType : int { hour = 0, minute = 1, second = 2, millisecond = 3 };
QString TSTimerFormatTokenSymbol(TSTimerFormatTokenType type);

// Supplies the styles a token's menu offers.
class TSTimerFormatTokenDatasource {
public:
    virtual ~TSTimerFormatTokenDatasource() = default;
    virtual std::vector<TSTimeComponentStyle> stylesFor(TSTimerFormatTokenType type) = 0;
    virtual bool isEnabled(TSTimerFormatTokenType type, TSTimeComponentStyle style) = 0;
};

// Told when the operator picks a style from a token's menu.
class TSTimerFormatTokenDelegate {
public:
    virtual ~TSTimerFormatTokenDelegate() = default;
    virtual void formatTokenDidChangeStyle(TSTimerFormatToken* token, TSTimeComponentStyle style) = 0;
};

// The name of a token: its text, struck through for the styles that leave
// a zero value out.
struct TSTimerFormatTokenName {
    QString text;
    bool struckThrough = false;
    bool operator==(const TSTimerFormatTokenName&) const = default;
};

// One time component of a format: its style shown as a short name ("hh",
// "m", "--", struck "hh") and a menu of the styles its data source offers.
class TSTimerFormatToken : public QObject {
    Q_OBJECT
public:
    TSTimerFormatToken(TSTimerFormatTokenType type, TSTimeComponentStyle style, QObject* parent = nullptr);

    TSTimerFormatTokenType type() const { return m_type; }
    TSTimeComponentStyle style() const { return m_style; }
    void setStyle(TSTimeComponentStyle style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TSTimerFormatTokenName name() const { return m_name; }
    void updateName();
    // The name the token has in a style (empty when disabled).
    TSTimerFormatTokenName nameForStyle(TSTimeComponentStyle style) const;

    TSTimerFormatTokenDatasource* datasource() const { return m_datasource; }
    void setDatasource(TSTimerFormatTokenDatasource* datasource) { m_datasource = datasource; }
    TSTimerFormatTokenDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTimerFormatTokenDelegate* delegate) { m_delegate = delegate; }

    // A new menu (the caller owns it): one item per offered style, the
    // current one ticked; empty for a disabled token or one without a data source.
    QMenu* menu(QWidget* parent = nullptr);
    // A menu item's action: applies the style its tag carries.
    void setFormat(const QAction* sender);
    void setFormatWithTag(int tag);

    // The menu tags of the styles: 0, 2, 4, 1, 3 for styles 0 to 4.
    static int tagForStyle(TSTimeComponentStyle style);

private:
    TSTimerFormatTokenType m_type;
    TSTimeComponentStyle m_style;
    bool m_enabled = true;
    TSTimerFormatTokenName m_name;
    TSTimerFormatTokenDatasource* m_datasource = nullptr;
    TSTimerFormatTokenDelegate* m_delegate = nullptr;
};
