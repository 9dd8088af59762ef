/*
 * Builds the content of the script status popover in one pass from a finished build report: a
 * header with the verdict and figures, the checks, then the changes. The widget stores neither the
 * report nor its labels and has no update method, so new results need a new widget. The helpers in
 * ScriptStatus are stateless and turn figures and lists into the strings shown, while the
 * file-local ones give labels their font and colour. One test, changesWorthShowing, decides
 * whether the last section exists and guards the access to the optional delta.
 */
#include "app/drafts/script_status_popover.h"

#include "app/kit/counted.h"

#include "app/kit/app_theme.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace ScriptStatus {

// Tests the same eight differences the constructor draws rows for, so the section heading never
// stands without a row below it. A new kind of change needs both a term here and a row there.
bool changesWorthShowing(const std::optional<ScriptCI::Delta> &delta)
{
    if (!delta)
        return false;
    return delta->pagesFrom != delta->pagesTo || delta->scenesFrom != delta->scenesTo || delta->bandFrom != delta->bandTo
        || !delta->added.isEmpty() || !delta->removed.isEmpty() || !delta->moved.isEmpty()
        || !delta->numbered.isEmpty() || !delta->unnumbered.isEmpty();
}

QString valueText(const QString &from, const QString &to)
{
    return from + QStringLiteral(" \u2192 ") + to;
}

// QString::number writes a minus but no plus, so the plus is added here: 108 to 110 gives "+2",
// 110 to 108 gives "-2". The empty result for equal values makes valueRow leave out the sign
// label.
QString signedChange(int from, int to)
{
    const int change = to - from;
    if (change == 0)
        return QString();
    return change > 0 ? QStringLiteral("+") + QString::number(change) : QString::number(change);
}

// An empty list gives an empty string, but the constructor asks only for lists that have entries.
QString sceneList(const QStringList &numbers)
{
    QStringList tagged;
    for (const QString &n : numbers)
        tagged << QStringLiteral("#") + n;
    return tagged.join(QStringLiteral(", "));
}

// Exactly 1 takes the singular, so 0 would read "0 scenes".
QString sceneCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" scene") : QStringLiteral(" scenes"));
}

} // namespace ScriptStatus

namespace {

QLabel *text(const QString &s, QWidget *parent, FontStyle style, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(s, parent);
    // Check names, details and scene numbers come from the report. QLabel's automatic detection
    // could take a text containing tags for rich text and swallow part of it.
    l->setTextFormat(Qt::PlainText);
    l->setFont(styledFont(style, weight, l->font()));
    return l;
}

// Changes WindowText alone, the role a QLabel draws its text in unless given another foreground
// role. The colour is fixed at the time of the call.
void tint(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QLabel *caps(const QString &s, QWidget *parent)
{
    auto *l = text(s, parent, FontStyle::caption2, QFont::DemiBold);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    l->setFont(f);
    // Naming a role instead of a colour lets the label look the shade up in its palette when it
    // paints, so it follows a palette change, unlike a label coloured by tint().
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

} // namespace

// Fills the column from top to bottom. Each widget is created as a child of this one, and each
// inner layout gets its owner when it is added to an outer layout. The changes section must stay
// last, because the constructor returns before it when there is nothing to show.
ScriptStatusPopover::ScriptStatusPopover(const ScriptCI::BuildReport &report, int, std::function<void()> viewChanges,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scriptStatusContent"));
    // With margins of 16 on both sides this leaves 288 for the rows, the limit that the wrapped
    // details and scene lists break against.
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Header: the verdict and the three figures.
    const bool passed = report.passed();
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *seal = new QLabel(this);
    seal->setObjectName(QStringLiteral("statusSymbol"));
    showSymbol(seal, passed ? Symbol::ok : Symbol::warning, passed ? ThemeColors::statusGreen() : ThemeColors::statusOrange(),
               passed ? QStringLiteral("Passed") : QStringLiteral("Needs attention"));
    titleRow->addWidget(seal);
    auto *title = new QLabel(QStringLiteral("Script status"), this);
    QFont headline = title->font();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    // A figure with nothing to say (no runtime band for an empty script) leaves no separator behind.
    QStringList figureTexts{counted(report.report.pageCount, QStringLiteral("page"))};
    if (!report.report.runtimeBand.trimmed().isEmpty())
        figureTexts << report.report.runtimeBand;
    figureTexts << counted(report.report.sceneCount, QStringLiteral("scene"));
    // The dot is placed by the join, between entries only: three figures get two dots, and a
    // report with a blank runtime band gets one.
    auto *figures = text(figureTexts.join(QStringLiteral(" \u00B7 ")), this, FontStyle::subheadline);
    figures->setObjectName(QStringLiteral("statusFigures"));
    column->addWidget(figures);
    column->addWidget(sectionDivider(this));

    auto *checks = new QVBoxLayout;
    checks->setSpacing(6);
    checks->addWidget(caps(QStringLiteral("CHECKS"), this));
    for (const ScriptCI::Check &check : report.checks) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *symbol = text(QString(), this, FontStyle::caption);
        symbol->setObjectName(QStringLiteral("checkSymbol"));
        // On an empty script an advisory check has nothing to check yet: an orange warning there
        // would stand beside the toolbar's green mark with nothing to attend to.
        if (check.ok)
            showSymbol(symbol, Symbol::ok, ThemeColors::statusGreen(), QStringLiteral("Passed"));
        else if (check.advisory && report.report.pageCount == 0)
            showSymbol(symbol, Symbol::info, palette().color(QPalette::PlaceholderText), QStringLiteral("Advice"));
        else
            showSymbol(symbol, Symbol::warning, ThemeColors::statusOrange(), QStringLiteral("Needs attention"));
        // Aligned to the top so the symbol stays beside the check's name when the detail below
        // wraps over several lines.
        row->addWidget(symbol, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(text(check.name, this, FontStyle::subheadline));
        // Without a detail no second label is made, so the row keeps the height of the name alone.
        if (!check.detail.isEmpty()) {
            auto *detail = text(check.detail, this, FontStyle::caption);
            detail->setWordWrap(true);
            detail->setForegroundRole(QPalette::PlaceholderText);
            texts->addWidget(detail);
        }
        row->addLayout(texts, 1);
        checks->addLayout(row);
    }
    column->addLayout(checks);

    if (!ScriptStatus::changesWorthShowing(report.delta))
        return;
    // The delta surely holds a value here, since the test above is false for an empty optional.
    const ScriptCI::Delta &d = *report.delta;
    column->addWidget(sectionDivider(this));
    auto *changes = new QVBoxLayout;
    changes->setSpacing(5);
    changes->addWidget(caps(QStringLiteral("WHAT CHANGED \u2014 SINCE YOU OPENED"), this));
    // Adds one row of label, value and optional sign. Green or red follows the direction of the
    // change: pages going from 110 to 108 read "110 → 108" with a red "-2". The object names end
    // in the label, as in "changeValue-Pages", so rewording a label also renames its widgets.
    const auto valueRow = [&](const QString &label, const QString &value, const QString &change, bool positive) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *l = text(label, this, FontStyle::caption, QFont::Medium);
        // The same width in both kinds of row lines the values up in one column.
        l->setFixedWidth(60);
        row->addWidget(l);
        auto *v = text(value, this, FontStyle::caption);
        v->setObjectName(QStringLiteral("changeValue-") + label);
        row->addWidget(v);
        if (!change.isEmpty()) {
            auto *c = text(change, this, FontStyle::caption, QFont::DemiBold);
            c->setObjectName(QStringLiteral("changeSign-") + label);
            tint(c, positive ? ThemeColors::statusGreen() : ThemeColors::statusRed());
            row->addWidget(c);
        }
        row->addStretch();
        changes->addLayout(row);
    };
    const auto listRow = [&](const QString &label, const QStringList &numbers, const QColor &colour) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *l = text(label, this, FontStyle::caption, QFont::Medium);
        l->setFixedWidth(60);
        row->addWidget(l, 0, Qt::AlignTop);
        auto *v = text(ScriptStatus::sceneList(numbers), this, FontStyle::caption);
        v->setObjectName(QStringLiteral("changeValue-") + label);
        v->setWordWrap(true);
        tint(v, colour);
        // The stretch gives the list all the width beside its label, so a long one wraps there.
        row->addWidget(v, 1);
        changes->addLayout(row);
    };
    if (d.pagesFrom != d.pagesTo)
        valueRow(QStringLiteral("Pages"), ScriptStatus::valueText(QString::number(d.pagesFrom), QString::number(d.pagesTo)),
                 ScriptStatus::signedChange(d.pagesFrom, d.pagesTo), d.pagesTo > d.pagesFrom);
    if (d.scenesFrom != d.scenesTo)
        valueRow(QStringLiteral("Scenes"), ScriptStatus::valueText(QString::number(d.scenesFrom), QString::number(d.scenesTo)),
                 ScriptStatus::signedChange(d.scenesFrom, d.scenesTo), d.scenesTo > d.scenesFrom);
    // Bands are compared and shown as text, so there is no signed difference, and the last
    // argument has no effect while the sign is empty.
    if (d.bandFrom != d.bandTo)
        valueRow(QStringLiteral("Runtime"), ScriptStatus::valueText(d.bandFrom, d.bandTo), QString(), true);
    if (!d.added.isEmpty())
        listRow(QStringLiteral("Added"), d.added, ThemeColors::statusGreen());
    if (!d.moved.isEmpty())
        listRow(QStringLiteral("Moved"), d.moved, ThemeColors::statusOrange());
    if (!d.removed.isEmpty())
        listRow(QStringLiteral("Removed"), d.removed, ThemeColors::statusRed());
    // Numbering or clearing numbers touches every scene and adds or removes none: a count says
    // so where a list of every number would read as scenes come and gone.
    if (!d.numbered.isEmpty())
        valueRow(QStringLiteral("Numbered"), ScriptStatus::sceneCount(d.numbered.size()), QString(), true);
    if (!d.unnumbered.isEmpty())
        valueRow(QStringLiteral("Cleared"), QStringLiteral("numbers of ") + ScriptStatus::sceneCount(d.unnumbered.size()),
                 QString(), true);
    // An empty std::function must not be called, so the button exists only when there is a
    // callback. It belongs to this section: an unchanged script offers no button even when a
    // callback was passed.
    if (viewChanges) {
        auto *button = new QPushButton(QStringLiteral("View changes\u2026"), this);
        button->setObjectName(QStringLiteral("viewChanges"));
        button->setFlat(true);
        button->setFont(styledFont(FontStyle::caption, QFont::Normal, button->font()));
        button->setCursor(Qt::PointingHandCursor);
        // The callback is captured by value because the constructor's parameter is gone by the
        // time of a click.
        connect(button, &QPushButton::clicked, this, [viewChanges] { viewChanges(); });
        changes->addSpacing(2);
        changes->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addLayout(changes);
}

} // namespace tolvex
