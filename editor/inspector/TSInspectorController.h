#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "TSIndexSet.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSShadowValue.h"

class QAbstractButton;
class QAbstractItemModel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
class TSCGBackground;
class TSColorWell;
class TSDisplayElement;
class TSDisplaySlide;
class TSElementArrayController;
class TSFontMenuController;
class TSGraphicView;
class TSHTMLShapeElement;
class TSInspectorTabView;
class TSShadow;
class TSShapeElement;
class TSTextElement;

namespace TSInspectorInternal {
class ContentsTableModel;
class ContentsTableView;
} // namespace TSInspectorInternal

// The element inspector of the slide editor: from the classes of the selected
// elements it decides which property groups show and which page opens, keeps
// the text controls in step with the text being edited, lists the slide's
// elements in a contents table that deletes and reorders them, and offers
// the element actions (new media file, reveal, style copy, slide highlight
// colour). Its flags and values are observable keys. Main thread only.
class TSInspectorController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(TSInspectorController, TSObject)
public:
    static inline const QString localReorderDragType = QStringLiteral("TSPlaylistContentsTableViewLocalReorderDragType");
    static inline const QString selectedInspectorKey = QStringLiteral("selectedInspector");
    static inline const QString slideLabelsKey = QStringLiteral("slideLabels");
    // Posted by a colour well (the object) about to open the colour panel.
    static inline const QString colorWellWillActivateNotification = QStringLiteral("TSColorWellWillActivateNotification");
    // Pages, in the order of the page-selector cells.
    enum Page { DocumentPage = 0, SlidePage, SlideBuildPage, ObjectPage, TextPage, ImageVideoPage, PageCount };
    // Contents table drop positions and drag operations.
    enum DropOperation { DropOn = 0, DropAbove = 1 };
    enum DragOperation { DragOperationMove = 16, DragOperationDelete = 32 };

    // The program's field for a slide's hot key (one letter); a plain field
    // when none is registered.
    using HotKeyFieldFactory = std::function<QLineEdit*()>;
    static void setHotKeyFieldFactory(HotKeyFieldFactory factory);

    TSInspectorController(TSElementArrayController* elementArrayController, TSGraphicView* canvas, QObject* parent = nullptr);
    ~TSInspectorController() override;

    // The inspector's background view with the page selector and the pages.
    TSCGBackground* view() const;
    TSInspectorTabView* tabView() const { return m_tabView; }
    QAbstractButton* pageSelectorCell(int page) const;
    // The slide build page's content (the build order editor's view).
    void setSlideBuildView(QWidget* view);
    TSElementArrayController* elementArrayController() const { return m_elementArrayController; }

    // ------------------------------------------------------------ groups and pages
    qint32 currentTag() const { return m_currentTag; }
    void updateInspectorView();
    static qint32 tagForElements(const QList<std::shared_ptr<TSDisplayElement>>& elements);
    static QString nameOfLowestCommonAncestorOfNamedClasses(const QSet<QString>& classNames);
    void showProperties();
    void showOrHideImageCustomizationWidgets();
    QList<std::shared_ptr<TSDisplayElement>> selectedObjects() const;

    bool showScalingProperty() const { return m_showScalingProperty; }
    bool enableScalingProperty() const { return m_enableScalingProperty; }
    bool showVideoProperty() const { return m_showVideoProperty; }
    bool showTextProperty() const { return m_showTextProperty; }
    bool showTextCrawlProperty() const { return m_showTextCrawlProperty; }
    bool showHTMLElementProperty() const { return m_showHTMLElementProperty; }
    bool showChangeSource() const { return m_showChangeSource; }
    bool enableBoldProperty() const { return m_enableBoldProperty; }
    bool enableItalicProperty() const { return m_enableItalicProperty; }
    bool isStrokeColorWellEnabled() const { return m_strokeColorWellEnabled; }
    // The web element the URL field writes to, or null.
    std::shared_ptr<TSHTMLShapeElement> urlFieldDelegate() const { return m_urlFieldDelegate.lock(); }

    // ------------------------------------------------------------ text values
    QFont currentFont() const { return m_currentFont; }
    void setCurrentFont(const QFont& font);
    QString selectedFontFamily() const { return m_selectedFontFamily; }
    qint64 fontSize() const { return m_fontSize; }
    quint64 fontTraits() const { return m_fontTraits; }
    void setFontTraits(quint64 traits);
    void updateTraitTags();
    QVariantList fontMembers() const { return m_fontMembers; }
    QString selectedFontMember() const { return m_selectedFontMember; }
    // Each member is [PostScript name, face name, weight, traits].
    void setFontMembers(const QList<QVariantList>& members, const QString& selectedPostScriptName);
    QString postscriptNameForFace(const QString& face) const;
    // The faces of a family as font members.
    static QList<QVariantList> fontMembersOfFamily(const QString& family);
    QColor fontColor() const { return m_fontColor; }
    QColor fontStrokeColor() const { return m_fontStrokeColor; }
    QColor fontShadowColor() const { return m_fontShadowColor; }
    qint64 fontOutline() const { return m_fontOutline; }
    void setFontOutline(qint64 outline);
    double kerning() const { return m_kerning; }
    double leading() const { return m_leading; }
    TSShadow* textShadow() const { return m_textShadow.get(); }
    TSShadowValue shadow() const;
    TSShadowValue cachedTextShadow() const { return m_cachedTextShadow; }

    void fontDidChange(const TSNotification& notification);
    void fontAttributesDidChange(const TSNotification& notification);
    static QVariantMap attributesForGraphic(const TSShapeElement* graphic);
    // Segments 0 to 3: left, centre, right, justified.
    void changeTextAlignmentAction(int segment);
    void alignment();
    // Tag 0 changes the family, tag 1 the face, to the title.
    void changeFontAction(int tag, const QString& title);
    void applyStyleOfSelectedTextElement();

    // ------------------------------------------------------------ element actions
    void updateSlideHighlightColor(const QString& label);
    // The Label field's text becomes the current slide's label, with the
    // highlight colour of a slide label of that name, as one undo step.
    void applySlideLabel(const QString& label);
    // The colour of the first slide label of that name; invalid for none.
    static QColor highlightColorForLabel(const QString& label);
    void requestNewSource();
    void revealInFinder();
    void chooseLiveInputDidEndWithSelection(const QVariantMap& selection, int returnCode);
    // The file panel: the chosen files, none when cancelled.
    struct OpenPanelRequest {
        QString title;
        QString message;
        QString prompt;
        QString directory;
        QStringList fileTypes;
        QWidget* window = nullptr;
    };
    using OpenPanel = std::function<QStringList(const OpenPanelRequest&)>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    // A numeric field that could not read its text: tries the text with
    // "%" appended and takes it when that reads, else beeps. Always true.
    bool controlDidFailToFormatString(QLineEdit* control, const QString& string);
    static bool readPercent(const QString& text, double* value);

    // ------------------------------------------------------------ contents table
    QTableView* contentsTable() const;
    int numberOfRowsInTableView() const;
    static int heightOfRow() { return 26; }
    void deleteSelectedContentsRow();
    void draggingSessionWillBegin(const TSIndexSet& rows) { m_draggedRowIndexes = rows; }
    TSIndexSet draggedRowIndexes() const { return m_draggedRowIndexes; }
    void draggingSessionEnded(int operation);
    int validateDrop(int row, DropOperation operation) const;
    bool acceptDrop(int row, DropOperation operation);
    void performContentsTableViewDragReorder(const TSIndexSet& rows, int destinationRow, DropOperation operation);
    void reloadContentsTable();

    void handleColorWellWillActivate(const TSNotification& notification);

    // Controls the tests and the pages reach by name.
    QComboBox* scaleBehaviorPopUp() const { return m_scaleBehaviorPopUp; }
    QLineEdit* urlField() const { return m_urlField; }
    QAbstractButton* boldButton() const { return m_boldButton; }
    QAbstractButton* italicButton() const { return m_italicButton; }
    QAbstractButton* underlineButton() const { return m_underlineButton; }
    QButtonGroup* alignmentControl() const { return m_alignmentControl; }
    TSColorWell* fontColorWell() const { return m_fontColorWell; }
    TSColorWell* strokeColorWell() const { return m_strokeColorWell; }
    TSFontMenuController* fontMenuController() const { return m_fontMenuController; }

signals:
    // A flag or value changed: the pages show it.
    void inspectorChanged();

protected:
    // The Label field's Undo and Redo keys (see makeSlidePage).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void registerKeys(TSKeyRegistrar<TSInspectorController>& keys);
    friend class TSInspectorInternal::ContentsTableModel;
    friend class TSInspectorInternal::ContentsTableView;

    void buildViews();
    QWidget* makeDocumentPage();
    QWidget* makeSlidePage();
    QWidget* makeObjectPage();
    QWidget* makeTextPage();
    QWidget* makeImageVideoPage();
    void refreshControls();
    void refreshDocumentPage();
    void observeCurrentDocumentSize();
    void setFlag(const char* key, bool& field, bool value);
    void scheduleInspectorUpdate();
    void scheduleContentsReload();
    std::shared_ptr<TSDisplaySlide> contentSlide() const;
    // The content's element a notification names (by any of its class pointers).
    std::shared_ptr<TSShapeElement> elementForNotificationObject(const void* object) const;
    // The text elements a text control changes: the one being edited, else
    // the selected ones.
    QList<std::shared_ptr<TSTextElement>> targetTextElements() const;
    void changeTargetText(const std::function<void(TSTextElement&)>& change,
                          const std::function<void(TSGraphicView&)>& relay = {});
    void readTextAttributesFromTargets();
    void applyOpacityField();

    QPointer<TSElementArrayController> m_elementArrayController;
    QPointer<TSGraphicView> m_canvas;
    OpenPanel m_openPanel;

    qint32 m_currentTag = 0;
    bool m_showScalingProperty = false;
    bool m_enableScalingProperty = false;
    bool m_showVideoProperty = false;
    bool m_showTextProperty = false;
    bool m_showTextCrawlProperty = false;
    bool m_showHTMLElementProperty = false;
    bool m_showChangeSource = false;
    bool m_enableBoldProperty = false;
    bool m_enableItalicProperty = false;
    bool m_strokeColorWellEnabled = false;
    std::weak_ptr<TSHTMLShapeElement> m_urlFieldDelegate;

    QFont m_currentFont;
    bool m_hasCurrentFont = false;
    QString m_selectedFontFamily;
    qint64 m_fontSize = 0;
    quint64 m_fontTraits = 0;
    QVariantList m_fontMembers;
    QString m_selectedFontMember;
    QColor m_fontColor;
    QColor m_fontStrokeColor;
    QColor m_fontShadowColor;
    qint64 m_fontOutline = 0;
    double m_kerning = 0;
    double m_leading = 0;
    std::unique_ptr<TSShadow> m_textShadow;
    TSShadowValue m_cachedTextShadow;
    bool m_traitTagsScheduled = false;
    bool m_inspectorUpdateScheduled = false;
    bool m_contentsReloadScheduled = false;
    bool m_contentsNamesScheduled = false;
    bool m_refreshing = false;
    TSIndexSet m_draggedRowIndexes;

    QPointer<TSCGBackground> m_backgroundView;
    QButtonGroup* m_pageSelector = nullptr;
    TSInspectorTabView* m_tabView = nullptr;
    QWidget* m_buildPage = nullptr;
    QLabel* m_documentImageView = nullptr;
    int m_currentDocumentToken = 0;
    QComboBox* m_slideLabelField = nullptr;
    TSInspectorInternal::ContentsTableView* m_contentsTable = nullptr;
    TSInspectorInternal::ContentsTableModel* m_contentsModel = nullptr;
    QLineEdit* m_opacityField = nullptr;
    QLineEdit* m_slideHotKeyField = nullptr;
    void applySlideHotKeyField();
    QCheckBox* m_lockedCheckBox = nullptr;
    QWidget* m_textGroup = nullptr;
    QWidget* m_textCrawlGroup = nullptr;
    QWidget* m_scalingGroup = nullptr;
    QWidget* m_scalingControls = nullptr;
    QWidget* m_videoGroup = nullptr;
    QWidget* m_htmlGroup = nullptr;
    QComboBox* m_scaleBehaviorPopUp = nullptr;
    QComboBox* m_playbackBehaviorPopUp = nullptr;
    QDoubleSpinBox* m_scaleWidthField = nullptr;
    QDoubleSpinBox* m_scaleHeightField = nullptr;
    QPushButton* m_changeSourceButton = nullptr;
    QPushButton* m_revealButton = nullptr;
    QLineEdit* m_urlField = nullptr;
    QCheckBox* m_liveUpdateCheckBox = nullptr;
    QLabel* m_crawlerSourceLabel = nullptr;
    QPushButton* m_fontPopUp = nullptr;
    QPushButton* m_facePopUp = nullptr;
    TSFontMenuController* m_fontMenuController = nullptr;
    QSpinBox* m_fontSizeField = nullptr;
    QAbstractButton* m_boldButton = nullptr;
    QAbstractButton* m_italicButton = nullptr;
    QAbstractButton* m_underlineButton = nullptr;
    QButtonGroup* m_alignmentControl = nullptr;
    TSColorWell* m_fontColorWell = nullptr;
    TSColorWell* m_strokeColorWell = nullptr;
    QSpinBox* m_outlineField = nullptr;
    QCheckBox* m_shadowCheckBox = nullptr;
    QDoubleSpinBox* m_shadowAngleField = nullptr;
    QDoubleSpinBox* m_shadowLengthField = nullptr;
    QDoubleSpinBox* m_shadowRadiusField = nullptr;
    TSColorWell* m_shadowColorWell = nullptr;
    QDoubleSpinBox* m_kerningField = nullptr;
    QDoubleSpinBox* m_leadingField = nullptr;
    QPushButton* m_applyStyleButton = nullptr;

    std::vector<TSNotificationToken> m_notificationTokens;
    TSObservation m_displayElementsObservation;
    // The current document's size, shown on the document page.
    std::vector<TSObservation> m_documentSizeObservations;
};
