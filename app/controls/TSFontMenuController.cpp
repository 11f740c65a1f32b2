#include "TSFontMenuController.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidgetAction>

#include <cstdlib>
#include <limits>
#include <tuple>

#include "TSUserDefaults.h"

namespace {

const QString recentKey = QStringLiteral("TSRecentFontList");

struct Face {
    QString family, style;
};

// The family and face of a font name, when the name stands for an
// installed face.
std::optional<Face> faceForName(const QString& name)
{
    for (const QString& family : QFontDatabase::families())
        for (const QString& style : QFontDatabase::styles(family))
            if (TSFontMenuController::fontNameFor(family, style) == name)
                return Face{family, style};
    return std::nullopt;
}

// A face's width in percent of the normal width, from its style name
// ("Condensed Bold" is 75): the font database gives no face its stretch.
int widthOfStyle(const QString& style)
{
    QString words = style.toLower();
    words.remove(QLatin1Char(' '));
    words.remove(QLatin1Char('-'));
    static const std::pair<const char*, int> widths[] = {
        {"ultracondensed", 50}, {"extracondensed", 62}, {"semicondensed", 87}, {"condensed", 75},
        {"narrow", 75},         {"ultraexpanded", 200}, {"extraexpanded", 150}, {"semiexpanded", 112},
        {"expanded", 125}};
    for (const auto& [word, width] : widths)
        if (words.contains(QLatin1String(word)))
            return width;
    return 100;
}

// What a face looks like: weight, slant and width.
struct FaceKey {
    int weight;
    bool slanted;
    int width;
};

FaceKey keyOfFace(const QString& family, const QString& style)
{
    const QFont face = QFontDatabase::font(family, style, 12);
    return {face.weight(), face.style() != QFont::StyleNormal, widthOfStyle(style)};
}

// The face of the family nearest to the key: the same slant first, then the
// nearest weight, then the nearest width; of faces alike in all three, the
// one nearest the regular face (so a regular face never becomes its
// condensed twin of the same weight).
QString nearestStyle(const QString& family, const FaceKey& key)
{
    QString nearest;
    std::tuple<int, int, int, int> best{std::numeric_limits<int>::max(), 0, 0, 0};
    for (const QString& style : QFontDatabase::styles(family)) {
        const FaceKey face = keyOfFace(family, style);
        const std::tuple<int, int, int, int> distance{face.slanted != key.slanted, std::abs(face.weight - key.weight),
                                                      std::abs(face.width - key.width),
                                                      std::abs(face.width - 100) + std::abs(face.weight - QFont::Normal)};
        if (nearest.isEmpty() || distance < best) {
            best = distance;
            nearest = style;
        }
    }
    return nearest;
}

// The installed face of the family that the font stands for: its own style
// name when the family has it, else the face nearest its weight, slant and
// width (a font made from a family name alone says "Normal", which no face is).
QString styleOf(const QFont& font)
{
    const QStringList styles = QFontDatabase::styles(font.family());
    for (const QString& style : {font.styleName(), QFontDatabase::styleString(font)})
        if (!style.isEmpty() && styles.contains(style))
            return style;
    const int width = font.stretch() == QFont::AnyStretch ? 100 : font.stretch();
    const QString nearest = nearestStyle(font.family(), {font.weight(), font.style() != QFont::StyleNormal, width});
    if (!nearest.isEmpty())
        return nearest;
    const QString style = QFontDatabase::styleString(font);
    return style.isEmpty() ? QStringLiteral("Regular") : style;
}

// What a recent-font item shows: the family, and the face unless it is the
// family's regular one (the upright face nearest a regular weight and a
// normal width: the font database lists a family's faces in no set order).
QString displayNameOf(const QString& family, const QString& style)
{
    const bool slanted = QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
    if (QFontDatabase::styles(family).isEmpty() || (!slanted && nearestStyle(family, {QFont::Normal, false, 100}) == style))
        return family;
    return family + QLatin1Char(' ') + style;
}

QString displayNameOf(const QFont& font) { return displayNameOf(font.family(), styleOf(font)); }

int traitsOf(const QString& family, const QString& style)
{
    // Oblique faces count as italic.
    const QFont face = QFontDatabase::font(family, style, 12);
    return (face.weight() >= QFont::Bold ? TSFontTraits::Bold : 0) | (face.style() != QFont::StyleNormal ? TSFontTraits::Italic : 0);
}

// Whether the family is installed under the font's own name; a name a file
// brings from elsewhere ("Helvetica", or "DejaVuSans" from a face's
// PostScript name) is drawn in the family the font system takes for it.
bool isInstalledFamily(const QFont& font) { return !QFontDatabase::styles(font.family()).isEmpty(); }

int traitsOf(const QFont& font)
{
    if (!isInstalledFamily(font))
        return (font.weight() >= QFont::Bold ? TSFontTraits::Bold : 0) | (font.style() != QFont::StyleNormal ? TSFontTraits::Italic : 0);
    return traitsOf(font.family(), styleOf(font));
}

// The face of the family with the font's traits changed by mask; none when
// the family has no such face. A family known only by another name keeps
// its name: the traits are asked of the family that draws it.
std::optional<QFont> toggled(const QFont& font, int mask)
{
    const int wanted = traitsOf(font) ^ mask;
    if (!isInstalledFamily(font)) {
        const QString drawnIn = QFontInfo(font).family();
        for (const QString& style : QFontDatabase::styles(drawnIn))
            if (traitsOf(drawnIn, style) == wanted) {
                QFont face = font;
                face.setStyleName(QString());
                face.setWeight((wanted & TSFontTraits::Bold) ? QFont::Bold : QFont::Normal);
                face.setStyle((wanted & TSFontTraits::Italic) ? QFont::StyleItalic : QFont::StyleNormal);
                return face;
            }
        return std::nullopt;
    }
    for (const QString& style : QFontDatabase::styles(font.family()))
        if (traitsOf(font.family(), style) == wanted) {
            QFont face = QFontDatabase::font(font.family(), style, qRound(font.pointSizeF()));
            face.setPointSizeF(font.pointSizeF());
            return face;
        }
    return std::nullopt;
}

void setTitleFont(QAction* item, const QFont& font)
{
    QFont shown = font;
    shown.setPointSizeF(QFont().pointSizeF());
    item->setFont(shown);
}

} // namespace

TSFontMenuController::TSFontMenuController(QPushButton* fontPopup, QPushButton* stylePopup, QObject* parent)
    : QObject(parent), m_fontPopup(fontPopup), m_stylePopup(stylePopup)
{
}

TSFontMenuController::~TSFontMenuController()
{
    for (QPointer<QMenu>* menu : {&m_fontMenu, &m_styleMenu}) {
        if (*menu && !(*menu)->parent())
            delete menu->data();
    }
    for (const QPointer<QMenu>& menu : std::as_const(m_retiredMenus))
        if (menu && !menu->parent())
            delete menu.data();
}

void TSFontMenuController::retireMenu(QMenu* menu)
{
    // A choice from this menu may still be on its way out of the menu's own
    // code: it goes when the event loop has it again, never here.
    if (!menu)
        return;
    menu->hide();
    menu->deleteLater();
    m_retiredMenus.removeAll(nullptr);
    m_retiredMenus.append(menu);
}

QString TSFontMenuController::fontNameFor(const QString& family, const QString& style)
{
    QString name = family;
    name.remove(QLatin1Char(' '));
    QString face = style;
    face.remove(QLatin1Char(' '));
    return face.isEmpty() ? name : name + QLatin1Char('-') + face;
}

QFont TSFontMenuController::fontInFamily(const QFont& font, const QString& family)
{
    const QStringList own = QFontDatabase::styles(font.family());
    const QString style = styleOf(font);
    const FaceKey key = own.contains(style) ? keyOfFace(font.family(), style)
                                            : FaceKey{font.weight(), font.style() != QFont::StyleNormal, 100};
    const QString nearest = nearestStyle(family, key);
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    QFont face = nearest.isEmpty() ? QFont(family) : QFontDatabase::font(family, nearest, qRound(size));
    face.setFamily(family);
    face.setPointSizeF(size);
    face.setKerning(font.kerning());
    return face;
}

std::optional<QFont> TSFontMenuController::fontWithName(const QString& name, double size)
{
    if (const auto face = faceForName(name)) {
        QFont font = QFontDatabase::font(face->family, face->style, qRound(size));
        // A family that two foundries install ("Nimbus Sans [URW ]" and
        // "[urw]") comes back as either: keep the one named.
        font.setFamily(face->family);
        font.setPointSizeF(size);
        return font;
    }
    if (QFontDatabase::families().contains(name)) {
        QFont font(name);
        font.setPointSizeF(size);
        return font;
    }
    return std::nullopt;
}

void TSFontMenuController::awakeFromNib()
{
    updateSelectionForFont();
    m_fakeFormatBarControl = nullptr;
}

void TSFontMenuController::updateSelectionForFont(const QFont& given, bool useSelected)
{
    QFont font = given;
    if (useSelected && given == QFont()) {
        if (m_hasSelectedFont) {
            font = m_selectedFont;
        } else {
            font = QFont();
            font.setPointSize(18);
        }
    }
    m_selectedFont = font;
    m_hasSelectedFont = true;
    QMenu* oldFontMenu = m_fontMenu;
    QMenu* oldStyleMenu = m_styleMenu;
    m_fontMenu = fontMenuWithSubmenus(!m_stylePopup);
    const QString family = font.family();
    if (m_stylePopup) {
        m_styleMenu = submenuForFontName(family);
        m_stylePopup->setMenu(m_styleMenu);
        m_stylePopup->setText(styleOf(font));
    }
    if (m_fontPopup) {
        m_fontPopup->setMenu(m_fontMenu);
        m_fontPopup->setText(family);
    }
    for (QAction* item : m_fontMenu->actions())
        item->setChecked(!item->isSeparator() && item->property("tag").toInt() != 1 && item->text() == family);
    retireMenu(oldFontMenu);
    if (oldStyleMenu != m_styleMenu)
        retireMenu(oldStyleMenu);
}

void TSFontMenuController::handleFontSelection(QAction* item)
{
    const QString name = item->data().toString();
    const double size = m_selectedFont.pointSizeF() > 0 ? m_selectedFont.pointSizeF() : 12;
    // A face of the name, else the family of the name.
    QFont chosen = m_selectedFont;
    const auto face = faceForName(name);
    if (face) {
        chosen = QFontDatabase::font(face->family, face->style, qRound(size));
        chosen.setFamily(face->family);
        chosen.setPointSizeF(size);
    } else if (QFontDatabase::families().contains(name)) {
        chosen = fontInFamily(m_selectedFont, name);
        chosen.setPointSizeF(size);
    }
    if (m_stylePopup) {
        m_selectedFont = chosen;
        emit fontChosen(chosen);
    } else {
        chosen = fontWithName(name, 12).value_or(chosen);
        delete m_fakeFormatBarControl.data();
        m_fakeFormatBarControl = new QPushButton(fontNameFor(chosen.family(), styleOf(chosen)));
        m_fakeFormatBarControl->setProperty("tag", 3);
        emit fontChosen(chosen);
    }
    // A face keeps its own name in the list (its style may not be read back
    // from the font made of it).
    addRecentFont(face ? name : fontNameFor(chosen.family(), styleOf(chosen)));
    updateSelectionForFont(chosen, false);
}

void TSFontMenuController::addRecentFont(const QString& fontName)
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    QStringList list = defaults.objectForKey(recentKey).toStringList();
    if (list.contains(fontName))
        list.removeAll(fontName);
    else if (list.size() > 4)
        list = list.mid(0, 4);
    list.prepend(fontName);
    defaults.setObject(QVariant(list), recentKey);
}

QStringList TSFontMenuController::recentFonts()
{
    return TSUserDefaults::standardUserDefaults().objectForKey(recentKey).toStringList();
}

QMenu* TSFontMenuController::fontMenuWithSubmenus(bool submenus)
{
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("fontMenu"));
    bool anyRecent = false;
    for (const QString& name : recentFonts())
        anyRecent |= menuItemForRecentFontName(name, menu) != nullptr;
    if (anyRecent)
        menu->addSeparator();
    for (const QString& family : QFontDatabase::families())
        menuItemForFontName(family, submenus, menu);
    return menu;
}

QAction* TSFontMenuController::menuItemForRecentFontName(const QString& fontName, QMenu* menu)
{
    const std::optional<QFont> font = fontWithName(fontName);
    if (!font)
        return nullptr;
    // Named by the face the name stands for, as the face menu names it: a
    // font made from it may not carry its style's name.
    const std::optional<Face> face = faceForName(fontName);
    QAction* item = menu->addAction(face ? displayNameOf(face->family, face->style) : displayNameOf(*font));
    item->setData(fontName);
    item->setProperty("tag", 1);
    item->setCheckable(true);
    setTitleFont(item, *font);
    connect(item, &QAction::triggered, this, [this, item] { handleFontSelection(item); });
    return item;
}

QAction* TSFontMenuController::menuItemForFontName(const QString& family, bool submenu, QMenu* menu)
{
    QAction* item = nullptr;
    if (submenu) {
        QMenu* faces = submenuForFontName(family);
        faces->setTitle(family);
        faces->setParent(menu, faces->windowFlags());
        item = menu->addMenu(faces);
    } else {
        item = menu->addAction(family);
        connect(item, &QAction::triggered, this, [this, item] { handleFontSelection(item); });
    }
    item->setData(family);
    item->setProperty("tag", 0);
    item->setCheckable(true);
    QFont font(family);
    setTitleFont(item, font);
    return item;
}

QMenu* TSFontMenuController::submenuForFontName(const QString& family)
{
    auto* menu = new QMenu;
    for (const QString& style : QFontDatabase::styles(family)) {
        QAction* item = menu->addAction(style);
        item->setData(fontNameFor(family, style));
        setTitleFont(item, QFontDatabase::font(family, style, 12));
        connect(item, &QAction::triggered, this, [this, item] { handleFontSelection(item); });
    }
    return menu;
}

bool TSFontTraits::isBold(const QFont& font) { return traitsOf(font) & Bold; }
bool TSFontTraits::isItalic(const QFont& font) { return traitsOf(font) & Italic; }

bool TSFontTraits::canToggleTrait(const QFont& font, int mask) { return toggled(font, mask).has_value(); }

QFont TSFontTraits::boldFont(const QFont& font)
{
    if (isBold(font))
        return font;
    return toggled(font, Bold).value_or(font);
}

QFont TSFontTraits::italicFont(const QFont& font)
{
    if (isItalic(font))
        return font;
    return toggled(font, Italic).value_or(font);
}

QFont TSFontTraits::convertedToMonospaceNumbers(const QFont& font) { return font; }

#include "moc_TSFontMenuController.cpp"
