/*
 * Builds the whole page of notes once, in the constructor, from a DeepCoverage that is read but
 * not kept. A fixed header comes first, then the sections from top to bottom in the order of the
 * calls. Plain texts, lists of points and the grouped closing items all pass through one helper,
 * which adds the box to the page and records its heading in the same step. The recorded headings
 * therefore match the sections shown, and a section without content appears in neither.
 */
#include "app/reader/deep_coverage_result_view.h"

#include "app/reader/reader_widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tolvex {

using namespace reader_ui;

namespace {

QWidget *pointRow(const QString &heading, const QString &body, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *title = label(heading, TextStyle::body, row);
    // font() gives a copy, so the heavier weight takes effect only once it is set back on the
    // label.
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);
    QLabel *text = label(body, TextStyle::body, row);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return row;
}

} // namespace

DeepCoverageResultView::DeepCoverageResultView(const DeepCoverage &coverage, const QString &modelName, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    QLabel *title = label(QStringLiteral("Development notes"), TextStyle::headline, this);
    header->addWidget(title);
    header->addStretch(1);
    QLabel *model = label(modelName + QStringLiteral(" · read the full script"), TextStyle::caption, this, true);
    model->setObjectName(QStringLiteral("modelLine"));
    model->setWordWrap(false);
    header->addWidget(model);
    column->addLayout(header);

    // Calling this already shows the heading and records it, so callers must first know that there
    // is content. The returned layout belongs to the new box, and widgets added to it become the
    // box's children, whatever parent they were created with.
    const auto section = [&](const QString &heading) {
        m_headings << heading;
        auto *box = new QWidget(this);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        layout->addWidget(label(heading, TextStyle::headline, box));
        column->addWidget(box);
        return layout;
    };
    const auto textSection = [&](const QString &heading, const QString &text) {
        // Only a text of no characters at all leaves its section out; white space still shows.
        if (text.isEmpty())
            return;
        QLabel *body = label(text, TextStyle::body, this);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        section(heading)->addWidget(body);
    };

    textSection(QStringLiteral("Logline"), coverage.logline);
    textSection(QStringLiteral("Synopsis"), coverage.synopsis);
    textSection(QStringLiteral("Where this project stands"), coverage.whereItStands);
    if (!coverage.protect.empty()) {
        QVBoxLayout *rows = section(QStringLiteral("What's working — protect these"));
        rows->setSpacing(8);
        for (const auto &point : coverage.protect)
            rows->addWidget(pointRow(point.heading, point.body, this));
    }
    if (!coverage.opportunities.empty()) {
        QVBoxLayout *rows = section(QStringLiteral("Opportunities, in priority order"));
        rows->setSpacing(8);
        // Numbers follow the order of the list, starting at 1: a first point headed "Pacing" is
        // shown as "1. Pacing".
        int position = 0;
        for (const auto &point : coverage.opportunities)
            rows->addWidget(pointRow(QString::number(++position) + QStringLiteral(". ") + point.heading, point.body, this));
    }
    const std::pair<QString, QString> postItems[] = {
        {QStringLiteral("For the staged reading"), coverage.stagedReading},
        {QStringLiteral("For the trailer & teaser"), coverage.marketing},
        {QStringLiteral("For investor & packaging"), coverage.packaging},
    };
    // Decided before section() is called, since that would leave a bare heading if all three texts
    // were empty. With only the marketing text filled in, the section appears with that single
    // row.
    bool anyPost = false;
    for (const auto &item : postItems)
        anyPost = anyPost || !item.second.isEmpty();
    if (anyPost) {
        QVBoxLayout *rows = section(QStringLiteral("From page to post"));
        rows->setSpacing(8);
        for (const auto &[heading, body] : postItems) {
            if (!body.isEmpty())
                rows->addWidget(pointRow(heading, body, this));
        }
    }
    textSection(QStringLiteral("The throughline"), coverage.throughline);
}

} // namespace tolvex
