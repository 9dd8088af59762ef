/*
 * Builds the coloured strips that report on a linked script and places them in a document window.
 * WindowBanners holds the state (the relink handler, the last re-sync outcome) and pushes it into
 * the strips, which keep only what they show and what a click runs. Every change signal from the
 * document runs updateLink, which works out again whether the script is linked and where from,
 * then fills the banner and the notice. Dismissing the notice goes the other way: its signal has
 * WindowBanners clear the stored outcome. The window needs its central widget and write view
 * before WindowBanners is constructed.
 */
#include "app/window/banner_strips.h"

#include "app/document/document.h"
#include "app/kit/app_theme.h"
#include "app/window/document_window.h"
#include "app/window/replace_from_source_strip.h"
#include "app/write/write_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace Banners {

// Counts of zero add no sentence. With 2 quarantined and 1 dropped schedule reference from
// Highland, the result is "Updated from Highland. 2 need review. 1 scheduled scene removed."
QString resyncMessage(const HighlandReSync::Summary &summary, const QString &sourceLabel)
{
    QStringList sentences{QStringLiteral("Updated from %1.").arg(sourceLabel)};
    if (const qsizetype n = summary.overridesReattached; n > 0)
        sentences << QStringLiteral("%1 breakdown %2 reattached.").arg(n).arg(n == 1 ? "override" : "overrides");
    if (const qsizetype n = summary.quarantined.size(); n > 0)
        sentences << QStringLiteral("%1 need review.").arg(n);
    if (const qsizetype n = summary.droppedScheduleRefs.size(); n > 0)
        sentences << QStringLiteral("%1 scheduled %2 removed.").arg(n).arg(n == 1 ? "scene" : "scenes");
    if (const qsizetype n = summary.orphanedShotScenes.size(); n > 0)
        sentences << QStringLiteral("%1 %2 \u2014 review.")
                         .arg(n)
                         .arg(n == 1 ? QStringLiteral("scene's shots no longer match")
                                     : QStringLiteral("scenes' shots no longer match"));
    // Only the opening sentence is there, so no count was above zero.
    if (sentences.size() == 1)
        sentences << QStringLiteral("Script refreshed.");
    return sentences.join(QLatin1Char(' '));
}

QString sourceLabel(bool finalDraft)
{
    return finalDraft ? QStringLiteral("Final Draft") : QStringLiteral("Highland");
}

QString editInLabel(bool finalDraft)
{
    return finalDraft ? QStringLiteral("Final Draft") : QStringLiteral("Highland Pro");
}

} // namespace Banners

namespace {

QFont calloutFont(const QFont &base)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1 and comes back unchanged; one of 10 points
    // becomes 9.5.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.95);
    return font;
}

} // namespace

BannerStrip::BannerStrip(QWidget *parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 8, 14, 8);
    m_row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("bannerIcon"));
    m_icon->setFont(calloutFont(m_icon->font()));
    m_row->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("bannerText"));
    // Plain text, so that a label containing angle brackets is shown as written and not read as
    // markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(calloutFont(m_text->font()));
    // The text alone stretches, which pushes widgets added later through row() to the trailing
    // end.
    m_row->addWidget(m_text, 1);
    // The strip may not grow taller than its size hint, so spare height goes to its neighbours in
    // the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

QString BannerStrip::text() const
{
    return m_text->text();
}

QString BannerStrip::icon() const
{
    // The strip keeps no symbol of its own: the name is read back from the label, and is empty
    // while the label has none.
    return m_icon->property("symbol").toString();
}

void BannerStrip::setContent(Symbol icon, const QColor &iconColor, const QString &text, const QColor &tint)
{
    m_icon->clear();
    showSymbol(m_icon, icon, iconColor, symbolName(icon));
    m_text->setText(text);
    m_tint = tint;
    // The tint is painted by paintEvent, not by a label, so the strip itself must be told to
    // repaint.
    update();
}

void BannerStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_tint;
    fill.setAlphaF(0.12f);
    painter.fillRect(rect(), fill);
    // The divider over the bottom edge.
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15f);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

LinkedReadOnlyBanner::LinkedReadOnlyBanner(QWidget *parent)
    : BannerStrip(parent)
{
    setObjectName(QStringLiteral("linkedReadOnlyBanner"));
    m_relink = new QPushButton(QStringLiteral("Relink\u2026"), this);
    m_relink->setObjectName(QStringLiteral("relink"));
    m_relink->setFlat(true);
    m_relink->setCursor(Qt::PointingHandCursor);
    m_relink->setFont(calloutFont(m_relink->font()));
    row()->addWidget(m_relink);
    // Connected once, with the handler looked up at the click, so setLink can replace it
    // repeatedly without adding connections.
    connect(m_relink, &QPushButton::clicked, this, [this] {
        if (m_onRelink)
            m_onRelink();
    });
}

void LinkedReadOnlyBanner::setLink(const QString &sourceLabel, const QString &editInLabel,
                                   std::function<void()> onRelink)
{
    setContent(Symbol::link, QColor(),
               QStringLiteral("Linked to %1 source. Edit in %2.").arg(sourceLabel, editInLabel),
               palette().color(QPalette::Highlight));
    m_onRelink = std::move(onRelink);
    // Tests the member, since the parameter has just been moved from.
    m_relink->setVisible(bool(m_onRelink));
    m_relink->setToolTip(
        QStringLiteral("Point this document at its %1 file and pull the latest script.").arg(sourceLabel));
}

HighlandResyncNotice::HighlandResyncNotice(QWidget *parent)
    : BannerStrip(parent)
{
    setObjectName(QStringLiteral("resyncNotice"));
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("dismiss"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(symbolIcon(Symbol::xmarkCircle, QPalette::PlaceholderText));
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    row()->addWidget(m_dismiss);
    connect(m_dismiss, &QToolButton::clicked, this, &HighlandResyncNotice::dismissed);
    hide();
}

// A missing source outranks any summary, which is then ignored; no summary hides the notice;
// otherwise issues choose between orange and green.
void HighlandResyncNotice::setOutcome(const std::optional<HighlandReSync::Summary> &summary, bool sourceMissing,
                                      const QString &sourceLabel)
{
    const QColor orange = ThemeColors::statusOrange();
    if (sourceMissing) {
        setContent(Symbol::warning, orange,
                   QStringLiteral("Couldn't find the linked %1 file \u2014 showing the last imported version. "
                                  "Use Relink\u2026 to locate it.")
                       .arg(sourceLabel),
                   orange);
        show();
        return;
    }
    if (!summary) {
        hide();
        return;
    }
    const bool issues = summary->hasIssues();
    const QColor colour = issues ? orange : ThemeColors::statusGreen();
    setContent(issues ? Symbol::error : Symbol::ok, colour,
               Banners::resyncMessage(*summary, sourceLabel), colour);
    show();
}

// Parented to the window itself and given the name that of() searches for among the window's
// direct children; both must stay in step with it.
WindowBanners::WindowBanners(DocumentWindow &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("windowBanners"));
    // Above the Write tab's editor: the banner, the question, then the notice.
    auto *strips = new QWidget(window.writeView());
    auto *stack = new QVBoxLayout(strips);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_linked = new LinkedReadOnlyBanner(strips);
    m_question = new ReplaceFromSourceStrip(strips);
    m_notice = new HighlandResyncNotice(strips);
    stack->addWidget(m_linked);
    stack->addWidget(m_question);
    stack->addWidget(m_notice);
    if (auto *column = qobject_cast<QBoxLayout *>(window.writeView()->layout()))
        column->insertWidget(0, strips);
    // Hiding the notice alone would not last: updateLink would show the stored outcome again at
    // the document's next change.
    connect(m_notice, &HighlandResyncNotice::dismissed, this, [this] { setResyncOutcome(std::nullopt, false); });

    // Along the bottom of the window: the tab content and panels above, the slot under them.
    QWidget *content = window.takeCentralWidget();
    auto *frame = new QWidget(&window);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content, 1);
    m_bottomSlot = new QWidget(frame);
    m_bottomSlot->setObjectName(QStringLiteral("bottomBannerSlot"));
    auto *slotLayout = new QVBoxLayout(m_bottomSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomSlot->hide();
    column->addWidget(m_bottomSlot);
    window.setCentralWidget(frame);

    if (Document *document = window.document())
        connect(document, &Document::changed, this, &WindowBanners::updateLink);
    // The signal reports later changes only, so the present state is applied here.
    updateLink();
}

WindowBanners *WindowBanners::of(const DocumentWindow &window)
{
    return window.findChild<WindowBanners *>(QStringLiteral("windowBanners"), Qt::FindDirectChildrenOnly);
}

void WindowBanners::updateLink()
{
    Document *document = m_window.document();
    const bool linked = document && document->isLinkedReadOnly();
    m_linked->setVisible(linked);
    if (!linked)
        return;
    // Recomputed on every use: the link goes when its imported entry goes.
    const bool finalDraft = document->value().importedResources.count(QStringLiteral("fdx")) > 0;
    m_linked->setLink(Banners::sourceLabel(finalDraft), Banners::editInLabel(finalDraft), m_relink);
    m_notice->setOutcome(m_summary, m_sourceMissing, Banners::sourceLabel(finalDraft));
}

// The handler is kept even while the document is not linked; updateLink hands the banner a copy
// once it is.
void WindowBanners::setRelinkHandler(std::function<void()> handler)
{
    m_relink = std::move(handler);
    updateLink();
}

void WindowBanners::setResyncOutcome(const std::optional<HighlandReSync::Summary> &summary, bool sourceMissing)
{
    // Stored so that updateLink can apply the outcome again, with the source label worked out
    // afresh.
    m_summary = summary;
    m_sourceMissing = sourceMissing;
    Document *document = m_window.document();
    const bool finalDraft = document && document->value().importedResources.count(QStringLiteral("fdx")) > 0;
    m_notice->setOutcome(m_summary, m_sourceMissing, Banners::sourceLabel(finalDraft));
}

void WindowBanners::setBottomBanner(QWidget *banner)
{
    // Without this return, passing the current banner again would delete it and then add it to the
    // layout.
    if (banner == m_bottom)
        return;
    // The previous banner is destroyed at once, so callers must not use it afterwards; on the
    // first call this deletes null, which does nothing.
    delete m_bottom;
    m_bottom = banner;
    if (banner) {
        // A banner that hides itself while it has nothing to say stays hidden; any other shows,
        // also when it replaces one in a slot already on screen.
        const bool hiddenByItself = banner->testAttribute(Qt::WA_WState_ExplicitShowHide) && banner->isHidden();
        // Changing a widget's parent makes it invisible, so its own choice is read before this
        // line and applied after it.
        m_bottomSlot->layout()->addWidget(banner);
        banner->setVisible(!hiddenByItself);
    }
    m_bottomSlot->setVisible(banner != nullptr);
}

} // namespace tolvex
