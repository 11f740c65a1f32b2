#pragma once

#include <QComboBox>
#include <QFont>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

// Fills the text inspector's font pop-ups: a family pop-up that starts with
// the recently used fonts, and a face pop-up (or, without one, a submenu of
// faces under each family). A choice is reported as the new font and kept
// in "TSRecentFontList" (five names, newest first).
//
// A font's name is its family and face joined by "-" without blanks
// ("DejaVuSans-Bold"), standing for the PostScript name.
class TSFontMenuController : public QObject {
    Q_OBJECT
public:
    explicit TSFontMenuController(QPushButton* fontPopup, QPushButton* stylePopup = nullptr, QObject* parent = nullptr);
    // The menus it gave the pop-ups go with it.
    ~TSFontMenuController() override;

    QPushButton* fontPopup() const { return m_fontPopup; }
    QPushButton* stylePopup() const { return m_stylePopup; }
    // The font the selection has now (the one given to updateSelectionForFont).
    QFont selectedFont() const { return m_selectedFont; }
    void setSelectedFont(const QFont& font)
    {
        m_selectedFont = font;
        m_hasSelectedFont = true;
    }

    void awakeFromNib();
    // A null font means the selected font, else the system font at 18.
    void updateSelectionForFont(const QFont& font = QFont(), bool useSelected = true);
    void handleFontSelection(QAction* item);

    static void addRecentFont(const QString& fontName);
    static QStringList recentFonts();
    QMenu* fontMenuWithSubmenus(bool submenus);
    QAction* menuItemForRecentFontName(const QString& fontName, QMenu* menu);
    QAction* menuItemForFontName(const QString& family, bool submenu, QMenu* menu);
    QMenu* submenuForFontName(const QString& family);

    // The last chosen font name and tag 3 when there is no face pop-up.
    QPushButton* fakeFormatBarControl() const { return m_fakeFormatBarControl; }

    static QString fontNameFor(const QString& family, const QString& style);
    // The family's face nearest the font's face: its width, weight and slant
    // where the family has them, else its regular face; at the font's size.
    static QFont fontInFamily(const QFont& font, const QString& family);
    // The font of a name ("Family-Face" or a family), or none.
    static std::optional<QFont> fontWithName(const QString& name, double size = 12);

signals:
    // The selection's text takes this font.
    void fontChosen(const QFont& font);

private:
    // Menus replaced by a new selection, deleted once the event loop runs.
    void retireMenu(QMenu* menu);

    QPointer<QPushButton> m_fontPopup;
    QPointer<QPushButton> m_stylePopup;
    QPointer<QMenu> m_fontMenu;
    QPointer<QMenu> m_styleMenu;
    QList<QPointer<QMenu>> m_retiredMenus;
    QPointer<QPushButton> m_fakeFormatBarControl;
    QFont m_selectedFont;
    bool m_hasSelectedFont = false;
};

// Trait queries and derived fonts.
namespace TSFontTraits {
bool isBold(const QFont& font);
bool isItalic(const QFont& font);
enum Trait { Italic = 1, Bold = 2 };
// True when the family has a face that differs from the font in exactly
// that trait.
bool canToggleTrait(const QFont& font, int mask);
QFont boldFont(const QFont& font);
QFont italicFont(const QFont& font);
// Qt 6.4 has no font feature settings: the font's own figures are used.
QFont convertedToMonospaceNumbers(const QFont& font);
} // namespace TSFontTraits
