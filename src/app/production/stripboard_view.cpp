/*
 * Turns scene breakdowns and their page lengths into coloured strips, and lists those that a text
 * filter keeps under a subtitle that totals them. The constructor and setInputs store the inputs,
 * and remeasure makes strips of them, here or on a pool thread. takeMeasured then keeps the full
 * list, and refreshRows filters it into the model and rewrites the subtitle. Typing in the filter
 * enters at refreshRows, so it works on the strips last measured. A counter shared by remeasure
 * and its callback decides whether a finished measure may still be shown.
 */
#include "app/kit/form_kit.h"
#include "app/kit/counted.h"
#include "app/production/stripboard_view.h"
#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "app/production/strip_list.h"

#include "core/text.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"
#include "production/scene_key.h"

#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QListView>
#include <QVBoxLayout>

namespace tolvex {
namespace {

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

class ColouredSurface : public QWidget
{
public:
    explicit ColouredSurface(QWidget *parent)
        : QWidget(parent)
    {
    }
    QColor color;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color); }
};

class Swatch : public QWidget
{
public:
    Swatch(StripColorType type, QWidget *parent)
        : QWidget(parent)
        , m_type(type)
    {
        setFixedSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(stripBorderColor(m_type), 1));
        painter.setBrush(stripFillColor(m_type));
        // A pen one wide straddles the path it draws. Inset by half a pixel, the 16 by 16 square
        // runs from 0.5 to 15.5, so the outline fills whole pixels inside the widget instead of
        // being cut at its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    StripColorType m_type;
};

} // namespace

// A type without a case of its own reaches the grey after the switch. There is no default label,
// so a compiler that checks enum switches can point here when a type is added. The border and text
// colours follow the same pattern.
QColor stripFillColor(StripColorType type)
{
    switch (type) {
    case StripColorType::dayInt: return rgb(0.98, 0.98, 0.98);
    case StripColorType::dayExt: return rgb(1.00, 0.96, 0.72);
    case StripColorType::nightInt: return rgb(0.62, 0.72, 0.85);
    case StripColorType::nightExt: return rgb(0.61, 0.79, 0.62);
    case StripColorType::other: break;
    }
    return rgb(0.83, 0.83, 0.83);
}

QColor stripBorderColor(StripColorType type)
{
    switch (type) {
    case StripColorType::dayInt: return rgb(0.85, 0.85, 0.85);
    case StripColorType::dayExt: return rgb(0.91, 0.85, 0.48);
    case StripColorType::nightInt: return rgb(0.46, 0.58, 0.72);
    case StripColorType::nightExt: return rgb(0.48, 0.67, 0.49);
    case StripColorType::other: break;
    }
    return rgb(0.66, 0.66, 0.66);
}

QColor stripTextColor(StripColorType type)
{
    switch (type) {
    case StripColorType::nightInt: return rgb(0.05, 0.08, 0.13);
    case StripColorType::nightExt: return rgb(0.05, 0.12, 0.07);
    case StripColorType::dayInt:
    case StripColorType::dayExt:
    case StripColorType::other: break;
    }
    return rgb(0.10, 0.10, 0.10);
}

StripLegendView::StripLegendView(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (StripColorType type : allStripColorTypes()) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(new Swatch(type, this));
        auto *text = new QLabel(label(type), this);
        text->setFont(stripboardFont(this, 0.75));
        text->setForegroundRole(QPalette::PlaceholderText);
        pair->addWidget(text);
        row->addLayout(pair);
    }
    row->addStretch(1);
}

// Makes a calculator of its own from the parse. As setInputs compares calculators by address,
// passing it any other one measures again, even when the breakdowns are equal.
StripboardView::StripboardView(std::vector<SceneBreakdown> breakdowns, const ParsedFountain &parsed, AppTheme theme,
                               QWidget *parent)
    : StripboardView(std::move(breakdowns), std::make_shared<const PageEighthsCalculator>(parsed), theme, parent)
{
}

StripboardView::StripboardView(std::vector<SceneBreakdown> breakdowns,
                               std::shared_ptr<const PageEighthsCalculator> lengths, AppTheme theme, QWidget *parent)
    : PendingView(parent)
    , m_breakdowns(std::make_shared<const std::vector<SceneBreakdown>>(std::move(breakdowns)))
    , m_lengths(std::move(lengths))
    , m_theme(theme)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 24, 16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(u"Stripboard"_qs, this);
    title->setFont(stripboardFont(this, 1.3, QFont::DemiBold));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(u"subtitle"_qs);
    m_subtitle->setFont(stripboardFont(this, 0.85));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    m_filterField = new QLineEdit(this);
    m_filterField->setPlaceholderText(u"Filter..."_qs);
    m_filterField->setFont(stripboardFont(this, 0.85));
    m_filterField->setFixedWidth(180);
    connect(m_filterField, &QLineEdit::textChanged, this, &StripboardView::refreshRows);
    header->addWidget(m_filterField);
    m_legendButton = new QPushButton(u"Hide Legend"_qs, this);
    m_legendButton->setFont(stripboardFont(this, 0.85));
    header->addWidget(m_legendButton);
    column->addLayout(header);

    auto *legendHost = new QWidget(this);
    auto *legendLayout = new QHBoxLayout(legendHost);
    legendLayout->setContentsMargins(24, 0, 24, 12);
    m_legend = new StripLegendView(legendHost);
    legendLayout->addWidget(m_legend);
    column->addWidget(legendHost);
    // Hides the host rather than the legend itself, so that the host's margins go too. isHidden
    // asks for the explicit hide flag; isVisible would also be false while a parent is not shown,
    // and the first click could then go the wrong way.
    connect(m_legendButton, &QPushButton::clicked, this, [this, legendHost] {
        const bool show = legendHost->isHidden();
        legendHost->setHidden(!show);
        m_legendButton->setText(show ? u"Hide Legend"_qs : u"Show Legend"_qs);
    });

    column->addWidget(sectionDivider(this));
    auto *columnHeader = new ColouredSurface(this);
    columnHeader->color = columnHeaderColor();
    m_columnHeader = columnHeader;
    auto *titlesRow = new QHBoxLayout(columnHeader);
    titlesRow->setContentsMargins(24, 6, 24, 6);
    // The same 8 as StripColumns::spacing, so change both together. The four titles after Scene
    // take 60 + 60 + 50 + 30 = 200, with four gaps of 8 and the margin of 24, so they begin 256
    // from the right edge.
    titlesRow->setSpacing(8);
    // A width of 0 leaves the label free to grow, which the Scene title needs to take the stretch;
    // other widths are fixed.
    auto columnTitle = [&](const QString &text, int width, Qt::Alignment alignment) {
        auto *label = new QLabel(text.toUpper(), columnHeader);
        label->setFont(stripboardFont(this, 0.75, QFont::DemiBold));
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAlignment(alignment | Qt::AlignVCenter);
        if (width > 0)
            label->setFixedWidth(width);
        return label;
    };
    titlesRow->addWidget(columnTitle(u"#"_qs, StripColumns::number, Qt::AlignRight));
    titlesRow->addWidget(columnTitle(u"Scene"_qs, 0, Qt::AlignLeft), 1);
    titlesRow->addWidget(columnTitle(u"I/E"_qs, StripColumns::intExt, Qt::AlignHCenter));
    titlesRow->addWidget(columnTitle(u"Time"_qs, StripColumns::time, Qt::AlignHCenter));
    titlesRow->addWidget(columnTitle(u"Pages"_qs, StripColumns::pages, Qt::AlignRight));
    titlesRow->addWidget(columnTitle(u"Cast"_qs, StripColumns::cast, Qt::AlignRight));
    column->addWidget(columnHeader);
    column->addWidget(sectionDivider(this));

    m_model = new StripListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(u"strips"_qs);
    m_list->setModel(m_model);
    // The list owns neither its model nor its delegate. The delegate keeps a plain pointer to the
    // model, so it must not paint once the model is gone.
    m_list->setItemDelegate(new StripDelegate(m_model, m_list));
    // Lets the list take one item's size for all of them instead of asking for each, so the
    // delegate must give every strip the same size.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_list, 1);

    // Must stay last: a short script is measured at once, and takeMeasured then reaches the filter
    // field, the subtitle and the model, which all have to exist by now.
    remeasure();
}

void StripboardView::setInputs(std::vector<SceneBreakdown> breakdowns,
                               std::shared_ptr<const PageEighthsCalculator> lengths)
{
    // The address is compared first, so a new calculator skips the scene by scene comparison.
    if (lengths == m_lengths && breakdowns == *m_breakdowns)
        return;
    // A new vector is made instead of changing the old one, because a measure still running on the
    // pool may be reading that one.
    m_breakdowns = std::make_shared<const std::vector<SceneBreakdown>>(std::move(breakdowns));
    m_lengths = std::move(lengths);
    remeasure();
}

QColor StripboardView::columnHeaderColor() const
{
    return ThemeSurfaces::of(m_theme, palette()).cardFill;
}

// Works by position: entry i of the lengths, keys and heading counts belongs to scene i. Only the
// lengths may be short or hold gaps; the keys and counts are indexed unchecked and need an entry
// for each scene. Lengths of 3, none and 8 eighths come out as 3, 1 and 8.
std::vector<StripItem> StripboardView::measure(const std::vector<SceneBreakdown> &breakdowns,
                                               const PageEighthsCalculator &lengths)
{
    const std::vector<std::optional<int>> eighths = lengths.eighthsForScenes(breakdowns);
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    const QList<qint64> sameHeading = RepeatedHeadings::sameHeadingCounts(keys);
    std::vector<StripItem> measured;
    measured.reserve(breakdowns.size());
    for (size_t i = 0; i < breakdowns.size(); ++i) {
        // A scene whose heading is gone from the parse still takes the shortest length.
        const int length = i < eighths.size() && eighths[i] ? *eighths[i] : 1;
        // The values follow the order of StripItem's fields. The last two have the same type, so
        // swapping them would still compile and give a wrong "(2 of 3)".
        measured.push_back({breakdowns[i], int(i), StripClassifier::classify(breakdowns[i]), length,
                            keys[qsizetype(i)].occurrence, sameHeading[qsizetype(i)]});
    }
    return measured;
}

// The order of the texts is fixed, as callers can tell the cells apart only by position. A scene
// without a number at index 4 reads "5".
QStringList StripboardView::cellTexts(const StripItem &strip)
{
    const SceneBreakdown &scene = strip.breakdown;
    return {scene.sceneNumber ? *scene.sceneNumber : QString::number(strip.index + 1),
            RepeatedHeadings::distinct(scene.heading, strip.occurrence, strip.sameHeadingCount),
            scene.intExt,
            scene.timeOfDay,
            PageEighthsCalculator::displayString(strip.eighths),
            QString::number(scene.cast.size())};
}

void StripboardView::remeasure()
{
    // Counted for measures made here as well. If measure 1 is still on the pool when shorter
    // inputs are measured at once as 2, the late result finds 1 against 2 and is dropped.
    const quint64 measure = ++m_measureCount;
    if (!MeasuredElsewhere::goesElsewhere(m_breakdowns->size())) {
        // The local number hides the static method of the same name, so the call has to be
        // qualified.
        takeMeasured(StripboardView::measure(*m_breakdowns, *m_lengths));
        return;
    }
    runOnPool<std::vector<StripItem>>(
        scriptReadPool(), this,
        // The inputs are shared with the measure, not copied for it.
        [breakdowns = m_breakdowns, lengths = m_lengths] { return StripboardView::measure(*breakdowns, *lengths); },
        [this, measure](const Outcome<std::vector<StripItem>> &outcome) {
            // Inputs that came meanwhile are measured afresh: their strips replace these.
            if (measure == m_measureCount && outcome.ok())
                takeMeasured(std::move(*outcome.value));
        });
}

// The strips are stored before refreshRows, which filters from m_measured, and the view is marked
// ready only once the rows and subtitle are filled.
void StripboardView::takeMeasured(std::vector<StripItem> measured)
{
    m_measured = std::move(measured);
    refreshRows();
    markReady();
}

// Kept strips are copies that carry their index and heading counts from the full list. An
// unnumbered scene shown as 12 therefore stays 12, and "(2 of 3)" stays even when the other two
// are filtered out.
std::vector<StripItem> StripboardView::filteredStrips(const std::vector<StripItem> &strips) const
{
    const QString filter = m_filterField->text();
    // Trimming serves this test alone. "Kitchen " becomes the query "kitchen ", which finds the
    // heading "INT. KITCHEN - DAY" but not a location that ends in "Kitchen".
    if (text::trimmedView(filter).isEmpty())
        return strips;
    const QString query = filter.toLower();
    std::vector<StripItem> kept;
    for (const StripItem &strip : strips) {
        const SceneBreakdown &scene = strip.breakdown;
        const bool castMatches = std::any_of(scene.cast.cbegin(), scene.cast.cend(),
                                             [&query](const QString &name) { return name.toLower().contains(query); });
        if (scene.heading.toLower().contains(query) || castMatches || scene.location.toLower().contains(query))
            kept.push_back(strip);
    }
    return kept;
}

QString StripboardView::subtitleText() const
{
    // Read from the model, not from m_measured, so the count and the total follow the filter.
    const std::vector<StripItem> &shown = m_model->strips();
    int total = 0;
    for (const StripItem &strip : shown)
        total += strip.eighths;
    // The singular is used only when the total is exactly one page; a shorter total, or none at
    // all, reads "pages".
    return counted(qsizetype(shown.size()), u"scene"_qs) + u" \u00B7 "_qs + PageEighthsCalculator::displayString(total)
        + (total == PageEighthsCalculator::eighthsPerPage ? u" page"_qs : u" pages"_qs);
}

std::vector<StripItem> StripboardView::shownStrips() const
{
    return m_model->strips();
}

void StripboardView::refreshRows()
{
    // The model is filled before the subtitle is written, since subtitleText adds up what the
    // model holds.
    m_model->setStrips(filteredStrips(m_measured));
    m_subtitle->setText(subtitleText());
}

} // namespace tolvex
