#pragma once

#include "TSTemplateDocument.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <mutex>

class TSSlideGrouping;
class TSSongArrangement;
class TSTimeline;
class TSTransition;

inline const QString TSPresentationDocumentType = QStringLiteral("com.tessmoor.tivora6.document");
inline const QString TSPresentationDocumentTypeVersion5 = QStringLiteral("com.tessmoor.tivora5.document");
inline const QString TSPresentationDocumentTypeVersion4 = QStringLiteral("com.tessmoor.tivora4.document");
inline const QString TSLibraryDocumentCategoryChangedNotification =
    QStringLiteral("TSLibraryDocumentCategoryChangedNotification");

// A scripture reference; the program never makes one, only its presence counts.
class TSBibleReference {
public:
    virtual ~TSBibleReference() = default;
};

// One presentation: slides in named groups, arrangements (other orders of
// the groups), the document transition, background, usage, song and CCLI
// metadata, notes, a linked data file and a timeline. The slides are the
// groups' (master order); the base class's own slide list is not used.
//
// File: the root element TSPresentationDocument with the base attributes,
// then usedCount, backgroundColor, drawingBackgroundColor, lastDateUsed,
// selectedArrangementID, category, resourcesDirectory, notes, dataPath,
// dataEnabled, then CCLIDisplay, the six CCLI texts and chordChartPath; the
// children are the transition, the groups, the arrangements and the timeline.
// Everything the document holds that is written is read back (the selected
// arrangement included). Version-5 and version-4 files are upgraded by the
// stylesheets; a flat slide list (no groups) is grouped by the slides' labels.
class TSPresentationDocument : public TSTemplateDocument {
    TS_OBJECT(TSPresentationDocument, TSTemplateDocument)
public:
    using GroupList = QList<std::shared_ptr<TSSlideGrouping>>;
    using ArrangementList = QList<std::shared_ptr<TSSongArrangement>>;
    static inline const QString TSTemplateDictionaryTextElementArrayKey = QStringLiteral("TSTemplateDictionaryTextElementArrayKey");
    static inline const QString TSTemplateDictionaryRemainingElementArrayKey =
        QStringLiteral("TSTemplateDictionaryRemainingElementArrayKey");
    static inline const QString TSTemplateDictionaryBackgroundColorKey = QStringLiteral("TSTemplateDictionaryBackgroundColorKey");
    static inline const QString TSTemplateDictionaryDrawingBackgroundColorKey =
        QStringLiteral("TSTemplateDictionaryDrawingBackgroundColorKey");

    TSPresentationDocument();
    ~TSPresentationDocument() override;
    // A new document (with its one empty group) read from an element.
    static std::shared_ptr<TSPresentationDocument> initWithTSXMLNode(const TSXMLNode& node);

    // Undoable properties (each names its undo action).
    QString category() const { return m_category; }
    void setCategory(const QString& category);
    QString selectedArrangementID() const { return m_selectedArrangementID; }
    void setSelectedArrangementID(const QString& uuid);
    QString notes() const { return m_notes; }
    // Line breaks and tabs are kept; other control and format characters are dropped.
    void setNotes(const QString& notes);
    bool CCLIDisplay() const { return m_CCLIDisplay; }
    void setCCLIDisplay(bool display);
    QString CCLISongTitle() const { return m_CCLISongTitle; }
    void setCCLISongTitle(const QString& title);
    QString chordChartPath() const { return m_chordChartPath; }
    void setChordChartPath(const QString& path);
    QString CCLIPublisher() const { return m_CCLIPublisher; }
    void setCCLIPublisher(const QString& publisher);
    QString CCLIArtistCredits() const { return m_CCLIArtistCredits; }
    void setCCLIArtistCredits(const QString& credits);
    QString CCLIAuthor() const { return m_CCLIAuthor; }
    void setCCLIAuthor(const QString& author);
    QString CCLICopyrightYear() const { return m_CCLICopyrightYear; }
    void setCCLICopyrightYear(const QString& year);
    QString CCLISongNumber() const { return m_CCLISongNumber; }
    void setCCLISongNumber(const QString& number);
    GroupList groups() const { attachOwnedObjects(); return m_groups; }
    void setGroups(const GroupList& groups);
    std::shared_ptr<TSTimeline> timeline() const { attachOwnedObjects(); return m_timeline; }
    void setTimeline(const std::shared_ptr<TSTimeline>& timeline);
    ArrangementList arrangements() const { attachOwnedObjects(); return m_arrangements; }
    void setArrangements(const ArrangementList& arrangements);
    QUrl dataPath() const { return m_dataPath; }
    void setDataPath(const QUrl& path);
    bool dataEnabled() const { return m_dataEnabled; }
    void setDataEnabled(bool enabled);

    // Plain accessors.
    QDateTime lastDateUsed() const;
    // Also counts one change of the document.
    void setLastDateUsed(const QDateTime& date);
    qint64 usedCount() const { return m_usedCount; }
    void setUsedCount(qint64 count) { m_usedCount = count; }
    qint64 activeIndex() const { return m_activeIndex; }
    void setActiveIndex(qint64 index) { m_activeIndex = index; }
    bool alreadyUpdatedDate() const;
    void setAlreadyUpdatedDate(bool updated);
    QString resourcesDirectory() const;
    void setResourcesDirectory(const QString& directory);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    bool drawingBackgroundColor() const { return m_drawingBackgroundColor; }
    void setDrawingBackgroundColor(bool drawing) { m_drawingBackgroundColor = drawing; }
    std::shared_ptr<TSTransition> transitionObject() const { attachOwnedObjects(); return m_transitionObject; }
    void setTransitionObject(const std::shared_ptr<TSTransition>& transition) { m_transitionObject = transition; }
    std::shared_ptr<TSBibleReference> bibleReference() const;
    void setBibleReference(const std::shared_ptr<TSBibleReference>& reference);
    bool isBiblePresentation() const { return bibleReference() != nullptr; }
    bool documentSizeMatchesOutputResolution() const { return m_documentSizeMatchesOutputResolution; }
    void setDocumentSizeMatchesOutputResolution(bool matches) { m_documentSizeMatchesOutputResolution = matches; }
    QString UUID() const;
    void setUUID(const QString& uuid);

    // Group and arrangement lists (undoable, no action name).
    qsizetype countOfGroups() const { return m_groups.size(); }
    std::shared_ptr<TSSlideGrouping> objectInGroupsAtIndex(qsizetype index) const { return groups().value(index); }
    void insertObjectInGroupsAtIndex(const std::shared_ptr<TSSlideGrouping>& group, qsizetype index);
    void insertGroupsAtIndexes(const GroupList& groups, const TSIndexSet& indexes);
    void removeObjectFromGroupsAtIndex(qsizetype index);
    void removeGroupsAtIndexes(const TSIndexSet& indexes);
    void replaceObjectInGroupsAtIndex(qsizetype index, const std::shared_ptr<TSSlideGrouping>& group);
    void replaceGroupsAtIndexesWithObjects(const TSIndexSet& indexes, const GroupList& groups);
    qsizetype countOfArrangements() const { return m_arrangements.size(); }
    std::shared_ptr<TSSongArrangement> objectInArrangementsAtIndex(qsizetype index) const { return m_arrangements.value(index); }
    void insertObjectInArrangementsAtIndex(const std::shared_ptr<TSSongArrangement>& arrangement, qsizetype index);
    void insertArrangementsAtIndexes(const ArrangementList& arrangements, const TSIndexSet& indexes);
    void removeObjectFromArrangementsAtIndex(qsizetype index);
    void removeArrangementsAtIndexes(const TSIndexSet& indexes);
    void replaceObjectInArrangementsAtIndex(qsizetype index, const std::shared_ptr<TSSongArrangement>& arrangement);
    void replaceArrangementsAtIndexesWithObjects(const TSIndexSet& indexes, const ArrangementList& arrangements);

    // Structure and lookups.
    std::shared_ptr<TSSlideGrouping> groupWithUUID(const QString& uuid) const;
    std::shared_ptr<TSSlideGrouping> groupForID(const QString& uuid) const { return groupWithUUID(uuid); }
    std::shared_ptr<TSSongArrangement> arrangementForUUID(const QString& uuid) const;
    bool hasArrangementNamed(const QString& name) const;
    std::shared_ptr<TSDisplaySlide> slideWithUUID(const QString& uuid) const;
    GroupList groupsInArrangement(const std::shared_ptr<TSSongArrangement>& arrangement) const;
    GroupList selectedArrangementGroups() const;
    SlideList slidesForArrangementUUID(const QString& uuid) const;
    SlideList allSlides() const;
    SlideList slides() const override { return allSlides(); }
    qsizetype overallSlideIndexForSlide(qsizetype slide, qsizetype group,
                                        const std::shared_ptr<TSSongArrangement>& arrangement) const;
    qsizetype totalSlideCountForArrangement(const std::shared_ptr<TSSongArrangement>& arrangement) const;
    // (group, slide), or an empty list when the index is beyond the last slide.
    QList<qsizetype> indexPathForOverallSlideIndex(qsizetype index, const std::shared_ptr<TSSongArrangement>& arrangement) const;
    std::shared_ptr<TSDisplaySlide> nextSlideAfter(const std::shared_ptr<TSDisplaySlide>& slide) const;
    void addScoreboardSlide(const std::shared_ptr<TSDisplaySlide>& slide);
    std::shared_ptr<TSSongArrangement> newArrangement();
    void removeArrangement(const std::shared_ptr<TSSongArrangement>& arrangement);
    void removeAllSlides() override;
    void removeAllGroups();

    // Usage.
    qint32 clickCount() const;
    void setClickCount(qint32 count);
    void incrementClickCount();
    void decreaseClickCount();
    void updateLastDateUsed();

    // Import, template and media operations.
    void cleanUpAfterImport();
    // Built from a copy of the slide: the template slide itself is not changed.
    QVariantMap templateDictionaryForTemplateSlide(const std::shared_ptr<TSDisplaySlide>& templateSlide) const;
    void refactorSlides(const SlideList& slides, const std::shared_ptr<TSDisplaySlide>& templateSlide);
    void refactorUsingTemplateSlide(const std::shared_ptr<TSDisplaySlide>& templateSlide);
    QStringList attachedMediaPaths() const override;
    void updateMediaFilePaths(const QVariantList& changes) override;
    void resizeToSize(const QSizeF& newSize, const QSizeF& oldSize, bool shouldScaleFontSizes) override;
    void updateDocumentSizeMatchesOutputResolution();

    // Song metadata. The CCLI token table: display name to the property
    // holding the value ("Title" -> "CCLISongTitle", ...).
    static const QMap<QString, QString>& ccliTokens();
    // Reads a song number, a copyright year and a publisher from a copyright
    // text, line by line (lines equal to a hint are skipped). The result holds
    // "CCLIPublisher" always, "CCLICopyrightYear" and "CCLISongNumber" when found.
    static QMap<QString, QString> copyrightInfoFromString(const QString& text, const QString& titleHint = QString(),
                                                          const QString& artistHint = QString());
    // The same with this document's title and artist (or author) as hints;
    // the results are stored as they are: no undo, no change notification.
    void parseCopyrightInfoFromString(const QString& text);
    // "Title: ..." and the text of each slide's first text element.
    QString plainTextString() const;
    // The song sections and their abbreviations ("Verse 1" / "V1"), in step.
    static QStringList pcoObjects();
    static QStringList pcoKeys();
    // Whether a group of that name counts as the other name: the same name,
    // or a section name whose abbreviation is the other name ("Chorus 1" is
    // "C1", not the other way). The user defaults "TSPCOSequenceObjects" and
    // "TSPCOSequenceKeys" add sections.
    bool isGroupNameSimilarToName(const QString& groupName, const QString& name) const;
    std::shared_ptr<TSSlideGrouping> groupNamed(const QString& name, bool lookForCommonMatches) const;

    QString description() const override;

    // The file.
    bool readFromData(const QByteArray& data, const QString& typeName, TSError* error) override;
    static bool canConcurrentlyReadDocumentsOfType(const QString& typeName);
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSPresentationDocument>& keys);
    std::shared_ptr<TSDocument> me() const;
    // The objects made by the constructor get the document once a shared_ptr owns it.
    void attachOwnedObjects() const;
    void checkUse();

    void _setCategory(const QString& category);
    void _setSelectedArrangementID(const QString& uuid);
    void _setNotes(const QString& notes);
    void _setCCLIDisplay(bool display);
    void _setText(const char* key, QString TSPresentationDocument::*field, const QString& value);
    void _setGroups(const GroupList& groups);
    void _setTimeline(const std::shared_ptr<TSTimeline>& timeline);
    void _setArrangements(const ArrangementList& arrangements);
    void _setDataPath(const QUrl& path);
    void _setDataEnabled(bool enabled);
    void _insertGroupsAtIndexes(const GroupList& groups, const TSIndexSet& indexes);
    void _removeGroupsAtIndexes(const TSIndexSet& indexes);
    void _replaceGroupsAtIndexesWithObjects(const TSIndexSet& indexes, const GroupList& groups);
    void _insertArrangementsAtIndexes(const ArrangementList& arrangements, const TSIndexSet& indexes);
    void _removeArrangementsAtIndexes(const TSIndexSet& indexes);
    void _replaceArrangementsAtIndexesWithObjects(const TSIndexSet& indexes, const ArrangementList& arrangements);
    void distributeSlidesByLabel(const SlideList& slides);

    mutable std::mutex m_mutex; // the usage fields, resources folder, reference and UUID
    qint32 m_clickCount = 0;
    bool m_CCLIDisplay = false;
    bool m_alreadyUpdatedDate = false;
    bool m_drawingBackgroundColor = false;
    bool m_dataEnabled = false;
    bool m_documentSizeMatchesOutputResolution = false;
    QDateTime m_lastDateUsed;
    qint64 m_usedCount = 0;
    qint64 m_activeIndex = 0;
    QString m_category;
    QString m_resourcesDirectory;
    QColor m_backgroundColor;
    std::shared_ptr<TSTransition> m_transitionObject;
    QString m_selectedArrangementID;
    std::shared_ptr<TSTimeline> m_timeline;
    QString m_notes;
    QString m_CCLISongTitle;
    QString m_CCLIArtistCredits;
    QString m_CCLIPublisher;
    QString m_CCLIAuthor;
    QString m_CCLICopyrightYear;
    QString m_CCLISongNumber;
    std::shared_ptr<TSBibleReference> m_bibleReference;
    QString m_chordChartPath;
    QUrl m_dataPath;
    QString m_UUID;
    GroupList m_groups;
    ArrangementList m_arrangements;
    mutable bool m_attached = false;
};
