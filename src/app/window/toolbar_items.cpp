#include "app/window/toolbar_items.h"

#include "app/kit/app_theme.h"
#include "app/kit/counted.h"
#include "app/kit/symbol_icon.h"
#include "app/reference/reference_panel.h"
#include "app/window/document_window.h"
#include "app/window/vitals_cluster.h"
#include "app/workspace/editor_view_model.h"
#include "core/title_page_hidden_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace tolvex {

namespace WindowHeading {

QString title(const DerivedData &derived)
{
    // The title as the title page shows it: emphasis markers and notes are markup, not words.
    const QString &written = derived.parsed().titlePage.title;
    const QString title = written.isEmpty() ? written : TitlePageHiddenText::plainLine(written);
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString subtitle(const DerivedData &derived)
{
    return counted(qsizetype(derived.scenes.size()), QStringLiteral("scene")) + QStringLiteral(" \u00B7 ")
           + counted(qsizetype(derived.characters.size()), QStringLiteral("cue")) + QStringLiteral(" \u00B7 ")
           + counted(qsizetype(derived.locations.size()), QStringLiteral("location slug"));
}

} // namespace WindowHeading

namespace {

/// The script's title over its subtitle. It asks the toolbar for the room its whole title needs
/// but gives way first when the toolbar is short of room: the title is cut with an ellipsis, so
/// the tab bar, the vitals, Drafts and the panel switches never fall into the overflow menu.
class WindowHeadingLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setHeading(const QString &title, const QString &subtitle)
    {
        m_title = title.simplified();
        m_subtitle = subtitle;
        updateGeometry();
        relayText();
    }

    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        const int text = std::max(boldMetrics().horizontalAdvance(m_title), smallMetrics().horizontalAdvance(m_subtitle));
        return {std::min(text, maximumTitleWidth) + margins.left() + margins.right() + 2,
                QLabel::sizeHint().height()};
    }

    QSize minimumSizeHint() const override
    {
        return {contentsMargins().left() + boldMetrics().horizontalAdvance(QStringLiteral("Wwww\u2026")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        relayText();
    }

private:
    /// Beyond this the title is cut even when there is room, as the window's tab bar comes first.
    static constexpr int maximumTitleWidth = 280;

    QFontMetrics boldMetrics() const
    {
        QFont bold = font();
        bold.setBold(true);
        return QFontMetrics(bold);
    }
    QFontMetrics smallMetrics() const
    {
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        return QFontMetrics(small);
    }

    void relayText()
    {
        const QMargins margins = contentsMargins();
        const int room = std::max(0, std::min(width(), sizeHint().width()) - margins.left() - margins.right() - 2);
        const QString title = boldMetrics().elidedText(m_title, Qt::ElideRight, room);
        const QString subtitle = smallMetrics().elidedText(m_subtitle, Qt::ElideRight, room);
        const QString text = QStringLiteral("<b>%1</b><br><small>%2</small>").arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped());
        if (text != QLabel::text())
            QLabel::setText(text);
    }

    QString m_title;
    QString m_subtitle;
};

/// The width of what `button` shows in `style`: its icon and, unless bare, its title.
int contentWidth(const QToolButton *button, Qt::ToolButtonStyle style)
{
    int width = button->iconSize().width();
    if (style != Qt::ToolButtonIconOnly) {
        const QFontMetrics metrics = button->fontMetrics();
        width += 4 + metrics.size(Qt::TextShowMnemonic, button->text()).width() + metrics.horizontalAdvance(u' ') * 2;
    }
    return width;
}

/// The width `button` asks for when shown in `style`, whichever way it shows now: the style's
/// frame and margins are what it adds to the present content.
int buttonWidth(const QToolButton *button, Qt::ToolButtonStyle style)
{
    const int frame = button->sizeHint().width() - contentWidth(button, button->toolButtonStyle());
    return contentWidth(button, style) + frame;
}

} // namespace

WindowToolbar::WindowToolbar(DocumentWindow &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("windowToolbar"));
    QToolBar *bar = window.toolBar();
    m_heading = new WindowHeadingLabel(bar);
    m_heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    m_drafts->setIcon(symbolIcon(Symbol::clock));
    m_drafts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    bar->installEventFilter(this);

    // Built when first switched on: on most launches it starts hidden.
    window.setSidePanelBuilder(SidePanel::reference, [this] { hostFreshReferencePanel(); });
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
    // A command waiting for the caches (an export chosen just after a key) is said under the
    // title, out of the writer's way, until it runs.
    connect(&window, &DocumentWindow::awaitingCachesChanged, this, &WindowToolbar::showHeading);
    // The shown panels' switches wear the accent, which each theme has its own of.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &WindowToolbar::updateToggles);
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
    if (watched == m_window.toolBar() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitToWidth();
    // The quickstart: the first time the window shows, the Reference panel opens until the
    // panel has recorded that the quickstart was seen.
    if (watched == &m_window && event->type() == QEvent::Show && !m_quickstartChecked) {
        m_quickstartChecked = true;
        if (!QSettings().value(QLatin1String(ReferencePanel::hasSeenQuickstartKey), false).toBool())
            m_window.showPanelGivingWayFirst(SidePanel::reference);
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
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    // A shown panel's switch is filled with the accent, so its symbol takes the colour that
    // reads on the accent: in the accent itself it would vanish into the fill.
    const QColor onAccent = m_window.palette().color(QPalette::HighlightedText);
    for (SidePanel panel : {SidePanel::reference, SidePanel::materials, SidePanel::comments}) {
        QToolButton *toggle = m_toggles[int(panel)];
        // A panel that no one has built yet cannot be shown: its switch waits.
        toggle->setEnabled(m_window.hasSidePanel(panel));
        const bool shown = m_window.isSidePanelShown(panel);
        toggle->setChecked(shown);
        // Only the accent is the switch's own; every other colour comes from the window, so a
        // later theme reaches it.
        QPalette palette;
        if (shown)
            palette.setColor(QPalette::ButtonText, accent);
        toggle->setPalette(palette);
        toggle->setIcon(symbolIcon(toggleSymbol(panel), shown ? onAccent : QColor()));
    }
}

Symbol WindowToolbar::toggleSymbol(SidePanel panel)
{
    switch (panel) {
    case SidePanel::reference: return Symbol::sidebarRight;
    case SidePanel::materials: return Symbol::photos;
    case SidePanel::comments: return Symbol::comments;
    }
    return Symbol::sidebarRight;
}

void WindowToolbar::fitToWidth()
{
    // What gives way when the window narrows, in order: the title is cut (only its narrowest
    // width counts here), then the panel switches drop their titles, then Drafts does, then the
    // vitals their runtime; only what still does not fit goes into the toolbar's overflow menu.
    QToolBar *bar = m_window.toolBar();
    const QList<QToolButton *> toggles{m_toggles[0], m_toggles[1], m_toggles[2]};
    int others = 0;
    int items = 0;
    for (QAction *action : bar->actions()) {
        QWidget *widget = bar->widgetForAction(action);
        if (!widget || !action->isVisible())
            continue;
        ++items;
        if (widget == m_heading)
            others += m_heading->minimumSizeHint().width();
        else if (widget == m_vitals)
            others += m_vitals->minimumWidth(false);
        else if (widget != m_drafts && !toggles.contains(widget))
            others += QWidgetItem(widget).minimumSize().width();
    }
    const QMargins margins = bar->layout()->contentsMargins();
    QStyleOptionToolBar option;
    option.initFrom(bar);
    // The overflow button's room is kept free too, so nothing is pushed out by a hair.
    const int room = bar->width() - margins.left() - margins.right() - bar->layout()->spacing() * std::max(0, items - 1)
                     - bar->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, &option, bar) - others;
    int togglesTitled = 0;
    int togglesBare = 0;
    for (QToolButton *toggle : toggles) {
        togglesTitled += buttonWidth(toggle, Qt::ToolButtonTextBesideIcon);
        togglesBare += buttonWidth(toggle, Qt::ToolButtonIconOnly);
    }
    const int draftsTitled = buttonWidth(m_drafts, Qt::ToolButtonTextBesideIcon);
    const bool titledToggles = togglesTitled + draftsTitled <= room;
    const bool titledDrafts = titledToggles || togglesBare + draftsTitled <= room;
    // Last, the vitals leave out the runtime.
    m_vitals->setCompact(togglesBare + buttonWidth(m_drafts, Qt::ToolButtonIconOnly) > room);
    const auto show = [](QToolButton *button, bool titled) {
        const Qt::ToolButtonStyle style = titled ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
        if (button->toolButtonStyle() != style)
            button->setToolButtonStyle(style);
    };
    for (QToolButton *toggle : toggles)
        show(toggle, titledToggles);
    show(m_drafts, titledDrafts);
}

void WindowToolbar::updateVitals()
{
    const DerivedData &derived = m_window.derived();
    m_headingTitle = WindowHeading::title(derived);
    m_headingSubtitle = WindowHeading::subtitle(derived);
    showHeading();
    m_vitals->setValues(Vitals::pageCount(derived), derived.runtimeEstimate, int(derived.scenes.size()),
                        derived.scriptCIReport);
}

void WindowToolbar::showHeading()
{
    const QString subtitle = m_window.hasCommandsAwaitingCaches() ? QStringLiteral("Updating\u2026") : m_headingSubtitle;
    static_cast<WindowHeadingLabel *>(m_heading)->setHeading(m_headingTitle, subtitle);
    m_heading->setToolTip(m_headingTitle);
    // Read whole where the toolbar's room cuts it short.
    m_heading->setAccessibleDescription(subtitle);
}

void WindowToolbar::setDraftsHandler(std::function<void()> handler)
{
    m_draftsHandler = std::move(handler);
    m_drafts->setEnabled(bool(m_draftsHandler));
}

} // namespace tolvex
