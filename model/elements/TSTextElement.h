#pragma once

#include "TSAttributedString.h"
#include "TSLayoutManager.h"
#include "TSShapeElement.h"
#include "TSTextAttributes.h"
#include "TSTextEditingView.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <optional>

// A display element that shows rich text inside its rectangle: scores,
// clock times, names and any other live value. The text is laid out on the
// thread's layout manager; the element can fit its height to the text,
// place the text at the top, middle or bottom, show it in capitals, reveal
// it line by line or underlined word by word, and follow bound model values
// (dynamic properties with tokens). Its rich text is stored as RTF.
class TSAttributeConverter;

class TSTextElement : public TSShapeElement {
    TS_OBJECT(TSTextElement, TSShapeElement)
public:
    static inline const QString placeholderText = QStringLiteral("Double-click to edit");
    static inline const QString TSThreadKeyLayoutManager = QStringLiteral("TSThreadKeyLayoutManager");
    static inline const QString TSElementClickCountDidChange = QStringLiteral("TSElementClickCountDidChange");
    static inline const QString underlineAction = QStringLiteral("underlineAction");

    TSTextElement();
    ~TSTextElement() override;

    static QString pasteboardType() { return QStringLiteral("com.tessmoor.pasteboardType.textElement"); }
    QString elementPasteboardType() const override { return pasteboardType(); }
    static QStringList readableTypesForPasteboard() { return {pasteboardType()}; }
    std::shared_ptr<TSDisplayElement> newElementOfSameClass() const override { return std::make_shared<TSTextElement>(); }
    // The element the editor places for a new text box.
    static std::shared_ptr<TSTextElement> prototypeElementWithSource(const QUrl& source);
    static TSLayoutManager& sharedLayoutManager() { return TSLayoutManager::sharedLayoutManager(); }

    // The text.
    const TSAttributedString& textStorage() const { return m_textStorage; }
    void setTextStorage(const TSAttributedString& storage);
    // Edits the storage in place, then runs the after-edit work.
    void editTextStorage(const std::function<void(TSAttributedString&)>& edit);
    QString text() const { return m_textStorage.string(); }
    void replaceTextContentsWithString(const QString& string);
    void replaceTextContentsWithAttributedString(const TSAttributedString& string);
    QString displayName() const override;
    bool isPlaceholder() const { return m_textStorage.string() == placeholderText; }

    // Attributes.
    QVariantMap textAttributes() const;
    QVariantMap attributesAtIndex(qsizetype index) const;
    QFont currentFont() const { return TSTextAttributes::fontOf(textAttributes()); }
    QVariantMap cachedTextAttributes() const { return m_cachedTextAttributes; }
    // The dictionary with every colour made opaque (the shadow's colour too).
    static QVariantMap attributesWithOpaqueColors(const QVariantMap& attributes);

    // Properties.
    QString originalText() const { return m_originalText; }
    void setOriginalText(const QString& text) { m_originalText = text; }
    std::optional<QVariantMap> margins() const { return m_margins; }
    void setMargins(const std::optional<QVariantMap>& margins);
    qint32 verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(qint32 alignment);
    bool adjustsHeightToFit() const { return m_adjustsHeightToFit; }
    virtual void setAdjustsHeightToFit(bool adjusts);
    bool useAllCaps() const { return m_useAllCaps; }
    void setUseAllCaps(bool useAllCaps);
    qint64 revealType() const override { return m_revealType; }
    void setRevealType(qint32 revealType);
    void silentlySetRevealType(qint32 revealType) { m_revealType = revealType; }
    quint64 maxClickCount() const override { return m_maxClickCount; }
    bool undergoingAdjustingHeightToFit() const { return m_undergoingAdjustingHeightToFit; }

    // Geometry and layout.
    virtual QSizeF naturalSize() const;
    void makeNaturalSize() override;
    QRectF tightBounds() const override;
    TSTextRange rangeOfVisibleTextForString(const std::optional<QString>& string) const;
    TSTextRange rangeOfVisibleTextForAttributedString(const TSAttributedString* string, bool withReference,
                                                      QList<TSTextRange>* lineRanges) const;
    void scaleFontByPercentage(double percentage);
    // The scale a bound value's type (and the placeholder's) is drawn at: 1,
    // or less where the text at its own size would break inside a word or
    // outgrow the box's height.
    double boundTextScale() const;
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes) override;
    void setHeightToMatchContents();
    // Moves the editing view to the text's place and size.
    void repositionEditingView();
    // The top of text of height t inside the bounds (vertical placement).
    double textTopForHeight(double textHeight) const;

    // Handles: two (left and right middles) while the height fits the text.
    int resizeByMovingHandle(int handle, const QPointF& point, double aspectRatio) override;
    void drawHandlesInView(TSGraphicsContext& context, const QPaintDevice* view, double magnification = 1.0) override;
    int handleUnderPoint(const QPointF& point, bool includeRotation) const override;

    // Drawing.
    QPainterPath boundsPath() const;
    void drawShape(TSGraphicsContext& context) const;
    QRectF drawingBounds() const override;
    void drawText(TSGraphicsContext& context) const;
    void drawInView(TSGraphicsContext& context, const QPaintDevice* view, quint64 hints) override;
    void renderContentsForSlideSize(TSGraphicsContext& context, const QSizeF& size, quint64 hints) override;
    QStringList keysForValuesAffectingDrawingBounds() const override;
    QStringList keysForValuesAffectingDrawingContents() const override;

    // Class-wide appearance (kept for text elements that take a shared look).
    static QVariantMap appearance();
    static void setAppearance(const QVariantMap& appearance);
    static QStringList TS__keysForValuesToObserveForAppearance();
    QVariantMap TS__appearance() const;
    void TS__takeAppearance(const QVariantMap& appearance);
    QVariantMap TS__fetchAppearance() const;
    void TS__startObservingAppearance();
    void TS__stopObservingAppearance();

    // Binding.
    void prepareDynamicElement() override;
    void updateDynamicElement() override;

    // Reveal.
    void calculateMaxClickCount();
    quint64 processAllBullets();
    quint64 processAllUnderlines();
    QList<TSTextRange> clickRangeArray() const { return m_clickRanges; }
    TSTextRange clickRange(qint32 index) const;
    void resetBulletPoints();
    void resetUnderlineWords();
    void setBulletStateIndex(qint64 index);
    bool hasStoredRevealText() const { return m_storedRevealText.has_value(); }

    // In-place editing: the editor asks for a view laid over the element
    // (the placeholder becomes a single space, all selected) and hands it
    // back when editing ends (an empty text becomes the placeholder again).
    QWidget* newEditingViewWithSuperviewBounds(const QRectF& superviewBounds) override;
    void finalizeEditingView(QWidget* view) override;
    TSTextEditingView* editingView() const { return m_editingViewToken.expired() ? nullptr : m_editingView; }
    // The editing view's selection; the whole text while not editing.
    QList<TSTextRange> selectedRanges() const;
    // Text-view delegate.
    TSUndoManager* undoManagerForTextView() const { return undoManager(); }
    void textViewDidChangeTypingAttributes();
    void textViewDidChangeSelection();
    void textViewDidChangeText();
    // The caret in the opposite colour of what lies behind the text.
    QColor insertionPointColor() const;
    void updateInsertionPointColorForTextView();
    // "TSGraphicViewDidChangeFont", then "TSGraphicViewDidChangeFontAttributes".
    void postFontChangeNotifications();

    // Text commands: on the editing view's selection while editing, else
    // on the whole text, each an undo step of its own.
    void changeFontColor(const QColor& color);
    void changeTextStrokeColor(const QColor& color);
    // Stored negative: stroke and fill.
    void changeTextStrokeWidth(double width);
    void changeKerning(double kern);
    // Toggles by the underline of the first character.
    void underline();
    // No shadow removes it.
    void changeTextShadow(const std::optional<TSTextShadow>& shadow);
    void changeLeading(float lineSpacing);
    // "outlineEnabled", "outlineColor" (a colour or its keyed archive) and
    // "outlineWidth"; always over the whole text.
    void changeOutline(const QVariantMap& outline);
    void setFont(const QFont& font);
    void setAttributes(const QVariantMap& attributes);
    void changeAttributes(const TSAttributeConverter& converter);
    void changeFont(const std::function<QFont(const QFont&)>& convertFont);
    void setTextAttributes(const QVariantMap& attributes);
    void applyAlignment(TSTextAlignment alignment);
    void alignLeft() { applyAlignment(TSTextAlignment::Left); }
    void alignCenter() { applyAlignment(TSTextAlignment::Center); }
    void alignRight() { applyAlignment(TSTextAlignment::Right); }
    void alignJustified() { applyAlignment(TSTextAlignment::Justified); }
    // Only runs of another size change; nothing changed records no undo.
    void changeFontSize(double size);
    void convertFontsToFamily(const QString& family);
    void convertFontsToFace(const QString& face);
    void convertFontsWithFunction(const std::function<QFont(const QFont&)>& convert);
    void addAttributes(const QVariantMap& attributes, const QString& actionName);
    void removeAttributes(const QStringList& names, const QString& actionName);
    void recordFontChanged(const TSAttributedString& oldText);
    void undoSetText(const TSAttributedString& text, const QString& actionName);

    // A named operation sent to the slide's text elements
    // (makeTextDisplayObjectsPerformSelectorFromDictionary); false when the
    // element has no operation of that name.
    virtual bool performTextOperation(const QString& name, const QVariantList& arguments);

    // Undo of a text change: restores text (and registers the redo).
    void recordUndoWithText(const TSAttributedString& text, const QString& actionName);

    // Persistence.
    QString RTFData() const;
    void setRTFData(const QString& base64);
    QString RTFString() const;
    void copyPropertiesFrom(const TSDisplayElement& other) override;
    void refactorUsingElement(const TSTextElement& templateElement);
    TSXMLElement lwk2SlideXML() const override;
    TSXMLElement tsXMLElement() const override;
    static std::shared_ptr<TSTextElement> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();
    static std::shared_ptr<TSTextElement> initWithPasteboardPropertyList(const QVariant& propertyList, const QString& type)
    {
        return TSDisplayElement::initWithPasteboardPropertyList<TSTextElement>(propertyList, type);
    }
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;

protected:
    void readTSXMLAttributes(const TSXMLElement& element) override;
    bool readTSXMLChild(const QString& ivarName, const TSXMLElement& child) override;
    static TSXMLElement schemaTypeDefinitionForClass(const QString& className, const QString& baseClassName);

private:
    static void registerKeys(TSKeyRegistrar<TSTextElement>& keys);
    void _setMargins(const std::optional<QVariantMap>& margins);
    void _setVerticalAlignment(qint32 alignment);
    void _setRevealType(qint32 revealType);
    void _setAdjustsHeightToFit(bool adjusts);
    void _setUseAllCaps(bool useAllCaps);
    void textStorageDidProcessEditing();
    void setMaxClickCount(quint64 count);
    // The text storage as laid out by the element (capitals applied by the manager).
    std::unique_ptr<TSTextLayout> layoutIn(const TSAttributedString& text, const QSizeF& container) const;
    void replaceTextRange(TSTextRange range, const TSAttributedString& replacement, const char* what);

    TSAttributedString m_textStorage;
    QString m_originalText;
    std::optional<QVariantMap> m_margins;
    qint32 m_verticalAlignment = 0;
    bool m_adjustsHeightToFit = false;
    bool m_useAllCaps = false;
    qint32 m_revealType = 0;
    std::atomic<quint64> m_maxClickCount{0};
    std::atomic<bool> m_undergoingAdjustingHeightToFit{false};
    QVariantMap m_cachedTextAttributes;
    QList<TSTextRange> m_clickRanges;
    std::optional<TSAttributedString> m_storedRevealText;
    QVariantMap m_appearance;
    std::vector<TSObservation> m_appearanceObservations;
    TSTextEditingView* m_editingView = nullptr;
    std::weak_ptr<void> m_editingViewToken;
};
