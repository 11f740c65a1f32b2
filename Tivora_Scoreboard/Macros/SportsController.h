#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "TSSportMode.h"

class SportsDocumentCue;

// What the sport chooser asks of the application.
class SportsControllerDelegate {
public:
    virtual ~SportsControllerDelegate() = default;
    virtual void prepareSportsForMode(TSSportMode mode, std::function<void()> completionHandler) = 0;
    virtual void openItem(const std::shared_ptr<SportsDocumentCue>& item) = 0;
    // The scoreboard bundle folder of the general settings; may begin with "~".
    virtual QString userDataPath() const = 0;
};

// The sport chooser: a title and a grid of ten sport tiles. A tile prepares
// the scoreboard bundle for its sport and then installs and opens the sport's
// scoreboard template.
//
// The bundle's "templateFiles.plist" maps a sport mode (decimal text) to the
// file name of the sport's template inside the bundle. A template that is
// not recorded, or whose file is gone, is installed from the application's
// default templates (resources/templates/<mode name>.tiv6); an existing file
// of that name in the bundle is reused, never replaced.
class SportsController {
public:
    explicit SportsController(SportsControllerDelegate* delegate);
    ~SportsController();

    // The chooser's view, made on first call and owned by the controller.
    QWidget* view();
    // Finds or installs the sport's template and hands its scoreboard cue to
    // the delegate's openItem. A mode without a scoreboard does nothing.
    void loadScoreboardTemplateFor(TSSportMode mode);
    // The action of every tile: tag is the tile's sport mode.
    void openScoreboard(quint64 tag);

    // "templateFiles.plist" in the bundle folder (tilde expanded).
    static QString templateFilesPath(const QString& userDataPath);
    // The application's default template of the mode, or empty when there is none.
    static QString defaultTemplatePath(TSSportMode mode);
    // The scoreboard cue of the mode for the template path; null for a mode
    // without a scoreboard. Mode 0 gives the custom sport's cue.
    static std::shared_ptr<SportsDocumentCue> scoreboardCueFor(TSSportMode mode, const QString& path);

private:
    QWidget* makeTile(const QString& title, const QString& imageName, TSSportMode mode);

    SportsControllerDelegate* m_delegate;
    QPointer<QWidget> m_view;
};
