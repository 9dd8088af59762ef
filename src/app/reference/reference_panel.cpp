/*
 * Builds a side panel with a row of tab buttons over a stack of pages: a quickstart guide, a
 * filterable markup table and two placeholders. The stack starts with empty widgets, and a page is
 * built when its tab is chosen, when the panel is shown or when an accessor needs it. Buttons,
 * stack and built flags share one index, the position in allTabs(). Typing in the filter field
 * rebuilds the whole markup list and then hands its new headers to the object that pins them.
 * Closing and tab navigation go out through callbacks that may be empty.
 */
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/reference/reference_panel.h"

#include "core/fountain_inline_formatter.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// The weight replaces that of the base font rather than adding to it, so a bold base comes out
// Normal unless a weight is passed. The base must be sized in points, since Qt reports a point
// size of -1 for fonts sized in pixels.
QFont scaledFont(const QFont &base, double factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

// Takes a palette rather than a widget so that it can be passed as a tone to setTextColor, which
// needs a plain function to work out the colour from a palette.
QColor secondaryOf(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.6f);
    return color;
}

QColor tertiaryOf(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.35f);
    return color;
}

QColor accentOf(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

// These two read the colour once, for uses that bake it in, such as a drawn pixmap or a style
// sheet; labels go through setTextColor instead.
QColor secondaryColor(const QWidget *widget) { return secondaryOf(widget->palette()); }
QColor accentColor(const QWidget *widget) { return accentOf(widget->palette()); }

/// The label's text in a tone of the panel's colours, kept in step with the theme.
void setTextColor(QLabel *label, QColor (*tone)(const QPalette &))
{
    setThemedColor(label, QPalette::WindowText, tone);
}

QLabel *sectionHeader(const QString &title, QWidget *parent)
{
    auto *header = new QLabel(title.toUpper(), parent);
    header->setFont(scaledFont(parent->font(), 0.85, QFont::DemiBold));
    header->setContentsMargins(12, 6, 12, 6);
    header->setWordWrap(true);
    header->setBackgroundRole(QPalette::AlternateBase);
    // A background role paints nothing on its own. The fill also makes the pinned copy of a header
    // opaque, so rows scrolling under it do not show through.
    header->setAutoFillBackground(true);
    setTextColor(header, secondaryOf);
    return header;
}

/// A small magnifying glass in `color`, drawn rather than taken from an icon theme that may lack it.
QPixmap magnifyingGlass(int size, const QColor &color)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the size but at least 1.5: size 18 gives 2.0, while size 9 would
    // give 1.0 and is raised to 1.5.
    painter.setPen(QPen(color, qMax(1.5, size / 9.0)));
    const double lens = size * 0.6;
    painter.drawEllipse(QRectF(size * 0.1, size * 0.1, lens, lens));
    // The lens spans 0.1 to 0.7 of the size, so its centre is at 0.4 and its edge on the diagonal
    // at about 0.61. Starting the handle at 0.62 makes it touch the rim without entering the
    // glass.
    painter.drawLine(QPointF(size * 0.62, size * 0.62), QPointF(size * 0.9, size * 0.9));
    return pixmap;
}

QString escaped(const QString &text)
{
    // Escaping comes first; the other way round, the inserted line breaks would themselves be
    // escaped and show as text.
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

} // namespace

/// Keeps the header of the section at the top of a scroll area pinned there while the section
/// scrolls under it; the next header pushes it out as it arrives.
class PinnedSectionHeaders : public QObject
{
public:
    // The scroll area owns this object, so both end together. The overlay is a child of the
    // viewport, not of the scrolled content, and therefore stays put while the content moves.
    explicit PinnedSectionHeaders(QScrollArea *scroll)
        : QObject(scroll)
        , m_scroll(scroll)
        , m_overlay(new QLabel(scroll->viewport()))
    {
        // Hidden explicitly, because otherwise showing the viewport would also show this still
        // empty label.
        m_overlay->hide();
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
        scroll->viewport()->installEventFilter(this);
    }

    // Expects the headers from top to bottom and does not own them. Whoever deletes headers must
    // pass the new list before the position is worked out again; an empty list hides the overlay.
    void setHeaders(QList<QLabel *> headers)
    {
        m_headers = std::move(headers);
        if (!m_headers.isEmpty()) {
            // The first header stands for all of them, as they share one look from
            // sectionHeader(). Copying its font, margins and fill lets the overlay cover a real
            // header without a visible change.
            const QLabel *model = m_headers.first();
            m_overlay->setFont(model->font());
            m_overlay->setContentsMargins(model->contentsMargins());
            m_overlay->setPalette(model->palette());
            m_overlay->setBackgroundRole(model->backgroundRole());
            m_overlay->setAutoFillBackground(true);
        }
        place();
    }

    /// The text pinned at the top, or empty while no section has scrolled under the top edge.
    [[nodiscard]] QString pinnedText() const { return m_overlay->isHidden() ? QString() : m_overlay->text(); }

    // Works out from the scroll position which header is pinned and where. It keeps no state
    // between calls, so it can run after any scroll, resize or change of headers.
    void place()
    {
        const int top = m_scroll->verticalScrollBar()->value();
        qsizetype current = -1;
        // The last header above the top edge wins, which relies on top-to-bottom order. The test
        // is strict: a header exactly at the edge is already in place, so at scroll position 0
        // nothing is pinned.
        for (qsizetype i = 0; i < m_headers.size(); ++i)
            if (m_headers[i]->y() < top)
                current = i;
        if (current < 0) {
            m_overlay->hide();
            return;
        }
        const QLabel *header = m_headers[current];
        int y = 0;
        // The next header pushes the overlay up once less than a header's height is left. With the
        // next header at 500, the scroll at 480 and a height of 30, y is 500 - 480 - 30 = -10, so
        // the top 10 pixels slide out of view. With more room the result is positive and qMin
        // holds it at 0.
        if (current + 1 < m_headers.size())
            y = qMin(0, m_headers[current + 1]->y() - top - header->height());
        m_overlay->setText(header->text());
        m_overlay->setGeometry(0, y, m_scroll->viewport()->width(), header->height());
        m_overlay->show();
        // The scrolled content is a sibling inside the same viewport, so the overlay has to be
        // lifted above it.
        m_overlay->raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new width calls for a new overlay width, and it can rewrap the rows and so move the
        // headers.
        if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            place();
        // Only observes the event; returning true would keep the resize from the viewport itself.
        return false;
    }

private:
    QScrollArea *m_scroll;
    QLabel *m_overlay;
    QList<QLabel *> m_headers;
};

namespace {

/// A row's or a page's mark: `symbol` in the palette's `role`, read each time it is painted so it
/// follows the theme. Its "symbol" property names it.
class SymbolMark : public QWidget
{
public:
    SymbolMark(Symbol symbol, QPalette::ColorRole role, int size, QWidget *parent)
        : QWidget(parent)
        , m_icon(symbolIcon(symbol, role))
    {
        setFixedSize(size + 4, size);
        setProperty("symbol", symbolName(symbol));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_icon.paint(&painter, rect(), Qt::AlignCenter);
    }

private:
    QIcon m_icon;
};

/// A quickstart row; rows with an action respond to a click anywhere inside their padding.
class QuickstartRow : public QWidget
{
public:
    // An empty action makes a purely informative row, with no hand cursor and no response to
    // clicks.
    QuickstartRow(const QuickstartItem &item, std::function<void()> action, QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 7, 12, 7);
        row->setSpacing(10);
        row->setAlignment(Qt::AlignTop);
        row->addWidget(new SymbolMark(item.icon, QPalette::Highlight, fontMetrics().height(), this), 0, Qt::AlignTop);

        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *firstLine = new QHBoxLayout;
        firstLine->setSpacing(6);
        auto *name = new QLabel(item.name, this);
        name->setFont(scaledFont(font(), 0.95, QFont::Medium));
        name->setWordWrap(true);
        firstLine->addWidget(name, 1);
        QLabel *secondLine = nullptr;
        if (!item.access.isEmpty()) {
            auto *access = new QLabel(item.access, this);
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(font().pointSizeF() * 0.75);
            access->setFont(mono);
            setTextColor(access, secondaryOf);
            // A shortcut fits beside the name; a menu path goes on a line of its own and wraps there.
            if (item.access.contains(QChar(0x2192)) || item.access.contains(QChar(0x203A))) {
                access->setWordWrap(true);
                // Held back until the name's line is in the layout, so that the path lands under
                // it and above the detail.
                secondLine = access;
            } else {
                firstLine->addWidget(access);
            }
        }
        text->addLayout(firstLine);
        if (secondLine)
            text->addWidget(secondLine);
        if (!item.detail.isEmpty()) {
            auto *detail = new QLabel(item.detail, this);
            detail->setFont(scaledFont(font(), 0.85));
            detail->setWordWrap(true);
            setTextColor(detail, secondaryOf);
            text->addWidget(detail);
        }
        row->addLayout(text, 1);
        // The hand cursor appears under the same condition that makes the row respond to a click.
        if (m_action)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt delivers the release to the widget where the button went down even if the pointer has
        // left it, so the rectangle test lets the user cancel a click by dragging off the row.
        if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_action();
    }

private:
    std::function<void()> m_action;
};

} // namespace

// Turns each styled run into HTML that opens and closes its own tags, so no tag stays open from
// one run to the next.
QString emphasisHtml(const QString &fountain)
{
    QString html;
    for (const InlineRun &run : FountainInlineFormatter::runs(fountain)) {
        QString open;
        QString close;
        auto wrap = [&](bool on, const QString &tag, const QString &closing) {
            if (!on)
                return;
            open += tag;
            // Closing tags are prepended while opening tags are appended, which keeps them nested:
            // a bold italic run becomes b, i, text, end of i, end of b.
            close.prepend(closing);
        };
        wrap(run.styles.bold, QStringLiteral("<b>"), QStringLiteral("</b>"));
        wrap(run.styles.italic, QStringLiteral("<i>"), QStringLiteral("</i>"));
        wrap(run.styles.underline, QStringLiteral("<u>"), QStringLiteral("</u>"));
        wrap(run.styles.strikethrough, QStringLiteral("<s>"), QStringLiteral("</s>"));
        wrap(run.styles.highlight, QStringLiteral("<span style=\"background-color: rgba(255, 204, 0, 40%)\">"),
             QStringLiteral("</span>"));
        // Only the run's text is escaped; the tags around it are fixed strings and must reach the
        // label as HTML.
        html += open + escaped(run.text) + close;
    }
    return html;
}

// Lays out a fixed token column on the left and, on the right, an optional line for example and
// badge above an optional detail.
MarkupRowView::MarkupRowView(const MarkupRow &row, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);

    m_token = new QLabel(row.token, this);
    // Left to itself, QLabel guesses whether a text is rich text; markup has to appear exactly as
    // typed.
    m_token->setTextFormat(Qt::PlainText);
    m_token->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_token->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One width for all rows lines up the right-hand column down the list; longer tokens wrap
    // inside it.
    m_token->setFixedWidth(tokenColumnWidth);
    m_token->setWordWrap(true);
    m_token->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(m_token, accentOf);
    layout->addWidget(m_token, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(3);
    // The line exists if either part does, so a row can carry the badge without an example, and a
    // row with neither leaves no gap above its detail.
    if (row.example || row.isNew) {
        auto *exampleLine = new QHBoxLayout;
        exampleLine->setSpacing(6);
        if (row.example) {
            // A label of its own, so its tone follows a theme chosen after the row was built.
            m_arrow = new QLabel(QStringLiteral("\u2192"), this);
            setTextColor(m_arrow, secondaryOf);
            exampleLine->addWidget(m_arrow);
            m_example = new QLabel(emphasisHtml(*row.example), this);
            m_example->setTextFormat(Qt::RichText);
            exampleLine->addWidget(m_example);
        }
        if (row.isNew) {
            m_badge = new QLabel(QStringLiteral("NEW"), this);
            QFont badgeFont = font();
            badgeFont.setPixelSize(10);
            badgeFont.setBold(true);
            m_badge->setFont(badgeFont);
            QColor fill = accentColor(this);
            fill.setAlphaF(0.18f);
            // The fill needs HexArgb because name() without a format drops the alpha, which would
            // put accent text on a solid accent background.
            m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 7px;"
                                                  " padding: 2px 5px; }")
                                       .arg(accentColor(this).name(), fill.name(QColor::HexArgb)));
            exampleLine->addWidget(m_badge);
        }
        // Takes up the spare width so that example and badge stay together at the left.
        exampleLine->addStretch(1);
        text->addLayout(exampleLine);
    }
    if (!row.detail.isEmpty()) {
        m_detail = new QLabel(row.detail, this);
        m_detail->setWordWrap(true);
        m_detail->setFont(scaledFont(font(), 0.95));
        setTextColor(m_detail, secondaryOf);
        text->addWidget(m_detail);
    }
    layout->addLayout(text, 1);
}

// These strings are the button labels, the keys tabFromRaw() compares with, the base of the page
// object names and part of the placeholder headlines. Changing one changes all of these.
QString ReferencePanel::rawValue(Tab tab)
{
    switch (tab) {
    case Tab::quickstart:
        return QStringLiteral("Quickstart");
    case Tab::markup:
        return QStringLiteral("Markup");
    case Tab::palette:
        return QStringLiteral("Palette");
    case Tab::shortcuts:
        return QStringLiteral("Shortcuts");
    }
    return {};
}

// The match is exact and case-sensitive: "Markup" gives the markup tab, "markup" gives nothing.
// Callers have to handle the empty result.
std::optional<ReferencePanel::Tab> ReferencePanel::tabFromRaw(const QString &raw)
{
    for (Tab tab : allTabs())
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

// This order is the index into the buttons, the stacked pages and the built flags, so they stay in
// step as long as each is filled from this list.
const QList<ReferencePanel::Tab> &ReferencePanel::allTabs()
{
    static const QList<Tab> tabs{Tab::quickstart, Tab::markup, Tab::palette, Tab::shortcuts};
    return tabs;
}

ReferencePanel::ReferencePanel(AppTheme theme, std::function<void()> onClose, std::function<void(AppTab)> onNavigate,
                               QWidget *parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_onNavigate(std::move(onNavigate))
{
    // The preferred width of 300 from sizeHint() lies within these limits.
    setMinimumWidth(240);
    setMaximumWidth(420);
    // The window's own background, whichever theme it wears now or later.
    setAutoFillBackground(true);
    Q_UNUSED(theme);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(12, 10, 12, 10);
    topLayout->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("Reference"), top);
    title->setFont(scaledFont(font(), 1.0, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    m_hideButton = new QToolButton(top);
    m_hideButton->setAutoRaise(true);
    m_hideButton->setIcon(symbolIcon(Symbol::sidebarRight));
    m_hideButton->setToolTip(tr("Hide the Reference panel (%1)").arg(referenceShortcutText()));
    m_hideButton->setAccessibleName(tr("Hide Reference panel"));
    connect(m_hideButton, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    header->addWidget(m_hideButton);
    topLayout->addLayout(header);

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the others, and
    // setTab() relies on that.
    auto *group = new QButtonGroup(this);
    for (Tab tab : allTabs()) {
        auto *button = new QPushButton(rawValue(tab), top);
        button->setCheckable(true);
        group->addButton(button);
        segments->addWidget(button);
        m_segments.append(button);
        connect(button, &QPushButton::clicked, this, [this, tab] { setTab(tab); });
    }
    topLayout->addLayout(segments);
    outer->addWidget(top);
    outer->addWidget(sectionDivider(this));

    // Each page is built the first time it shows: the panel opens on one of them, and the
    // first time on the quickstart rather than on the page it was made with.
    m_pages = new QStackedWidget(this);
    // One empty widget per tab gives each page its final index before it is built; ensurePage()
    // later swaps the real page in at that index.
    for (qsizetype i = 0; i < allTabs().size(); ++i)
        m_pages->addWidget(new QWidget);
    outer->addWidget(m_pages, 1);

    // Selected by hand rather than through setTab(), which would build the page at once.
    // setChecked() does not emit clicked, so the connection above stays quiet too.
    m_tab = Tab::markup;
    m_segments.at(int(allTabs().indexOf(m_tab)))->setChecked(true);
    m_pages->setCurrentIndex(int(allTabs().indexOf(m_tab)));
}

// Replaces a tab's empty widget with its real page, at most once per tab. It does not change which
// tab is showing, so accessors can call it for a page in the background.
void ReferencePanel::ensurePage(Tab tab)
{
    const int index = int(allTabs().indexOf(tab));
    if (m_builtPages[index])
        return;
    // Set before building, so a call for the same tab from within a build function would return
    // instead of building a second page.
    m_builtPages[index] = true;
    QWidget *page = nullptr;
    switch (tab) {
    case Tab::quickstart: page = buildQuickstart(); break;
    case Tab::markup: page = buildMarkup(); break;
    case Tab::palette:
    case Tab::shortcuts: page = buildPlaceholder(tab); break;
    }
    // Gives names such as "markupPage", by which a page can be found among the panel's children.
    page->setObjectName(rawValue(tab).toLower() + QStringLiteral("Page"));
    // Has to be read before the swap. Inserting at or before the current index moves that index up
    // by one, and removing the current widget makes the stack choose a neighbour.
    const bool current = m_pages->currentIndex() == index;
    QWidget *stand = m_pages->widget(index);
    m_pages->insertWidget(index, page);
    m_pages->removeWidget(stand);
    // removeWidget() only takes the widget out of the stack and does not delete it.
    delete stand;
    // Puts the view back: if the empty Markup widget at index 1 was showing, its removal would
    // leave the stack on Palette.
    if (current)
        m_pages->setCurrentIndex(index);
}

QSize ReferencePanel::sizeHint() const
{
    return {300, QWidget::sizeHint().height()};
}

// Reached from the buttons, from the first showing of the panel and from callers. The button is
// checked here as well, because a call from code has not clicked it.
void ReferencePanel::setTab(Tab tab)
{
    m_segments.at(int(allTabs().indexOf(tab)))->setChecked(true);
    ensurePage(tab);
    // Both the remembered tab and the stack must already agree before the switch is skipped; the
    // page has been built by then in either case.
    if (tab == m_tab && m_pages->currentIndex() == int(allTabs().indexOf(tab)))
        return;
    m_tab = tab;
    m_pages->setCurrentIndex(int(allTabs().indexOf(tab)));
}

QString ReferencePanel::filter() const
{
    // The field is created in buildMarkup(), so the page must exist before it is read. The cast
    // allows that late building from a const accessor.
    const_cast<ReferencePanel *>(this)->ensurePage(Tab::markup);
    return m_filterField->text();
}

void ReferencePanel::setFilter(const QString &filter)
{
    ensurePage(Tab::markup);
    // A changed text emits textChanged, which rebuilds the list before this call returns; setting
    // the same text again rebuilds nothing.
    m_filterField->setText(filter);
}

QStringList ReferencePanel::shownMarkupSections() const
{
    const_cast<ReferencePanel *>(this)->ensurePage(Tab::markup);
    return m_shownSections;
}

QString ReferencePanel::noMatchText() const
{
    const_cast<ReferencePanel *>(this)->ensurePage(Tab::markup);
    // The label exists only while the filter matches nothing, so an empty string means that the
    // list has rows.
    return m_noMatch ? m_noMatch->text() : QString();
}

QAbstractButton *ReferencePanel::segment(Tab tab) const
{
    return m_segments.at(int(allTabs().indexOf(tab)));
}

const QList<QWidget *> &ReferencePanel::tabRows() const
{
    const_cast<ReferencePanel *>(this)->ensurePage(Tab::quickstart);
    return m_tabRows;
}

// Builds the selected page first, so that callers get real content even before the panel has been
// shown.
QWidget *ReferencePanel::currentContent() const
{
    const_cast<ReferencePanel *>(this)->ensurePage(m_tab);
    return m_pages->currentWidget();
}

void ReferencePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QSettings settings;
    // The flag is kept in the settings, so the quickstart opens by itself once and not at each
    // start. Later showings build the selected page, which costs nothing if it already exists.
    if (settings.value(QLatin1String(hasSeenQuickstartKey), false).toBool()) {
        ensurePage(m_tab);
        return;
    }
    // On that first showing this overrides a tab chosen earlier through setTab().
    setTab(Tab::quickstart);
    settings.setValue(QLatin1String(hasSeenQuickstartKey), true);
}

QWidget *ReferencePanel::buildQuickstart()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A bar that is always there keeps the viewport width independent of the content height, so
    // wrapped rows do not reflow as it comes and goes.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The rows wrap to the panel's width; nothing hides past its right edge.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Hosted while still empty: hosting a full list measures every wrapped row at a width it
    // will not have, which costs as much again as building the rows.
    scroll->setWidget(content);
    const QStringList titles = quickstartSectionTitles();
    QList<QLabel *> headers;

    headers << sectionHeader(titles.at(0), content);
    stack->addWidget(headers.back());
    for (const QuickstartTabRow &row : quickstartTabRows()) {
        // A copy for the lambda, which lives as long as the row and so outlasts the loop variable.
        const AppTab tab = row.tab;
        auto *view = new QuickstartRow(row.item, [this, tab] {
            if (m_onNavigate)
                m_onNavigate(tab);
        }, content);
        stack->addWidget(view);
        // Appended without clearing first, which is correct because ensurePage() runs this
        // function only once.
        m_tabRows.append(view);
    }
    headers << sectionHeader(titles.at(1), content);
    stack->addWidget(headers.back());
    // These entries only tell where a command is found, so they get an empty action and do not
    // react to clicks.
    for (const QuickstartItem &item : quickstartReportItems())
        stack->addWidget(new QuickstartRow(item, {}, content));
    headers << sectionHeader(titles.at(2), content);
    stack->addWidget(headers.back());
    for (const QuickstartItem &item : quickstartMoreItems())
        stack->addWidget(new QuickstartRow(item, {}, content));
    // Takes up spare height, so the rows keep their natural size at the top of a tall panel.
    stack->addStretch(1);
    m_quickstartPins = new PinnedSectionHeaders(scroll);
    m_quickstartPins->setHeaders(headers);
    return scroll;
}

QWidget *ReferencePanel::buildMarkup()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(12, 8, 12, 8);
    filterRow->setSpacing(6);
    auto *glass = new QLabel(page);
    glass->setPixmap(magnifyingGlass(QFontMetrics(scaledFont(font(), 0.85)).height(), secondaryColor(this)));
    filterRow->addWidget(glass);
    m_filterField = new QLineEdit(page);
    m_filterField->setFrame(false);
    m_filterField->setPlaceholderText(tr("Filter markup\u2026"));
    filterRow->addWidget(m_filterField, 1);
    layout->addLayout(filterRow);
    layout->addWidget(sectionDivider(page));

    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_markupList = new QWidget;
    m_markupLayout = new QVBoxLayout(m_markupList);
    m_markupLayout->setContentsMargins(0, 0, 0, 0);
    m_markupLayout->setSpacing(0);
    scroll->setWidget(m_markupList);
    // Must exist before the first rebuildMarkupList() below, which passes its headers to it.
    m_markupPins = new PinnedSectionHeaders(scroll);
    layout->addWidget(scroll, 1);
    layout->addWidget(sectionDivider(page));

    auto *footer = new QLabel(tr("Fountain reference \u00b7 read-only"), page);
    footer->setFont(scaledFont(font(), 0.75));
    footer->setContentsMargins(12, 6, 12, 6);
    setTextColor(footer, tertiaryOf);
    layout->addWidget(footer);

    connect(m_filterField, &QLineEdit::textChanged, this, [this] { rebuildMarkupList(); });
    // The empty field has emitted no textChanged yet, so the first, unfiltered list is filled in
    // directly.
    rebuildMarkupList();
    return page;
}

// Clears the list and fills it again for the current filter. The headers, the shown sections and
// the no-match label are all renewed here, so that they describe the same rows.
void ReferencePanel::rebuildMarkupList()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted. The stretch at
    // the end has no widget, and deleting a null pointer does nothing.
    while (QLayoutItem *item = m_markupLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop above has just deleted this label if there was one, and noMatchText() would
    // otherwise read through the old pointer.
    m_noMatch = nullptr;
    m_shownSections.clear();
    const std::vector<MarkupGroup> groups = filteredMarkupGroups(m_filterField->text());
    if (groups.empty()) {
        m_noMatch = new QLabel(noMarkupMatchText(m_filterField->text()), m_markupList);
        // The text contains what the user typed; a filter such as <b> has to show as it is and not
        // be taken for rich text.
        m_noMatch->setTextFormat(Qt::PlainText);
        m_noMatch->setWordWrap(true);
        m_noMatch->setContentsMargins(16, 16, 16, 16);
        setTextColor(m_noMatch, secondaryOf);
        m_markupLayout->addWidget(m_noMatch);
    }
    QList<QLabel *> headers;
    for (const MarkupGroup &group : groups) {
        headers << sectionHeader(group.title, m_markupList);
        m_markupLayout->addWidget(headers.back());
        QStringList tokens;
        for (const MarkupRow &row : group.rows) {
            m_markupLayout->addWidget(new MarkupRowView(row, m_markupList));
            tokens << row.token;
        }
        // Gives one line per section, such as "Script: ~" when the filter is "lyric".
        m_shownSections << group.title + QStringLiteral(": ") + tokens.join(QStringLiteral(" | "));
    }
    // The clearing loop removed the previous stretch along with the rows, so it is added anew each
    // time.
    m_markupLayout->addStretch(1);
    // Replaces the pointers to the headers deleted above. When nothing matched the list is empty,
    // and the overlay goes away.
    m_markupPins->setHeaders(headers);
}

QString ReferencePanel::pinnedSectionHeader() const
{
    // The pointer test covers a tab that is selected but whose page has not been built yet. The
    // placeholder tabs have no sections and fall through to the empty string.
    if (m_tab == Tab::quickstart && m_quickstartPins)
        return m_quickstartPins->pinnedText();
    if (m_tab == Tab::markup && m_markupPins)
        return m_markupPins->pinnedText();
    return {};
}

QWidget *ReferencePanel::buildPlaceholder(Tab tab)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    // This stretch and the one at the end share the spare height, which centres the content
    // vertically.
    layout->addStretch(1);
    layout->addWidget(new SymbolMark(Symbol::tools, QPalette::PlaceholderText, 2 * fontMetrics().height(), page), 0,
                      Qt::AlignHCenter);
    auto *headline = new QLabel(rawValue(tab) + QStringLiteral(" \u2014 coming soon"), page);
    headline->setAlignment(Qt::AlignHCenter);
    setTextColor(headline, secondaryOf);
    layout->addWidget(headline);
    // Any tab other than Palette gets the shortcuts line; ensurePage() calls this for those two
    // tabs only.
    auto *line = new QLabel(tab == Tab::palette ? tr("A click-to-insert element palette.")
                                                : tr("A keyboard-shortcut reference."),
                            page);
    line->setFont(scaledFont(font(), 0.85));
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    setTextColor(line, tertiaryOf);
    layout->addWidget(line);
    layout->addStretch(1);
    return page;
}

} // namespace tolvex
