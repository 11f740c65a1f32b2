/*
 * Paints table rows and small controls: separators, selected and grouped rows, a cell with a hover
 * button, an image well, and two pop-up style widgets. The selection gradient lives in static
 * functions of TSPlaylistTableRowView, which the item delegate and the slide-build rows share so
 * that selections look alike. The image well sends clicks and drops through setObjectValue and
 * then emits action. The file chooser behind it is one function shared by all wells.
 */
#include "TSRowViews.h"

#include <QAbstractItemView>
#include <QApplication>

#include <cmath>

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "TSFileDialogs.h"
#include "TSGeometryFunctions.h"
#include "TSOutputFunctions.h"
#include "TSTransition.h"
#include "TSUIColor.h"

namespace {
QColor rowWhite(double level, double alpha = 1) { return QColor::fromRgbF(float(level), float(level), float(level), float(alpha)); }

QLinearGradient downwards(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}
} // namespace

// -- Inset separator

TSInsetSeparatorTableRowView::TSInsetSeparatorTableRowView(QWidget* parent) : TSTableRowView(parent), m_sepLineColor(rowWhite(0.4, 0.5)) {}

// A selected row has no line, and neither has one whose colour is invalid.
void TSInsetSeparatorTableRowView::drawSeparatorInRect(QPainter& painter) const
{
    if (!m_sepLineColor.isValid() || isSelected())
        return;
    painter.save();
    painter.setPen(QPen(m_sepLineColor, 1));
    // Half a point up from the bottom, so that the line, 1 wide, fills the last row of pixels:
    // 19.5 in a height of 20 covers 19 to 20.
    const double y = height() - 0.5;
    painter.drawLine(QPointF(30, y), QPointF(width(), y));
    painter.restore();
}

void TSInsetSeparatorTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawSeparatorInRect(painter);
}

// -- Playlist row

QColor TSPlaylistTableRowView::selectionTop(bool emphasized)
{
    return TSUIColor::lightestKeyColor(emphasized ? TSUIColor::tsSelectedControlColor() : TSUIColor::tsLightGrayColor());
}

QColor TSPlaylistTableRowView::selectionBottom(bool emphasized)
{
    return emphasized ? TSUIColor::tsSelectedControlColor() : TSUIColor::tsLightGrayColor();
}

void TSPlaylistTableRowView::drawSelection(QPainter& painter, const QRectF& r, bool emphasized)
{
    // Lightest at the top, the full colour at the bottom.
    painter.fillRect(r, downwards(r, selectionTop(emphasized), selectionBottom(emphasized)));
}

void TSPlaylistTableRowView::drawSelectionInRect(QPainter& painter) const
{
    drawSelection(painter, rect(), isEmphasized());
}

// For a selected item the gradient is painted here and the base class then draws the content as
// though it were not selected. Left in place, the selected state would make the style paint its
// own highlight over the gradient.
void TSPlaylistRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view in the option the cast gives null and the row takes the unemphasized grey.
    const bool emphasized = view && view->hasFocus();
    TSPlaylistTableRowView::drawSelection(*painter, option.rect, emphasized);
    QStyleOptionViewItem unselected(option);
    unselected.state &= ~QStyle::State_Selected;
    const QColor text = selectedTextColor(emphasized);
    // The unselected state makes the style use the ordinary text colour, so that is the one to
    // replace. A foreground colour supplied by the model still wins, since the base class applies
    // it afterwards.
    unselected.palette.setColor(QPalette::Text, text);
    unselected.palette.setColor(QPalette::WindowText, text);
    QStyledItemDelegate::paint(painter, unselected, index);
}

// Paints the cell without text, icon or check box, leaving the content to the caller.
void TSPlaylistRowDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (option.state & QStyle::State_Selected) {
        TSPlaylistTableRowView::drawSelection(*painter, option.rect, view && view->hasFocus());
        return;
    }
    QStyleOptionViewItem opt(option);
    // Has to run before the clearing below, because it fills text, icon and features from the
    // model.
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                      QStyleOptionViewItem::HasCheckIndicator);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
}

QColor TSPlaylistRowDelegate::selectedTextColor(bool emphasized)
{
    // Black or white, whichever reads better on the gradient's middle.
    const QColor top = TSPlaylistTableRowView::selectionTop(emphasized);
    const QColor bottom = TSPlaylistTableRowView::selectionBottom(emphasized);
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The gradient blends the encoded colour values, so the middle is averaged first and made
    // linear afterwards.
    auto mid = [&](double a, double b) { return linear((a + b) / 2); };
    const double luminance = 0.2126 * mid(top.redF(), bottom.redF()) + 0.7152 * mid(top.greenF(), bottom.greenF()) +
                             0.0722 * mid(top.blueF(), bottom.blueF());
    // Compares the contrast against white with that against black, by relative luminance. The two
    // meet at a luminance of about 0.18: a middle grey of 0.5 has about 0.21 and gets black text.
    return 1.05 / (luminance + 0.05) > (luminance + 0.05) / 0.05 ? QColor(Qt::white) : QColor(Qt::black);
}

// The view does not take ownership of the delegate, so it must be kept alive for as long as the
// view uses it.
void TSPlaylistRowDelegate::install(QAbstractItemView* view, TSPlaylistRowDelegate* delegate)
{
    view->setItemDelegate(delegate);
    QPalette palette = view->palette();
    // A transparent highlight keeps the view's own selection colour from showing beside or over
    // the gradient. The disabled group keeps its colour.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
    view->setPalette(palette);
}

void TSPlaylistTableRowView::paintEvent(QPaintEvent*)
{
    if (!isSelected())
        return;
    QPainter painter(this);
    drawSelectionInRect(painter);
}

// -- Slide-build row

bool TSBuildInOutTableRowView::joinsAbove() const
{
    // A row's own action decides whether it joins the one above, and joinsBelow asks the next row
    // the same question, so neighbours agree on their seam. Actions 1, 2, 1 make the first two
    // rows one block and leave the third alone. A row without a transition joins neither side.
    const auto build = transition();
    return build && build->previousObject() && build->slideBuildAction() != 1;
}

bool TSBuildInOutTableRowView::joinsBelow() const
{
    const auto build = transition();
    const auto next = build ? build->nextObject() : nullptr;
    return next && next->slideBuildAction() != 1;
}

// Shapes one row's share of a block that may run over several rows. Joined sides reach the row's
// edge so that neighbours meet without a gap; free sides stop 2 points short and have corners of
// radius 10. A row 300 wide is filled from 20 to 290.
QPainterPath TSBuildInOutTableRowView::pathForRect(const QRectF& rect) const
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double left = x + 20, right = x + w - 10;
    const bool above = joinsAbove(), below = joinsBelow();
    QPainterPath path;
    if (!above && !below) {
        path.addRoundedRect(QRectF(left, y + 2, right - left, h - 4), 10, 10);
    } else if (above && below) {
        path.addRect(QRectF(left, y, right - left, h));
    } else if (!above) {
        // Rounded at the top (2 points in), open at the bottom to the next row.
        path.moveTo(left, y + h);
        path.lineTo(right, y + h);
        path.lineTo(right, y + 12);
        // Qt measures arc angles anticlockwise from the right-hand side, so this runs from the
        // right edge up to the top, starting where the line before it ends. A mismatch would add a
        // stray line to the outline.
        path.arcTo(QRectF(right - 20, y + 2, 20, 20), 0, 90);
        path.lineTo(left + 10, y + 2);
        path.arcTo(QRectF(left, y + 2, 20, 20), 90, 90);
        path.closeSubpath();
    } else {
        // Open at the top to the row above, rounded at the bottom.
        path.moveTo(left, y);
        path.lineTo(right, y);
        path.lineTo(right, y + h - 12);
        // Negative sweeps go clockwise here, from the right edge down to the bottom, because this
        // path is followed the other way round from the one above.
        path.arcTo(QRectF(right - 20, y + h - 22, 20, 20), 0, -90);
        path.lineTo(left + 10, y + h - 2);
        path.arcTo(QRectF(left, y + h - 22, 20, 20), 270, -90);
        path.closeSubpath();
    }
    return path;
}

void TSBuildInOutTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = pathForRect(rect());
    if (isSelected()) {
        const QRectF r = rect();
        // The gradient spans the whole row and not just the path, so its colours sit at the same
        // heights whichever sides are joined.
        painter.fillPath(path, downwards(r, TSPlaylistTableRowView::selectionTop(isEmphasized()),
                                         TSPlaylistTableRowView::selectionBottom(isEmphasized())));
    } else {
        painter.fillPath(path, TSUIColor::tsVeryLightGrayColor());
    }
    painter.strokePath(path, QPen(Qt::white, 1));
}

// -- Cue-sheet cell

TSCueSheetTableCellView::TSCueSheetTableCellView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

// Shows the button only while the pointer is inside. Only a real change goes further, so repeated
// enter events do not touch it, and a cell without a button just records the state.
void TSCueSheetTableCellView::setMouseInside(bool inside)
{
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    if (m_fireCueButton)
        m_fireCueButton->setHidden(!inside);
}

void TSCueSheetTableCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setMouseInside(true);
}

void TSCueSheetTableCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setMouseInside(false);
}

// -- Image path well

namespace {
// Returns a reference to a single static function, so replacing it through setOpenPanel changes
// the chooser of every image well. The default builds its filter from the formats Qt can read,
// such as "*.png", and returns an empty string when the dialog is cancelled.
std::function<QString(QWidget*)>& openPanel()
{
    static std::function<QString(QWidget*)> panel = [](QWidget* parent) {
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        const QString folderKey = QStringLiteral("TSLastImageDirectory");
        const QString path = QFileDialog::getOpenFileName(parent, QObject::tr("Choose an Image"),
                                                          TSFileDialogs::startDirectory(folderKey),
                                                          QObject::tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
        TSFileDialogs::rememberDirectory(folderKey, path);
        return path;
    };
    return panel;
}
} // namespace

TSImagePathView::TSImagePathView(QWidget* parent) : QLabel(parent)
{
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(32, 32);
}

// The function must not be empty: mousePressEvent calls it without testing, and an empty
// std::function throws.
void TSImagePathView::setOpenPanel(std::function<QString(QWidget*)> panel) { openPanel() = std::move(panel); }

// Accepts a QUrl as it is, or a non-empty string, which is read as a local path and not as URL
// text. It does not emit action, so values set by code stay distinct from the user's choices.
void TSImagePathView::setObjectValue(const QVariant& value)
{
    m_fileURL = QUrl();
    if (value.metaType().id() == QMetaType::QUrl)
        m_fileURL = value.toUrl();
    else if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
        m_fileURL = QUrl::fromLocalFile(value.toString());
    else
        return;
    // Not an image: no picture.
    m_image = QImageReader(m_fileURL.toLocalFile()).read();
    // The picture is scaled to the label's size at this moment, while m_image keeps the full
    // resolution.
    setPixmap(m_image.isNull() ? QPixmap() : QPixmap::fromImage(m_image).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Expands dropped URLs into local file paths in the order given. A folder adds the files directly
// inside it, sorted by name, without going into subfolders. Remote URLs, names starting with a dot
// and paths that do not exist are left out; whether a file is an image is not tested.
QStringList TSImagePathView::validFilesFromImport(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (info.isFile()) {
            files << info.absoluteFilePath();
        } else if (info.isDir()) {
            for (const QFileInfo& entry : QDir(info.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name))
                files << entry.absoluteFilePath();
        }
    }
    return files;
}

bool TSImagePathView::concludeDrop(const QList<QUrl>& urls)
{
    const QStringList files = validFilesFromImport(urls);
    if (files.isEmpty())
        return false;
    // Only the first file is used; the rest of the drop is ignored. The value is set before the
    // signal so that receivers find the new one.
    setObjectValue(files.first());
    emit action(this);
    return true;
}

void TSImagePathView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // An empty path means no choice was made: the old value stays and no action is sent.
    const QString path = openPanel()(this);
    if (path.isEmpty())
        return;
    setObjectValue(QUrl::fromLocalFile(path));
    emit action(this);
}

void TSImagePathView::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is enough to let the drag in; the files themselves are looked at only on the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TSImagePathView::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls() && concludeDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
}

// -- Transition pop-up

void TSTransitionPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    // The half-point inset puts the outline, 1 wide, on whole pixels at the widget's edge.
    rounded.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QColor color = isEnabled() ? TSUIColor::tsDarkestGrayColor() : rowWhite(0.5);
    painter.save();
    painter.setClipPath(rounded);
    painter.fillPath(rounded, color);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(4, (height() - size.height()) / 2, size.width(), size.height()));
    }
    painter.setPen(Qt::white);
    // The text starts 4 points after the icon: for an icon 16 wide that is 4 + 16 + 4 = 24.
    // Without an icon it starts at 4.
    painter.drawText(rect().adjusted(icon().isNull() ? 4 : iconSize().width() + 8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    painter.restore();
    // Stroked after the restore, as the clip would cut off the outer half of the line.
    // Antialiasing was set before the save, so it still applies.
    painter.strokePath(rounded, QPen(color, 1));
}

// -- Pop-up image view

TSPopUpImageView::TSPopUpImageView(QWidget* parent) : QWidget(parent) {}

void TSPopUpImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

// Fits the proportions of the output, not those of the image, into the widget less 12 points on
// the right, which are kept for the triangle.
QRectF TSPopUpImageView::imageRect() const
{
    const QRectF bounds(0, 0, width() - 12, height());
    return AspectFitRect(QSizeF(double(OutputWidth()), double(OutputHeight())), bounds);
}

QPainterPath TSPopUpImageView::trianglePath() const
{
    // The triangle follows the image's right edge and reaches 10.5 points beyond it. In a widget
    // 100 wide whose image ends at 88, its far corner is at 98.5, inside the reserved strip.
    const double x = imageRect().right();
    const double m = height() / 2.0;
    QPainterPath path;
    // Pointing down.
    path.moveTo(x + 1.5, m);
    path.lineTo(x + 6, m + 5);
    path.lineTo(x + 10.5, m);
    path.closeSubpath();
    return path;
}

void TSPopUpImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    if (!m_image.isNull())
        painter.drawImage(imageRect(), m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(trianglePath(), Qt::black);
}

// The delegate supplies the menu for each press and may return null to show none. A disabled view
// takes the event but opens nothing.
void TSPopUpImageView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!isEnabled() || !m_delegate)
        return;
    QMenu* menu = m_delegate->menuForEvent(event, this);
    if (!menu)
        return;
    QFont small = menu->font();
    small.setPixelSize(10);
    menu->setFont(small);
    m_shownMenu = menu;
    // popup returns at once, while the menu is still open, so the menu must live on after this
    // handler; m_shownMenu keeps hold of which one it was.
    menu->popup(event->globalPosition().toPoint());
}

#include "moc_TSRowViews.cpp"
