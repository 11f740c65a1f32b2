/*
 * Builds two preference panes, one for the output window and one for edge blending, each bound to
 * a shared settings controller. A user's action goes from the control to the controller or its
 * settings record, and change signals or notifications bring the result back through
 * updateFromSettings(), which refills the whole pane. m_filling is set during a refill so that
 * values put into the controls are not written back as if the user had typed them. The display
 * pane also works out notes that tell when the output does not fit its screen or the slide does
 * not fill the output.
 */
#include "TSOutputPrefsPanes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "TSDisplaySettingView.h"
#include "TSDisplaySettingsController.h"
#include "TSEdgeBlendSettingsController.h"
#include "TSLocalizedString.h"
#include "TSRendererHelper.h"

namespace {

using TSLocalized::L;

// setRange() also clamps later setValue() calls, so a stored 20 in a field from 1 to 16 shows as
// 16.
QSpinBox* intField(QWidget* parent, const char* name, int low, int high)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, high);
    return field;
}

// Three decimals mean that setValue() rounds: a stored 0.12345 shows as 0.123. The valueChanged
// this emits is kept from the settings by m_filling.
QDoubleSpinBox* floatField(QWidget* parent, const char* name)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(0, 10);
    field->setDecimals(3);
    field->setSingleStep(0.05);
    return field;
}

} // namespace

// ---- TSDisplayPrefsView

TSDisplayPrefsView::TSDisplayPrefsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("displayPrefsView"));
    auto* layout = new QVBoxLayout(this);
    m_arrangement = new TSDisplaySettingView(this);
    layout->addWidget(m_arrangement, 1);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* sizeRow = new QHBoxLayout;
    m_width = intField(this, "outputWidth", 16, 16384);
    m_height = intField(this, "outputHeight", 16, 16384);
    auto* full = new QPushButton(L("TS_FULL_SCREEN", "Screen Size"), this);
    full->setObjectName(QStringLiteral("fullScreen"));
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00d7"), this));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(full);
    form->addRow(L("TS_OUTPUT_SIZE", "Output size:"), sizeRow);
    m_screen = new QComboBox(this);
    m_screen->setObjectName(QStringLiteral("outputScreen"));
    form->addRow(L("TS_OUTPUT_SCREEN", "Output screen:"), m_screen);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("screenPosition"));
    // The order matters: the row number goes to setScreenPosition() as it is and picks the word in
    // fitNote(), so row 0 must stay the top left and row 8 the bottom right.
    for (const char* name : {"Top Left", "Top Centre", "Top Right", "Middle Left", "Centre", "Middle Right",
                             "Bottom Left", "Bottom Centre", "Bottom Right"})
        m_position->addItem(tr(name));
    form->addRow(L("TS_SCREEN_POSITION", "Placement:"), m_position);
    m_color = new QPushButton(this);
    m_color->setObjectName(QStringLiteral("screenColor"));
    form->addRow(L("TS_SCREEN_COLOR", "Screen colour:"), m_color);
    m_scale = new QCheckBox(L("TS_SCALE_TO_FIT", "Scale output to fit the screen"), this);
    m_scale->setObjectName(QStringLiteral("scaleToFit"));
    m_topMost = new QCheckBox(L("TS_TOP_MOST", "Output window above all other windows"), this);
    m_topMost->setObjectName(QStringLiteral("displayAtTopMost"));
    m_atLaunch = new QCheckBox(L("TS_SHOW_OUTPUT_AT_LAUNCH", "Open the output window at launch"), this);
    m_atLaunch->setObjectName(QStringLiteral("showOutputAtLaunch"));
    m_syphon = new QCheckBox(L("TS_SYPHON", "Publish the output (Syphon)"), this);
    m_syphon->setObjectName(QStringLiteral("syphonEnabled"));
    m_syphon->setToolTip(L("TS_SYPHON_TIP", "No Syphon server is available on this system."));
    m_cornerPinning = new QCheckBox(L("TS_CORNER_PINNING", "Corner pinning"), this);
    m_cornerPinning->setObjectName(QStringLiteral("cornerPinningEnabled"));
    for (QCheckBox* box : {m_scale, m_topMost, m_atLaunch, m_syphon, m_cornerPinning}) {
        form->addRow(QString(), box);
        // The note's row belongs directly under its box, so it has to be added inside this loop,
        // before the next box.
        if (box != m_topMost)
            continue;
        // Always there, so that nothing moves: what the box means on one screen.
        auto* topMostNote = new QLabel(L("TS_TOP_MOST_NOTE", "On the main window's screen it covers the main window: "
                                                             "Escape in the output closes it."),
                                       this);
        topMostNote->setObjectName(QStringLiteral("displayAtTopMostNote"));
        topMostNote->setWordWrap(true);
        form->addRow(QString(), topMostNote);
    }
    auto* buttons = new QHBoxLayout;
    auto* toggle = new QPushButton(L("TS_TOGGLE_OUTPUT", "Output Window On/Off"), this);
    toggle->setObjectName(QStringLiteral("toggleOutputWindow"));
    auto* resetCorners = new QPushButton(L("TS_RESET_CORNER_PINNING", "Reset Corner Pinning"), this);
    resetCorners->setObjectName(QStringLiteral("resetCornerPinning"));
    buttons->addWidget(toggle);
    buttons->addWidget(resetCorners);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The note comes and goes with the size and the scaling: below every
    // control, in room kept for it, so that no control moves with it.
    auto* noteArea = new QWidget(this);
    auto* noteLayout = new QVBoxLayout(noteArea);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_fitNote = new QLabel(noteArea);
    m_fitNote->setObjectName(QStringLiteral("outputFitNote"));
    m_fitNote->setWordWrap(true);
    m_fitNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_fitNote->setHidden(true);
    noteLayout->addWidget(m_fitNote);
    noteLayout->addStretch(1);
    // Both notes at once take about four lines of the pane's width.
    noteArea->setMinimumHeight(m_fitNote->fontMetrics().lineSpacing() * 5);
    layout->addWidget(noteArea);

    // c is a reference to the shared controller, so the lambdas below that capture it by reference
    // refer to the controller and not to a local of this constructor.
    auto& c = TSDisplaySettingsController::sharedController();
    // The record is fetched at each click instead of being kept, and may be null. The launch and
    // corner-pinning boxes write straight to it, not through the controller.
    auto record = [] { return TSDisplaySettingsController::sharedController().displaySettings(); };
    // editingFinished comes with Enter or when the field loses focus, so typing 1920 sets one
    // width and not one for each digit.
    connect(m_width, &QSpinBox::editingFinished, this, [this, &c] { if (!m_filling) c.setOutputWidth(m_width->value()); });
    connect(m_height, &QSpinBox::editingFinished, this, [this, &c] { if (!m_filling) c.setOutputHeight(m_height->value()); });
    connect(full, &QPushButton::clicked, this, [&c] { c.fullScreen(); });
    connect(m_screen, qOverload<int>(&QComboBox::activated), this, [&c](int index) { c.setOutputScreenIndex(index); });
    connect(m_position, qOverload<int>(&QComboBox::activated), this, [&c](int index) { c.setScreenPosition(index); });
    connect(m_color, &QPushButton::clicked, this, [this] { chooseScreenColor(); });
    connect(m_scale, &QCheckBox::clicked, this, [&c](bool on) { c.setScaleToFit(on); });
    connect(m_topMost, &QCheckBox::clicked, this, [&c](bool on) { c.setDisplayAtTopMost(on); });
    connect(m_atLaunch, &QCheckBox::clicked, this, [record](bool on) { if (auto r = record()) r->setShowOutputAtLaunch(on); });
    connect(m_syphon, &QCheckBox::clicked, this, [&c](bool on) { c.setEnableSyphon(on); });
    connect(m_cornerPinning, &QCheckBox::clicked, this, [record](bool on) { if (auto r = record()) r->setCornerPinningEnabled(on); });
    // m_toggleOutput is looked up at the click, so it may be set after the pane is built; while it
    // is empty, the button does nothing.
    connect(toggle, &QPushButton::clicked, this, [this] { if (m_toggleOutput) m_toggleOutput(); });
    connect(resetCorners, &QPushButton::clicked, this, [&c] { c.resetCornerPinning(); });
    connect(&c, &TSDisplaySettingsController::settingsChanged, this, [this] { updateFromSettings(); });
    // The note follows the slide put on the output while the pane is up
    // (the bridge may post from another thread: the pane updates on its own).
    m_slideLayerToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSRendererHelper::slideLayerDidChangeNotification, nullptr, [this](const TSNotification&) {
            // The zero timer with this as context runs the refill in the pane's own thread and
            // drops it if the pane is gone by then. Visibility is tested at that time, not when
            // the notification was posted; a hidden pane catches up in showEvent().
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    updateFromSettings();
            });
        });
    updateFromSettings();
}

// Asks m_chooser when one is set, else the standard colour dialog. A cancelled dialog returns an
// invalid colour; that and an unchanged colour leave the settings alone, and m_colorChanged is
// called only after a new colour is set.
void TSDisplayPrefsView::chooseScreenColor()
{
    auto& c = TSDisplaySettingsController::sharedController();
    const QColor current = c.screenColor().value_or(QColor(Qt::black));
    const QColor chosen = m_chooser ? m_chooser(current) : QColorDialog::getColor(current, this);
    if (!chosen.isValid() || chosen == current)
        return;
    c.setScreenColor(chosen);
    if (m_colorChanged)
        m_colorChanged();
}

// Copies the settings into the controls and works out the notes. It runs at construction, on
// settings changes, on slide changes and when the pane is shown, so it must be repeatable and must
// not write to the settings.
void TSDisplayPrefsView::updateFromSettings()
{
    auto& c = TSDisplaySettingsController::sharedController();
    m_filling = true;
    m_width->setValue(int(c.outputWidth()));
    m_height->setValue(int(c.outputHeight()));
    m_screen->clear();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect g = screens[i]->geometry();
        m_screen->addItem(QStringLiteral("%1: %2 (%3 \u00d7 %4)").arg(i + 1).arg(screens[i]->name()).arg(g.width()).arg(g.height()));
    }
    // With two screens and a stored index of 3, no row is selected; the stored index is left
    // alone.
    m_screen->setCurrentIndex(c.outputScreenIndex() < screens.size() ? c.outputScreenIndex() : -1);
    m_position->setCurrentIndex(std::clamp(c.screenPosition(), 0, 8));
    const QColor color = c.screenColor().value_or(QColor(Qt::black));
    m_color->setText(color.name());
    // The text must stay readable on the chosen colour: white (lightness 255) gets black text,
    // black (0) gets white.
    m_color->setStyleSheet(QStringLiteral("background-color: %1; color: %2").arg(color.name(), color.lightness() > 128 ? "black" : "white"));
    m_scale->setChecked(c.scaleToFit());
    m_topMost->setChecked(c.displayAtTopMost());
    m_atLaunch->setChecked(c.showOutputAtLaunch());
    m_syphon->setChecked(c.syphonEnabled());
    m_cornerPinning->setChecked(c.cornerPinningEnabled());
    const qint64 index = c.outputScreenIndex();
    // The note needs a screen even when the stored one is missing: an index of 3 with two screens
    // falls back to the last one, screens[1].
    QScreen* screen = screens.isEmpty() ? nullptr : screens[index >= 0 && index < screens.size() ? qsizetype(index) : screens.size() - 1];
    const QSize output(int(c.outputWidth()), int(c.outputHeight()));
    QStringList notes;
    // QScreen::size() is in device-independent pixels, and the factor turns it into real ones. A
    // 1440 × 900 screen with a ratio of 2 counts as 2880 × 1800; without the factor, an output of
    // 1920 × 1080 would be reported as too large for it.
    if (screen)
        notes << fitNote(output, screen->size() * screen->devicePixelRatio(), c.screenPosition(), c.scaleToFit());
    if (const TSRendererHelper* helper = TSRendererHelper::instance())
        notes << slideFitNote(helper->slideLayerSize(), helper->slideLayerScaleMode(), output);
    // Both functions return an empty string when there is nothing to say; removing those keeps
    // join() from adding stray spaces.
    notes.removeAll(QString());
    const QString note = notes.join(QLatin1Char(' '));
    m_fitNote->setText(note);
    m_fitNote->setHidden(note.isEmpty());
    m_arrangement->updateDisplay();
    m_filling = false;
}

QString TSDisplayPrefsView::fitNote(const QSize& output, const QSize& screen, int placement, bool scaleToFit)
{
    // One side over the screen is enough: 1920 × 1200 on 1920 × 1080 gives the note, with
    // placement 1 naming the top-centre part. Scaling to fit, or an empty size, gives none.
    if (scaleToFit || output.isEmpty() || screen.isEmpty()
        || (output.width() <= screen.width() && output.height() <= screen.height()))
        return QString();
    static const char* const parts[9] = {"top-left", "top-centre", "top-right", "middle-left", "centre",
                                         "middle-right", "bottom-left", "bottom-centre", "bottom-right"};
    const char* part = parts[std::clamp(placement, 0, 8)];
    return L("TS_OUTPUT_DOES_NOT_FIT",
             "The output (%1 \u00d7 %2) is larger than its screen (%3 \u00d7 %4): only its %5 part is shown. "
             "Scale output to fit the screen shows all of it.")
        .arg(output.width())
        .arg(output.height())
        .arg(screen.width())
        .arg(screen.height())
        .arg(QString::fromLatin1(part));
}

QString TSDisplayPrefsView::slideFitNote(const QSize& slide, int scaleMode, const QSize& output)
{
    if (slide.isEmpty() || output.isEmpty())
        return QString();
    // Of the output's shape, it fills the output whole.
    const QSize shown = slide.scaled(output, Qt::KeepAspectRatio);
    // scaled() works in whole numbers, so an almost equal shape can come out a pixel short: 854 ×
    // 480 in 1920 × 1080 gives 1920 × 1079, which counts as filling. 1024 × 768 gives 1440 × 1080
    // and goes on to a note.
    if (std::abs(shown.width() - output.width()) <= 1 && std::abs(shown.height() - output.height()) <= 1)
        return QString();
    // Mode 3 is the one described as stretching; for other modes the note names the fitted size
    // worked out above. The mode plays no part when the shapes agree, as that case has returned
    // already.
    if (scaleMode == 3)
        return L("TS_SLIDE_STRETCHED",
                 "The slide on the output (%1 \u00d7 %2) has another size than the output (%3 \u00d7 %4): "
                 "it is stretched over the whole output (anamorphic).")
            .arg(slide.width())
            .arg(slide.height())
            .arg(output.width())
            .arg(output.height());
    return L("TS_SLIDE_FITTED",
             "The slide on the output (%1 \u00d7 %2) has another size than the output (%3 \u00d7 %4): "
             "it is shown whole at %5 \u00d7 %6, centred, with the screen colour around it.")
        .arg(slide.width())
        .arg(slide.height())
        .arg(output.width())
        .arg(output.height())
        .arg(shown.width())
        .arg(shown.height());
}

void TSDisplayPrefsView::showEvent(QShowEvent* event)
{
    // The slide on the output may have changed while the pane was away.
    updateFromSettings();
    QWidget::showEvent(event);
}

// ---- TSEdgeBlendPrefsView

TSEdgeBlendPrefsView::TSEdgeBlendPrefsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("edgeBlendPrefsView"));
    auto* form = new QFormLayout(this);
    m_enable = new QCheckBox(L("TS_ENABLE_EDGE_BLEND", "Edge blending"), this);
    m_enable->setObjectName(QStringLiteral("enableEdgeBlending"));
    form->addRow(QString(), m_enable);
    m_projectors = intField(this, "numberOfProjectors", 1, 16);
    form->addRow(L("TS_PROJECTORS", "Projectors:"), m_projectors);
    auto* aspect = new QHBoxLayout;
    m_aspectX = intField(this, "edgeBlendAspectRatioX", 1, 1000);
    m_aspectY = intField(this, "edgeBlendAspectRatioY", 1, 1000);
    aspect->addWidget(m_aspectX);
    aspect->addWidget(new QLabel(QStringLiteral(":"), this));
    aspect->addWidget(m_aspectY);
    form->addRow(L("TS_ASPECT_RATIO", "Aspect ratio:"), aspect);
    m_type = intField(this, "edgeBlendType", 0, 10);
    form->addRow(L("TS_BLEND_TYPE", "Blend type:"), m_type);
    m_blend = floatField(this, "edgeBlendValue");
    m_intensity = floatField(this, "edgeBlendIntensityValue");
    m_gamma = floatField(this, "edgeBlendGammaValue");
    m_black = floatField(this, "edgeBlendBlackLevelValue");
    form->addRow(L("TS_BLEND", "Blend:"), m_blend);
    form->addRow(L("TS_INTENSITY", "Intensity:"), m_intensity);
    form->addRow(L("TS_GAMMA", "Gamma:"), m_gamma);
    form->addRow(L("TS_BLACK_LEVEL", "Black level:"), m_black);
    m_gridType = new QComboBox(this);
    m_gridType->setObjectName(QStringLiteral("gridType"));
    // Row numbers are the grid types 0 to 2 and go to setGridType() as they are.
    // updateFromSettings() clamps to the same range, so a further pattern has to be allowed for
    // there too.
    m_gridType->addItems({tr("Grid"), tr("Colour Bars"), tr("Focus")});
    form->addRow(L("TS_GRID_TYPE", "Pattern:"), m_gridType);
    auto* grid = new QHBoxLayout;
    m_gridSize = new QLabel(this);
    m_gridSize->setObjectName(QStringLiteral("gridSize"));
    auto* smaller = new QPushButton(QStringLiteral("\u2212"), this);
    smaller->setObjectName(QStringLiteral("decreaseGridSize"));
    auto* larger = new QPushButton(QStringLiteral("+"), this);
    larger->setObjectName(QStringLiteral("increaseGridSize"));
    grid->addWidget(m_gridSize);
    grid->addWidget(smaller);
    grid->addWidget(larger);
    grid->addStretch(1);
    form->addRow(L("TS_GRID_SIZE", "Grid spacing:"), grid);
    m_gridOverlay = new QCheckBox(L("TS_GRID_OVERLAY", "Grid overlay"), this);
    m_centerLines = new QCheckBox(L("TS_CENTER_LINES", "Centre lines"), this);
    m_centerCircle = new QCheckBox(L("TS_CENTER_CIRCLE", "Centre circle"), this);
    for (QCheckBox* box : {m_gridOverlay, m_centerLines, m_centerCircle})
        form->addRow(QString(), box);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("edgeBlendDescription"));
    m_description->setWordWrap(true);
    form->addRow(m_description);

    auto& c = TSEdgeBlendSettingsController::sharedController();
    // Fetched anew at each use, so a replaced or absent record is handled at the moment of the
    // change.
    auto s = [] { return TSEdgeBlendSettingsController::sharedController().settings(); };
    // Binds a spin box to one setter of the settings. valueChanged also fires for setValue(), so
    // without the m_filling test a refill would write clamped values back. The setter is called
    // through r.get() because the standard smart pointers have no ->* operator.
    auto ints = [this, s](QSpinBox* field, void (TSEdgeBlendSettings::*setter)(qint64)) {
        connect(field, qOverload<int>(&QSpinBox::valueChanged), this, [this, s, setter](int v) {
            if (auto r = s(); r && !m_filling)
                (r.get()->*setter)(v);
        });
    };
    ints(m_projectors, &TSEdgeBlendSettings::setNumberOfProjectors);
    ints(m_aspectX, &TSEdgeBlendSettings::setEdgeBlendAspectRatioX);
    ints(m_aspectY, &TSEdgeBlendSettings::setEdgeBlendAspectRatioY);
    // Wired by hand because this setter takes a quint64, which does not fit the helper's pointer
    // type. The field starts at 0, so the cast does not meet a negative number.
    connect(m_type, qOverload<int>(&QSpinBox::valueChanged), this, [this, s](int v) {
        if (auto r = s(); r && !m_filling)
            r->setEdgeBlendType(quint64(v));
    });
    // The same scheme for the fractional fields. The spin box's double is narrowed to the float
    // the setter takes, so 0.35 becomes about 0.34999999, which the field rounds to 0.350 again
    // when it is shown.
    auto floats = [this, s](QDoubleSpinBox* field, void (TSEdgeBlendSettings::*setter)(float)) {
        connect(field, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, s, setter](double v) {
            if (auto r = s(); r && !m_filling)
                (r.get()->*setter)(float(v));
        });
    };
    floats(m_blend, &TSEdgeBlendSettings::setEdgeBlendValue);
    floats(m_intensity, &TSEdgeBlendSettings::setEdgeBlendIntensityValue);
    floats(m_gamma, &TSEdgeBlendSettings::setEdgeBlendGammaValue);
    floats(m_black, &TSEdgeBlendSettings::setEdgeBlendBlackLevelValue);
    auto bools = [this, s](QCheckBox* box, void (TSEdgeBlendSettings::*setter)(bool)) {
        connect(box, &QCheckBox::clicked, this, [this, s, setter](bool on) {
            if (auto r = s(); r && !m_filling)
                (r.get()->*setter)(on);
        });
    };
    bools(m_enable, &TSEdgeBlendSettings::setEnableEdgeBlending);
    bools(m_gridOverlay, &TSEdgeBlendSettings::setGridOverLay);
    bools(m_centerLines, &TSEdgeBlendSettings::setCenterLines);
    bools(m_centerCircle, &TSEdgeBlendSettings::setCenterCircle);
    connect(m_gridType, qOverload<int>(&QComboBox::activated), this, [s](int v) {
        if (auto r = s())
            r->setGridType(v);
    });
    // The spacing shows in a plain label that only updateFromSettings() writes, hence the refill
    // after each step.
    connect(smaller, &QPushButton::clicked, this, [this, &c] { c.decreaseGridSize(); updateFromSettings(); });
    connect(larger, &QPushButton::clicked, this, [this, &c] { c.increaseGridSize(); updateFromSettings(); });
    connect(&c, &TSEdgeBlendSettingsController::descriptionChanged, m_description, &QLabel::setText);
    // A refused blend switches itself off: the pane follows.
    m_changeToken = TSNotificationCenter::defaultCenter().addObserverForName(
        TSEdgeBlendSettingsController::didChangeNotification, &c, [this](const TSNotification&) {
            // Changes made through this pane can come back here as well; the refill then runs
            // under m_filling and writes nothing, which ends the round.
            if (!m_filling)
                updateFromSettings();
        });
    updateFromSettings();
}

void TSEdgeBlendPrefsView::updateFromSettings()
{
    // Without a record the controls keep what they show. The return comes before m_filling is set,
    // so the flag is not left on.
    const auto r = TSEdgeBlendSettingsController::sharedController().settings();
    if (!r)
        return;
    m_filling = true;
    m_enable->setChecked(r->enableEdgeBlending());
    m_projectors->setValue(int(r->numberOfProjectors()));
    m_aspectX->setValue(int(r->edgeBlendAspectRatioX()));
    m_aspectY->setValue(int(r->edgeBlendAspectRatioY()));
    m_type->setValue(int(r->edgeBlendType()));
    m_blend->setValue(r->edgeBlendValue());
    m_intensity->setValue(r->edgeBlendIntensityValue());
    m_gamma->setValue(r->edgeBlendGammaValue());
    m_black->setValue(r->edgeBlendBlackLevelValue());
    m_gridType->setCurrentIndex(int(std::clamp<qint64>(r->gridType(), 0, 2)));
    m_gridSize->setText(QString::number(r->gridSize()));
    m_gridOverlay->setChecked(r->gridOverLay());
    m_centerLines->setChecked(r->centerLines());
    m_centerCircle->setChecked(r->centerCircle());
    // descriptionChanged keeps the label current between refills; this covers the first fill, when
    // no signal has reached the label yet.
    m_description->setText(TSEdgeBlendSettingsController::sharedController().edgeBlendDescription());
    m_filling = false;
}

#include "moc_TSOutputPrefsPanes.cpp"
