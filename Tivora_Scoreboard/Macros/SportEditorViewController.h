#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>

#include "AdvertisementViewController.h"
#include "SportsMacroEditorController.h"
#include "TSIndexSet.h"

class QScrollArea;
class QWidget;
class SettingsViewController;
class SportEditorTabsModel;
class SportsDocumentCue;
class SportsEditorDataSource;
class TSCanvasViewController;
class TSDisplaySlide;
class TSSportsAdvertisement;
class TSSportsMacro;

// The tabs of the sport settings editor.
enum class SettingsEditorType : int { Settings = 0, Zones = 1, Macros = 2, Advertisements = 3, Custom = 4 };

// The localised title of the tab ("Settings", "Zones", "Macros",
// "Advertisements", "Custom Controls"); empty for any other value.
QString SettingsEditorTypeTitle(SettingsEditorType type);

// The page of the Custom Controls tab. The custom sports make it; the
// editor sets its data source (the sport screen) each time the tab shows.
class SportCustomEditorPage {
public:
    virtual ~SportCustomEditorPage() = default;
    // The page's view, owned by the page.
    virtual QWidget* view() = 0;
    virtual void setEditorDataSource(SportsEditorDataSource* dataSource) = 0;
};
using SportCustomEditorPageFactory = std::function<std::unique_ptr<SportCustomEditorPage>()>;

// The settings editor of the current sport: a list of tabs on the left and
// the chosen tab's view to its right. The sport screen makes it with itself
// as data source, sets the represented object to its scoreboard cue and shows
// the editor's view in place of its panels. The sub-editors are made on first
// use and kept, so each keeps its state between tab changes; every tab change
// saves the sport's settings first. The editor relays its sub-editors' edits
// of the macro and advertisement lists to the data source, which saves them.
// Main thread only.
class SportEditorViewController : public QObject, public SportsMacroEditorControllerDataSource {
    Q_OBJECT
public:
    explicit SportEditorViewController(QObject* parent = nullptr);
    ~SportEditorViewController() override;

    SportsEditorDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(SportsEditorDataSource* dataSource) { m_dataSource = dataSource; }
    std::shared_ptr<SportsDocumentCue> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(const std::shared_ptr<SportsDocumentCue>& cue) { m_representedObject = cue; }

    SettingsEditorType lastSelection() const { return m_lastSelection; }
    void setLastSelection(SettingsEditorType type) { m_lastSelection = type; }

    // The sub-editors, made on first use.
    SettingsViewController* settingsEditorController();
    TSCanvasViewController* zoneEditorController();
    QWidget* zoneEditorView();
    SportsMacroEditorController* macroEditorController();
    AdvertisementViewController* advertisementEditorController();
    // Their views.
    QWidget* macroEditorView() { return macroEditorController()->view(); }
    QWidget* advertisementEditorView() { return advertisementEditorController()->view(); }
    QWidget* customEditorView();
    // The Custom Controls page, made on first use by the factory; null
    // without one (the tab then shows an empty view).
    SportCustomEditorPage* customEditorPage();
    static void setCustomEditorPageFactory(SportCustomEditorPageFactory factory);

    // The editor's view, made on first call and owned by the editor; a row
    // is selected and its tab shown then.
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    QTableView* sourceTableView() const { return m_sourceTableView; }
    QWidget* leftView() const { return m_leftView; }
    QWidget* currentPropertyView() const { return m_currentPropertyView; }

    // The tabs for the data source's sport (Custom Controls only for the custom sport).
    QList<SettingsEditorType> tabs() const;
    int numberOfRows() const;
    // The tab's title, or an empty string beyond the list.
    QString objectValueForRow(int row) const;
    // Selects the row in the source table (the table's action runs).
    void selectRow(int row);
    // The source table's action: the selected row's tab is shown.
    void changePropertyInspector();
    void loadPropertyView();
    void viewDidAppear();
    void viewWillDisappear();

    // Relays of the macro editor.
    QList<std::shared_ptr<TSSportsMacro>> macros() const;
    QList<std::shared_ptr<TSSportsMacro>> macroList() const override { return macros(); }
    void insertMacros(const QList<std::shared_ptr<TSSportsMacro>>& macros, const TSIndexSet& indexes) override;
    void removeMacros(const TSIndexSet& indexes) override;
    // The macro shows live video; saved.
    void macroFromLiveVideo(const std::shared_ptr<TSSportsMacro>& macro) override;
    // An image or video becomes the macro's media, a folder its folder;
    // anything else changes nothing. Not saved.
    void macroFromFile(const QString& path, const std::shared_ptr<TSSportsMacro>& macro) override;
    QList<std::shared_ptr<TSDisplaySlide>> overlaySlides() const;
    QList<std::shared_ptr<TSDisplaySlide>> overlaySlideList() const override { return overlaySlides(); }
    void save() override { saveSportsData(); }
    void saveSportsData();
    // Relays of the advertisement editor.
    QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const;
    void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& ads, const TSIndexSet& indexes);
    void removeAdvertisements(const TSIndexSet& indexes);
    void saveAdvertisements() { saveSportsData(); }
    bool clearAdLog();

    // The list with the objects inserted at the indexes, in ascending order
    // (each index counts in the list as it grows); extra objects or indexes
    // beyond the end are appended.
    template <typename T>
    static QList<T> insertedAtIndexes(QList<T> list, const QList<T>& objects, const TSIndexSet& indexes);
    template <typename T>
    static QList<T> removedAtIndexes(const QList<T>& list, const TSIndexSet& indexes);

private:
    // The advertisement editor's view of this editor.
    class AdvertisementRelay : public AdvertisementDataSource {
    public:
        explicit AdvertisementRelay(SportEditorViewController* editor) : m_editor(editor) {}
        void clearAdLog() override { m_editor->clearAdLog(); }
        QList<std::shared_ptr<TSSportsAdvertisement>> advertisements() const override { return m_editor->advertisements(); }
        void insertAdvertisements(const QList<std::shared_ptr<TSSportsAdvertisement>>& entries,
                                  const TSIndexSet& indexes) override
        {
            m_editor->insertAdvertisements(entries, indexes);
        }
        void removeAdvertisements(const TSIndexSet& indexes) override { m_editor->removeAdvertisements(indexes); }
        void saveAdvertisements() override { m_editor->saveAdvertisements(); }

    private:
        SportEditorViewController* m_editor;
    };

    QWidget* emptyView(const char* name);

    SportsEditorDataSource* m_dataSource = nullptr;
    std::weak_ptr<SportsDocumentCue> m_representedObject;
    SettingsEditorType m_lastSelection = SettingsEditorType::Settings;
    SettingsViewController* m_settingsEditorController = nullptr;
    TSCanvasViewController* m_zoneEditorController = nullptr;
    AdvertisementRelay m_advertisementRelay{this};
    SportsMacroEditorController* m_macroEditorController = nullptr;
    AdvertisementViewController* m_advertisementEditorController = nullptr;
    QPointer<QWidget> m_customEditorView;
    std::unique_ptr<SportCustomEditorPage> m_customEditorPage;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_leftView;
    QPointer<QTableView> m_sourceTableView;
    SportEditorTabsModel* m_tabsModel = nullptr;
    QPointer<QWidget> m_currentPropertyView;
    QPointer<QScrollArea> m_propertyScroll; // the shown tab's view, scrolled where the window is too low
};

template <typename T>
QList<T> SportEditorViewController::insertedAtIndexes(QList<T> list, const QList<T>& objects, const TSIndexSet& indexes)
{
    qsizetype i = 0;
    for (qsizetype index : indexes) {
        if (i >= objects.size())
            break;
        list.insert(std::min(index, list.size()), objects[i++]);
    }
    for (; i < objects.size(); ++i)
        list.append(objects[i]);
    return list;
}

template <typename T>
QList<T> SportEditorViewController::removedAtIndexes(const QList<T>& list, const TSIndexSet& indexes)
{
    QList<T> kept;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!indexes.contains(i))
            kept.append(list[i]);
    return kept;
}
