/*
 * Builds the cells, rows and list that show social-media posts, and animates rows as they come and
 * go. A cell fills its picture labels from a post, asks the connection for pictures the post
 * doesn't have yet, and ignores late answers once it has been configured again. Mouse and
 * selection changes then decide which of the cell's parts are visible. The list wraps a view
 * inserted with insertAnimatedRow in a holder that can slide it sideways, while a removed row is
 * replaced by a snapshot that animates in its place. Row animations go through one tracking
 * function that keeps a shared count of those still alive.
 */
#include "TSSocialItemViews.h"

#include "TSGeometryFunctions.h"

#include "TSImageNamed.h"
#include "TSSocialMediaConnection.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

QLabel* imageLabel(QWidget* parent, const char* name, QSize size)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(size);
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& title)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    return b;
}

// Clips the picture to a rounded rectangle on a transparent canvas of the same size. The radius is
// in the image's own pixels, so callers scale to the display size first.
QImage rounded(const QImage& image, qreal radius)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(out.rect()), radius, radius);
    p.setClipPath(path);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

TSSocialTableCellView::TSSocialTableCellView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SocialCell"));
    setMouseTracking(true);
    m_profilePictureImageView = imageLabel(this, "profilePictureImageView", QSize(48, 48));
    m_presentableNameField = new QLabel(this);
    m_presentableNameField->setObjectName(QStringLiteral("presentableNameField"));
    QFont bold = m_presentableNameField->font();
    bold.setBold(true);
    m_presentableNameField->setFont(bold);
    m_screenNameField = new QLabel(this);
    m_screenNameField->setObjectName(QStringLiteral("screenNameField"));
    m_dateField = new QLabel(this);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    m_textualContentField = new TSFadeoutTextField(this);
    m_textualContentField->setObjectName(QStringLiteral("textualContentField"));
    m_textualContentField->setWordWrap(true);
    m_textualContentField->setTextFormat(Qt::RichText);
    m_typeImageView = imageLabel(this, "typeImageView", QSize(16, 16));
    m_linkedMediaImageView = imageLabel(this, "linkedMediaImageView", QSize(240, 130));
    // Lifts the fixed size set by imageLabel, so that the grid can stretch this label with the
    // cell.
    m_linkedMediaImageView->setMinimumSize(0, 0);
    m_linkedMediaImageView->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Starts hidden and fully transparent. fadeInLinkedMedia relies on that, since it animates
    // from the current opacity and does nothing once it is 1.
    m_linkedMediaOpacity = new QGraphicsOpacityEffect(m_linkedMediaImageView);
    m_linkedMediaOpacity->setOpacity(0);
    m_linkedMediaImageView->setGraphicsEffect(m_linkedMediaOpacity);
    m_linkedMediaImageView->hide();
    m_tweetSmallImage = imageLabel(this, "tweetSmallImage", QSize(40, 40));
    m_tweetSmallImage->hide();
    m_twitterSmallImage = imageLabel(this, "twitterSmallImage", QSize(16, 16));
    m_twitterSmallImage->hide();

    m_hoverItemsView = new QWidget(this);
    m_hoverItemsView->setObjectName(QStringLiteral("hoverItemsView"));
    auto* hover = new QHBoxLayout(m_hoverItemsView);
    hover->setContentsMargins(0, 0, 0, 0);
    m_approveButton = button(m_hoverItemsView, "approveButton", tr("Approve"));
    m_disapproveButton = button(m_hoverItemsView, "disapproveButton", tr("Reject"));
    m_showNowButton = button(m_hoverItemsView, "showNowButton", tr("Show Now"));
    hover->addWidget(m_approveButton);
    hover->addWidget(m_disapproveButton);
    hover->addWidget(m_showNowButton);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 6, 8, 6);
    grid->addWidget(m_profilePictureImageView, 0, 0, 2, 1, Qt::AlignTop);
    auto* names = new QHBoxLayout;
    names->addWidget(m_presentableNameField);
    names->addWidget(m_screenNameField);
    names->addStretch(1);
    names->addWidget(m_dateField);
    names->addWidget(m_typeImageView);
    grid->addLayout(names, 0, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_textualContentField, 1);
    body->addWidget(m_tweetSmallImage);
    grid->addLayout(body, 1, 1);
    grid->addWidget(m_linkedMediaImageView, 2, 1);
    grid->addWidget(m_hoverItemsView, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
}

TSSocialTableCellView::~TSSocialTableCellView() = default;

void TSSocialTableCellView::showImage(QLabel* view, const QImage& image)
{
    if (!view)
        return;
    if (image.isNull()) {
        view->clear();
        return;
    }
    // A label whose width or height is still zero has no usable box, so its size hint is used
    // instead.
    const QSize box = view->size().isEmpty() ? view->sizeHint() : view->size();
    view->setPixmap(QPixmap::fromImage(TSSmoothlyScaledImage(image, box)));
    // The label keeps the picture's name, so that a test can tell which one shows.
    view->setProperty("TSImageName", TSImageName(image));
}

// Shows the pictures the post already holds and requests the others. The cell keeps only a weak
// reference, so the caller must keep the post alive. A null item only invalidates the requests
// still under way.
void TSSocialTableCellView::configureCellForTwitterItem(const TSSocialItemPtr& item, bool approved,
                                                       TSSocialMediaConnection* connection)
{
    m_item = item;
    // Each call takes a new number, and the callbacks remember theirs. If the cell is configured
    // as 5 and then reused as 6, an answer for 5 fails the stillShows check and can't paint over
    // the newer post.
    const quint64 configuration = ++m_configuration;
    if (!item)
        return;
    // A picture may arrive after the cell or the post is gone. The guarded pointer and the weak
    // one let the callbacks notice this without keeping either alive.
    QPointer<TSSocialTableCellView> self(this);
    std::weak_ptr<TSSocialItem> weak = item;
    auto stillShows = [self, configuration] { return self && self->m_configuration == configuration; };
    auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
    if (tweet && tweet->hasMediaLink()) {
        if (!item->mediaImage().isNull()) {
            showImage(m_linkedMediaImageView, item->mediaImage());
            showImage(m_tweetSmallImage, item->mediaImage());
        } else if (connection) {
            connection->retrieveImageAtURL(tweet->linkedMediaURL(), [self, weak, stillShows](const QImage& image) {
                // The picture is stored in the post even if this cell has moved on, so the next
                // cell configured with that post finds it without a request.
                if (auto it = weak.lock())
                    it->setMediaImage(image);
                if (stillShows())
                    showImage(self->m_tweetSmallImage, image);
            });
        }
    }
    // Captures the cell as a bare pointer, so delayed callers must pass the stillShows check
    // first. Approved posts keep square corners; the others are scaled to 48 by 48 before
    // rounding, which makes the radius 8 pixels on screen.
    auto showProfile = [this, approved](const QImage& image) {
        showImage(m_profilePictureImageView, approved ? image : rounded(TSSmoothlyScaledImage(image, QSize(48, 48)), 8));
        // Replaces the name showImage took from its argument, which may be the rounded copy, with
        // that of the source picture.
        m_profilePictureImageView->setProperty("TSImageName", TSImageName(image));
    };
    if (!item->profileImage().isNull()) {
        showProfile(item->profileImage());
    } else {
        // The placeholder goes up before the request, so a reused cell doesn't show the previous
        // author's picture while waiting.
        showProfile(TSImageNamed(QStringLiteral("UserIcon")));
        if (connection) {
            connection->retrieveImageAtURL(item->profileImageURL(), [self, weak, stillShows, showProfile](const QImage& image) {
                if (auto it = weak.lock())
                    it->setProfileImage(image);
                if (stillShows())
                    showProfile(image);
            });
        }
    }
}

void TSSocialTableCellView::setMouseInside(bool inside)
{
    if (inside == m_mouseInside)
        return;
    // The state is recorded even when hover handling is off, because setShowsControlsOnHover reads
    // it when the mode changes.
    m_mouseInside = inside;
    if (!m_showsControlsOnHover)
        return;
    m_textualContentField->setShouldFadeOut(inside);
    m_hoverItemsView->setVisible(inside);
    m_dateField->setVisible(!inside);
}

// With hover mode off the buttons stay visible; with it on they show only while the mouse is
// inside.
void TSSocialTableCellView::setShowsControlsOnHover(bool shows)
{
    m_showsControlsOnHover = shows;
    m_hoverItemsView->setVisible(!shows || m_mouseInside);
}

void TSSocialTableCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setMouseInside(true);
}

void TSSocialTableCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setMouseInside(false);
}

double TSSocialTableCellView::linkedMediaOpacity() const { return m_linkedMediaOpacity->opacity(); }
void TSSocialTableCellView::setLinkedMediaOpacity(double opacity) { m_linkedMediaOpacity->setOpacity(opacity); }

void TSSocialTableCellView::fadeInLinkedMedia()
{
    if (m_linkedMediaOpacity->opacity() >= 1.0)
        return;
    m_linkedMediaImageView->show();
    // No start value is given, so the fade runs from whatever opacity the effect has now. The
    // animation deletes itself at the end.
    auto* animation = new QPropertyAnimation(m_linkedMediaOpacity, "opacity", this);
    animation->setDuration(250);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSSocialTableCellView::setSelected(bool selected, bool toggleDetailed)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    selectionChanged(selected, toggleDetailed);
}

// Switches between the compact and the detailed look. Selecting without toggleDetailed leaves the
// compact look alone, while deselecting always restores it.
void TSSocialTableCellView::selectionChanged(bool selected, bool toggleDetailed)
{
    if (selected && !toggleDetailed)
        return;
    m_textualContentField->setVisible(!selected);
    if (!selected) {
        // Back to zero, otherwise fadeInLinkedMedia would see full opacity at the next selection
        // and return early.
        m_linkedMediaOpacity->setOpacity(0);
        m_linkedMediaImageView->hide();
    }
    std::shared_ptr<TSTweet> tweet = std::dynamic_pointer_cast<TSTweet>(m_item.lock());
    // The small picture belongs to the compact look of tweets with a media link. A post that has
    // since been released gives a null tweet, and the label is hidden.
    m_tweetSmallImage->setVisible(!selected && tweet && tweet->hasMediaLink());
    if (selected && toggleDetailed && m_linkedMediaImageView->pixmap().isNull() == false)
        fadeInLinkedMedia();
}

// ---- media cell

TSMediaSocialTableCellView::TSMediaSocialTableCellView(QWidget* parent) : TSSocialTableCellView(parent)
{
    setObjectName(QStringLiteral("SocialCellWithImage"));
    m_textualContentField->setFadeOutPoint(1.0);
    m_mediaImageView = imageLabel(this, "mediaImageView", QSize(120, 90));
    // Extends the grid installed by the base constructor with a third column, spanning the name
    // and text rows.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_mediaImageView, 0, 2, 2, 1, Qt::AlignTop);
}

void TSMediaSocialTableCellView::selectionChanged(bool selected, bool toggleDetailed)
{
    TSSocialTableCellView::selectionChanged(selected, toggleDetailed);
    m_mediaImageView->setVisible(!selected);
}

void TSMediaSocialTableCellView::setMouseInside(bool inside)
{
    TSSocialTableCellView::setMouseInside(inside);
    if (m_showsControlsOnHover)
        m_mediaImageView->show();
}

// ---- row view and table

TSSocialMediaRowView::TSSocialMediaRowView(const QColor& backgroundColor, QWidget* parent)
    : TSInsetSeparatorTableRowView(parent), m_bgColor(backgroundColor)
{
}

// The bar is 10 wide, 6 in from the left, and centred vertically at 99% of the height. For bounds
// 100 high at the origin it is 99 high and starts at y 0.5.
QRectF TSSocialMediaRowView::barRect(const QRectF& bounds)
{
    const double height = bounds.height() * 0.99;
    return QRectF(bounds.left() + 6, bounds.top() + (bounds.height() - height) / 2, 10, height);
}

void TSSocialMediaRowView::paintEvent(QPaintEvent* event)
{
    TSInsetSeparatorTableRowView::paintEvent(event);
    if (!m_bgColor.isValid())
        m_bgColor = Qt::white;
    QPainter painter(this);
    painter.save();
    QColor fill = m_bgColor;
    // Replaces the alpha of the colour itself, so the bar is always a 5% tint, whatever
    // transparency the row was given.
    fill.setAlphaF(0.05f);
    painter.fillRect(barRect(QRectF(rect())), fill);
    painter.restore();
}

TSSocialTableView::TSSocialTableView(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Matches every row's width to the viewport and keeps its current height, so a row that is still
// opening goes on from where it is.
void TSSocialTableView::fitRowsToWidth()
{
    const int width = viewport()->width();
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        it->setSizeHint(QSize(width, it->sizeHint().height()));
    }
}

void TSSocialTableView::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    fitRowsToWidth();
}

// Finds the cell whether it is the row's widget itself or sits inside a TSSocialRowHolder. Returns
// null for a row out of range or one without a cell.
TSSocialTableCellView* TSSocialTableView::cellAtRow(int row) const
{
    QListWidgetItem* it = item(row);
    if (!it)
        return nullptr;
    auto* holder = itemWidget(it);
    if (!holder)
        return nullptr;
    if (auto* cell = qobject_cast<TSSocialTableCellView*>(holder))
        return cell;
    return holder->findChild<TSSocialTableCellView*>();
}

// ---- row animations

TSSocialRowHolder::TSSocialRowHolder(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    content->setParent(this);
    // Changing a widget's parent hides it, so it has to be shown again.
    content->show();
}

void TSSocialRowHolder::setOffset(int offset)
{
    m_offset = offset;
    // The content is placed by hand, not by a layout, so that it can sit partly outside the
    // holder, which clips it.
    m_content->setGeometry(QRect(QPoint(offset, 0), size()));
}

void TSSocialRowHolder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the current offset, so resizing the list during a slide doesn't make the content jump.
    m_content->setGeometry(QRect(QPoint(m_offset, 0), size()));
}

// Counts the animation before starting it and uncounts it on destruction, which covers both a
// normal end and a row dropped halfway. The handler holds its own copy of m_running and doesn't go
// through the table.
void TSSocialTableView::track(QVariantAnimation* animation)
{
    ++*m_running;
    connect(animation, &QObject::destroyed, [running = m_running] { --*running; });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Inserts the view as a row, with its ownership passing to the holder. SlideDown and SlideUp both
// open the row from height 0; the sideways kinds take the full height at once and move the content
// in.
void TSSocialTableView::insertAnimatedRow(int row, QWidget* view, int height, RowAnimation animation)
{
    // Out-of-range rows go to the nearest end: with 3 rows, -1 becomes 0 and 9 becomes 3, which
    // appends.
    row = std::clamp(row, 0, count());
    auto* listItem = new QListWidgetItem;
    insertItem(row, listItem);
    auto* holder = new TSSocialRowHolder(view);
    setItemWidget(listItem, holder);
    const int width = viewport()->width();
    const bool opens = animation == RowAnimation::SlideDown || animation == RowAnimation::SlideUp;
    listItem->setSizeHint(QSize(width, opens ? 0 : height));
    if (animation == RowAnimation::None || !isVisible()) {
        listItem->setSizeHint(QSize(width, height));
        return;
    }
    // The animation lives with the row's view: a reload that drops the row ends it.
    auto* run = new QVariantAnimation(holder);
    run->setDuration(rowAnimationDuration);
    if (opens) {
        // Rows may be inserted or removed while this one opens. The persistent index follows the
        // item and turns invalid when it is removed, where a plain item pointer would dangle.
        const QPersistentModelIndex index = indexFromItem(listItem);
        run->setStartValue(0);
        run->setEndValue(height);
        connect(run, &QVariantAnimation::valueChanged, this, [this, index](const QVariant& value) {
            if (QListWidgetItem* it = index.isValid() ? itemFromIndex(index) : nullptr)
                it->setSizeHint(QSize(viewport()->width(), value.toInt()));
        });
    } else {
        // In a viewport 400 wide, SlideLeft runs from 400 to 0, entering at the right edge;
        // otherwise the content runs from -400 to 0.
        const int from = animation == RowAnimation::SlideLeft ? width : -width;
        holder->setOffset(from);
        run->setStartValue(from);
        run->setEndValue(0);
        connect(run, &QVariantAnimation::valueChanged, holder, [holder](const QVariant& value) { holder->setOffset(value.toInt()); });
    }
    track(run);
}

void TSSocialTableView::removeAnimatedRow(int row, RowAnimation animation)
{
    QListWidgetItem* listItem = item(row);
    if (!listItem)
        return;
    // The position and the snapshot must be taken before the item is deleted, because its widget
    // goes with it.
    const QRect place = visualItemRect(listItem);
    QPixmap picture;
    if (animation != RowAnimation::None && isVisible() && place.isValid())
        if (QWidget* view = itemWidget(listItem))
            picture = view->grab();
    // The row leaves the model at once, so indexes are already right for the caller's next change.
    // Only the snapshot is animated.
    delete takeItem(row);
    if (picture.isNull())
        return;
    auto* ghost = new QLabel(viewport());
    ghost->setObjectName(QStringLiteral("leavingRow"));
    ghost->setPixmap(picture);
    ghost->setGeometry(place);
    // The snapshot lies over rows that have moved up, and clicks must reach them.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->show();
    auto* run = new QVariantAnimation(ghost);
    run->setDuration(rowAnimationDuration);
    const bool closes = animation == RowAnimation::SlideUp || animation == RowAnimation::SlideDown;
    run->setStartValue(closes ? place.height() : 0);
    // The snapshot leaves in the named direction. At a width of 400, SlideRight ends at 400 and
    // SlideLeft at -400, while the closing kinds shrink the height to 0.
    run->setEndValue(closes ? 0 : (animation == RowAnimation::SlideRight ? place.width() : -place.width()));
    connect(run, &QVariantAnimation::valueChanged, ghost, [ghost, place, closes](const QVariant& value) {
        if (closes)
            ghost->setGeometry(place.x(), place.y(), place.width(), value.toInt());
        else
            ghost->move(place.x() + value.toInt(), place.y());
    });
    // The animation deletes itself when it stops, and that removes the snapshot. Deletion is
    // deferred because the label is the parent of the animation being destroyed.
    connect(run, &QObject::destroyed, ghost, &QObject::deleteLater);
    track(run);
}

#include "moc_TSSocialItemViews.cpp"
