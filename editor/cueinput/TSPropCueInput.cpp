/*
 * Lets the operator choose which prop slide a prop cue shows. The registered factory makes the
 * view, hands it the cue and then loads it; this order matters, because loading builds the pop-up
 * against the cue and may write to it. Both the build and the operator's choice go through
 * selectPropFromMenu, which stores the slide's UUID in the cue.
 */
#include "TSPropCueInput.h"

#include "TSDisplaySlide.h"
#include "TSLocalizedString.h"
#include "TSPropCue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using TSLocalized::L;

// The static is made on first use, so a provider can be registered whatever the order of static
// initialisation.
std::function<TSPropCueInput::SlideList()>& slideProvider()
{
    static std::function<TSPropCueInput::SlideList()> provider;
    return provider;
}
} // namespace

TSPropCueInput::TSPropCueInput(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSPropCueInput"));
    m_popUpButton = new QComboBox(this);
    m_popUpButton->setObjectName(QStringLiteral("popUpButton"));
    m_closeButton = new QPushButton(L("TS_DONE", "Done"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* form = new QFormLayout;
    form->addRow(L("TS_PROP", "Prop"), m_popUpButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The item's data is passed on, not its index, since null slides get no item: with a null
    // slide and then A, A is item 0 with tag 1.
    connect(m_popUpButton, &QComboBox::activated, this,
            [this](int index) { selectPropFromMenu(m_popUpButton->itemData(index).toInt()); });
    connect(m_closeButton, &QPushButton::clicked, this, &TSPropCueInput::close_);
}

TSPropCueInput::~TSPropCueInput() = default;

void TSPropCueInput::registerAsCueEditor()
{
    TSPropCue::setInputControllerFactory([](const std::shared_ptr<TSPropCue>& cue) -> QWidget* {
        auto* input = new TSPropCueInput;
        input->setRepresentedObject(cue);
        input->loadView();
        return input;
    });
}

void TSPropCueInput::setPropSlideProvider(std::function<SlideList()> provider) { slideProvider() = std::move(provider); }

void TSPropCueInput::loadView()
{
    // Calling an empty std::function throws, so a missing provider is turned into an empty list
    // here.
    m_slideArray = slideProvider() ? slideProvider()() : SlideList();
    updatePopUpButton();
}

void TSPropCueInput::updatePopUpButton()
{
    m_popUpButton->clear();
    qint64 empty = 0;
    int selected = -1;
    for (int k = 0; k < m_slideArray.size(); ++k) {
        const auto& slide = m_slideArray.at(k);
        if (!slide)
            continue;
        QString title = slide->label();
        if (title.isEmpty())
            title = QStringLiteral("Empty Prop Label %1").arg(++empty);
        m_popUpButton->addItem(title, k);
        const int index = m_popUpButton->count() - 1;
        const auto cue = m_representedObject;
        if (cue && ((cue->propUUID().isEmpty() && k == 0) || slide->UUID() == cue->propUUID())) {
            m_popUpButton->setItemData(index, Qt::Checked, Qt::CheckStateRole);
            selected = index;
            // For a cue that already names this slide the call changes nothing; for a new cue it
            // stores the first slide's UUID.
            selectPropFromMenu(k);
        }
    }
    // A prop that is gone selects nothing.
    m_popUpButton->setCurrentIndex(selected);
}

void TSPropCueInput::selectPropFromMenu(int tag)
{
    // Without a cue, or with a tag that reaches no slide, the cue stays as it is.
    if (!m_representedObject || tag < 0 || tag >= m_slideArray.size() || !m_slideArray.at(tag))
        return;
    // The same prop again leaves no empty undo step.
    const QString uuid = m_slideArray.at(tag)->UUID();
    if (uuid != m_representedObject->propUUID())
        m_representedObject->setPropUUID(uuid);
}

void TSPropCueInput::close_()
{
    // Inside a popover window() is the popover; standing alone, the view is its own window and
    // closes itself.
    if (QWidget* shown = window(); shown && shown != this)
        shown->close();
    else
        close();
}

#include "moc_TSPropCueInput.cpp"
