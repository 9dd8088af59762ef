#include "app/window/toolbar_items.h"

#include "app/reference/reference_panel.h"
#include "app/shell/app_theme.h"
#include "app/window/document_window.h"
#include "app/window/vitals_cluster.h"
#include "app/write/editor_view_model.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace tolvex {

namespace WindowHeading {

QString title(const DerivedData &derived)
{
    const QString &title = derived.parsed.titlePage.title;
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString subtitle(const DerivedData &derived)
{
    return QStringLiteral("%1 scenes \u00B7 %2 cues \u00B7 %3 location slugs")
        .arg(qsizetype(derived.scenes.size()))
        .arg(qsizetype(derived.characters.size()))
        .arg(qsizetype(derived.locations.size()));
}

} // namespace WindowHeading

WindowToolbar::WindowToolbar(DocumentWindow &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("windowToolbar"));
    QToolBar *bar = window.toolBar();
    m_heading = new QLabel(bar);
    m_heading->setObjectName(QStringLiteral("windowHeading"));
    m_heading->setTextFormat(Qt::RichText);
    m_heading->setContentsMargins(12, 0, 0, 0);
    bar->addWidget(m_heading);
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);

    m_vitals = new ScriptVitalsCluster(bar);
    bar->addWidget(m_vitals);

    m_drafts = new QToolButton(bar);
    m_drafts->setObjectName(QStringLiteral("draftsButton"));
    m_drafts->setText(QStringLiteral("Drafts"));
    m_drafts->setToolTip(QStringLiteral("Drafts timeline: compare and restore earlier versions"));
    m_drafts->setEnabled(false);
    bar->addWidget(m_drafts);
    connect(m_drafts, &QToolButton::clicked, this, [this] {
        if (m_draftsHandler)
            m_draftsHandler();
    });

    addPanelToggle(SidePanel::reference, QStringLiteral("Reference"),
                   QStringLiteral("Show / hide the Reference panel (Ctrl+Alt+R)"));
    addPanelToggle(SidePanel::materials, QStringLiteral("Supporting Materials"),
                   QStringLiteral("Show / hide Supporting Materials"));
    addPanelToggle(SidePanel::comments, QStringLiteral("Comments"), QStringLiteral("Show / hide review Comments"));

    hostFreshReferencePanel();
    m_referenceWasShown = window.showReference();
    m_referenceUsed = m_referenceWasShown;
    connect(&window, &DocumentWindow::sidePanelsChanged, this, [this] {
        // A panel starts over each time it is shown again.
        const bool shown = m_window.showReference();
        if (shown && !m_referenceWasShown) {
            m_referenceWasShown = true;
            if (m_referenceUsed)
                hostFreshReferencePanel();
            m_referenceUsed = true;
        }
        m_referenceWasShown = shown;
        updateToggles();
    });
    connect(&window, &DocumentWindow::derivedDataRebuilt, this, &WindowToolbar::updateVitals);
    window.installEventFilter(this);
    updateToggles();
}

WindowToolbar *WindowToolbar::of(const DocumentWindow &window)
{
    return window.findChild<WindowToolbar *>(QStringLiteral("windowToolbar"), Qt::FindDirectChildrenOnly);
}

void WindowToolbar::hostFreshReferencePanel()
{
    auto *panel = new ReferencePanel(
        ThemeManager::instance().currentTheme(), [this] { m_window.setShowReference(false); },
        [this](AppTab tab) {
            if (m_window.activeTab() != tab)
                m_window.setActiveTab(tab);
        });
    m_window.setSidePanel(SidePanel::reference, panel);
}

bool WindowToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // The quickstart: the first time the window shows, the Reference panel opens until the
    // panel has recorded that the quickstart was seen.
    if (watched == &m_window && event->type() == QEvent::Show && !m_quickstartChecked) {
        m_quickstartChecked = true;
        if (!QSettings().value(QLatin1String(ReferencePanel::hasSeenQuickstartKey), false).toBool())
            m_window.setShowReference(true);
    }
    return QObject::eventFilter(watched, event);
}

void WindowToolbar::addPanelToggle(SidePanel panel, const QString &title, const QString &help)
{
    auto *toggle = new QToolButton(m_window.toolBar());
    toggle->setObjectName(QStringLiteral("toggle-") + title);
    toggle->setText(title);
    toggle->setToolTip(help);
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    m_window.toolBar()->addWidget(toggle);
    m_toggles[int(panel)] = toggle;
    connect(toggle, &QToolButton::clicked, this, [this, panel] {
        switch (panel) {
        case SidePanel::reference: m_window.setShowReference(!m_window.showReference()); break;
        case SidePanel::materials: m_window.setShowMaterials(!m_window.showMaterials()); break;
        case SidePanel::comments: m_window.setShowComments(!m_window.showComments()); break;
        }
        updateToggles();
    });
}

QToolButton *WindowToolbar::panelToggle(SidePanel panel) const
{
    return m_toggles[int(panel)];
}

void WindowToolbar::updateToggles()
{
    const QColor accent = m_window.palette().color(QPalette::Highlight);
    for (SidePanel panel : {SidePanel::reference, SidePanel::materials, SidePanel::comments}) {
        QToolButton *toggle = m_toggles[int(panel)];
        // A panel that no one has built yet cannot be shown: its switch waits.
        toggle->setEnabled(m_window.sidePanel(panel) != nullptr);
        const bool shown = m_window.isSidePanelShown(panel);
        toggle->setChecked(shown);
        QPalette palette = m_window.palette();
        if (shown)
            palette.setColor(QPalette::ButtonText, accent);
        toggle->setPalette(palette);
    }
}

namespace {
/// The widest the script's title may be drawn beside the tab bar.
constexpr int headingWidth = 280;
} // namespace

void WindowToolbar::updateVitals()
{
    const DerivedData &derived = m_window.derived();
    // A long title is cut short so that the vitals and the panel switches stay on the toolbar
    // instead of falling into its overflow menu; the whole title is in the tooltip.
    const QString title = WindowHeading::title(derived);
    QFont bold = m_heading->font();
    bold.setBold(true);
    const QString shown = QFontMetrics(bold).elidedText(title.simplified(), Qt::ElideRight, headingWidth);
    m_heading->setText(QStringLiteral("<b>%1</b><br><small>%2</small>")
                           .arg(shown.toHtmlEscaped(), WindowHeading::subtitle(derived).toHtmlEscaped()));
    m_heading->setToolTip(title);
    m_vitals->setValues(Vitals::pageCount(derived), derived.runtimeEstimate, int(derived.scenes.size()),
                        derived.scriptCIReport);
}

void WindowToolbar::setDraftsHandler(std::function<void()> handler)
{
    m_draftsHandler = std::move(handler);
    m_drafts->setEnabled(bool(m_draftsHandler));
}

} // namespace tolvex
