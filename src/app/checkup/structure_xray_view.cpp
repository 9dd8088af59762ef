/*
 * Turns the script report into a map of acts and beats and shows that map in a dialog; small
 * helpers hold the arithmetic and wording apart from the widgets. The map comes from
 * structureMapOf and goes, or its absence does, to the constructor, which reads it once and builds
 * the widgets for it. Nothing updates them later, so a changed script needs a new dialog. The act
 * strip keeps its own copy of the map and colours and paints its tiles itself, while page spans
 * and beats are ordinary labels.
 */
#include "app/checkup/structure_xray_view.h"

#include "app/kit/elided_label.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tolvex {

namespace Xray {

std::optional<StructureMap> structureMapOf(const DerivedData &derived)
{
    // The order of the tests matters: the report may be absent, and its scenes can be read only
    // once it is known to be there.
    if (!derived.scriptCIReport || derived.scriptCIReport->report.scenes.empty())
        return std::nullopt;
    const ScriptReport &report = derived.scriptCIReport->report;
    // The analyzer gets just the number, heading and start page of each scene; the length of the
    // script comes from the report's page count, not from the last scene.
    std::vector<StructureAnalyzer::SceneAnchor> anchors;
    for (const auto &scene : report.scenes)
        anchors.push_back({scene.number, scene.heading, scene.startPage});
    return StructureAnalyzer::analyze(anchors, report.pageCount);
}

double actWidth(const StructureMap::Act &act, int totalPages, double available)
{
    // Start and end page both belong to the act, hence the + 1: pages 1 to 30 of 120 make 30 / 120
    // = 0.25, so a strip of 400 gives 100 - 2 = 98. A page count below 1 yields a share of 0
    // instead of a division by zero.
    const double fraction = totalPages >= 1 ? double(act.endPage - act.startPage + 1) / double(totalPages) : 0.0;
    // The minimum wins over the share: 5 pages of 120 in a strip of 400 would come to about 14.7
    // and take 28 instead.
    return std::max(available * fraction - 2.0, 28.0);
}

QString actLabel(const QString &name)
{
    // QString::remove changes the string it is called on, so it works on a copy; a name without
    // "Act " comes back as it was.
    QString label = name;
    return label.remove(QStringLiteral("Act "));
}

QString beatPercent(double fraction)
{
    // Truncated, not rounded: 0.128 becomes 12.8 and shows as 12%.
    return QString::number(qint64(std::trunc(fraction * 100.0))) + QLatin1Char('%');
}

QString beatCaption(const StructureMap::Beat &beat)
{
    QString caption = QStringLiteral("p") + QString::number(beat.targetPage);
    if (!beat.sceneNumber.isEmpty())
        caption += QStringLiteral(" \u00B7 sc. ") + beat.sceneNumber;
    return caption + QStringLiteral(" \u2014 ") + beat.sceneHeading;
}

QColor actColor(const QList<QColor> &colors, int index)
{
    // With an empty list the last index below would be -1, so this case is answered first with a
    // half-transparent blue.
    if (colors.isEmpty())
        return QColor(0, 122, 255, 128);
    // With three colours, index 1 picks the second and index 5 is capped at 2. Only the upper end
    // is limited, so the index must not be negative.
    return colors[std::min<qsizetype>(index, colors.size() - 1)];
}

} // namespace Xray

namespace {

// The colour is set as a palette role, not a fixed value, so it follows the palette of the dialog.
QLabel *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = styledFont(FontStyle::caption2, QFont::DemiBold, label->font());
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

/// The act tiles, laid out by the strip's own width.
class ActStrip : public QWidget
{
public:
    // Map and colours are taken by value and moved into members, because painting happens after
    // the dialog's constructor has returned and its arguments may be gone.
    ActStrip(StructureMap map, QList<QColor> colors, QWidget *parent)
        : QWidget(parent), m_map(std::move(map)), m_colors(std::move(colors))
    {
        setObjectName(QStringLiteral("actStrip"));
        // The same 52 is the tile height in paintEvent, so the two have to change together.
        setFixedHeight(52);
        setMinimumWidth(200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double x = 0;
        const QFont bold = styledFont(FontStyle::caption, QFont::Bold, font());
        const QFont small = styledFont(FontStyle::caption2, QFont::Normal, font());
        for (int i = 0; i < int(m_map.acts.size()); ++i) {
            const auto &act = m_map.acts[size_t(i)];
            // The width is worked out anew at each paint, so the tiles follow a resize without any
            // stored layout.
            const double w = Xray::actWidth(act, m_map.totalPages, width());
            const QRectF tile(x, 0, w, 52);
            QPainterPath shape;
            shape.addRoundedRect(tile, 6, 6);
            painter.fillPath(shape, Xray::actColor(m_colors, i));
            painter.setPen(Qt::white);
            painter.setFont(bold);
            // The name sits at the bottom of a band from 8 to 26 and the scene count at the top of
            // one from 28 to 46, which brings the two lines together around the middle of the
            // 52-high tile.
            painter.drawText(tile.adjusted(0, 8, 0, -26), Qt::AlignHCenter | Qt::AlignBottom, Xray::actLabel(act.name));
            painter.setFont(small);
            painter.setPen(QColor(255, 255, 255, 217));
            painter.drawText(tile.adjusted(0, 28, 0, -6), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(act.sceneCount) + QStringLiteral(" sc"));
            // This gap is the 2 that actWidth took off, so a tile of 98 and its gap fill the act's
            // share of 100, except where the minimum width applies.
            x += w + 2;
        }
    }

private:
    StructureMap m_map;
    QList<QColor> m_colors;
};

} // namespace

StructureXrayView::StructureXrayView(const QString &scriptName, const std::optional<StructureMap> &structure,
                                     const QList<QColor> &actColors, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("structureXray"));
    setWindowTitle(QStringLiteral("Structure X-ray"));
    setMinimumSize(520, 440);
    setMaximumHeight(760);
    resize(580, 560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 12, 20, 12);
    headerColumn->setSpacing(2);
    // A long script name ends in "…" within the sheet, never widening it past its explanation.
    auto *title = new ElidedLabel(QStringLiteral("Structure X-ray \u2014 ") + scriptName, header);
    title->setObjectName(QStringLiteral("xrayTitle"));
    // With an Ignored width the layout disregards the label's own size hint, which is what lets a
    // long name shrink to the room there is.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    headerColumn->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("The standard beats placed on your actual page geometry \u2014 a convention "
                                               "overlaid on the page math, not detected story turns."),
                                header);
    subtitle->setWordWrap(true);
    subtitle->setFont(styledFont(FontStyle::caption, QFont::Normal, subtitle->font()));
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    headerColumn->addWidget(subtitle);
    column->addWidget(header);
    column->addWidget(sectionDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *body = new QVBoxLayout(content);
    // A map without beats counts as empty even if it has acts. The else branch below dereferences
    // `structure` on the strength of this test.
    m_empty = !structure || structure->beats.empty();
    if (m_empty) {
        body->setContentsMargins(20, 30, 20, 30);
        body->setSpacing(8);
        auto *symbol = new QLabel(content);
        QFont big = symbol->font();
        big.setPointSize(30);
        symbol->setFont(big);
        symbol->setAlignment(Qt::AlignCenter);
        symbol->setForegroundRole(QPalette::PlaceholderText);
        showSymbol(symbol, Symbol::chartDocument, {}, QString());
        body->addWidget(symbol);
        auto *none = new QLabel(QStringLiteral("No structure to map yet"), content);
        none->setObjectName(QStringLiteral("xrayEmpty"));
        none->setAlignment(Qt::AlignCenter);
        QFont headline = none->font();
        headline.setWeight(QFont::DemiBold);
        none->setFont(headline);
        none->setForegroundRole(QPalette::PlaceholderText);
        body->addWidget(none);
        auto *hint = new QLabel(QStringLiteral("The x-ray needs a parsed script with scene headings."), content);
        hint->setAlignment(Qt::AlignCenter);
        hint->setFont(styledFont(FontStyle::caption, QFont::Normal, hint->font()));
        hint->setForegroundRole(QPalette::PlaceholderText);
        body->addWidget(hint);
        body->addStretch();
    } else {
        body->setContentsMargins(20, 20, 20, 20);
        body->setSpacing(20);
        auto *acts = new QVBoxLayout;
        acts->setSpacing(8);
        acts->addWidget(sectionLabel(QStringLiteral("ACTS"), content));
        // The strip is created on this branch alone, so actStrip() returns null while the empty
        // state is shown.
        m_strip = new ActStrip(*structure, actColors, content);
        acts->addWidget(m_strip);
        auto *spans = new QHBoxLayout;
        for (const auto &act : structure->acts) {
            auto *span = new QLabel(QStringLiteral("pp %1\u2013%2").arg(act.startPage).arg(act.endPage), content);
            span->setObjectName(QStringLiteral("actSpan"));
            span->setFont(styledFont(FontStyle::caption2, QFont::Normal, span->font()));
            span->setForegroundRole(QPalette::PlaceholderText);
            spans->addWidget(span);
            // The stretch after each label shares the spare width out equally, so the spans are
            // spaced by their count and not by the widths of the tiles above.
            spans->addStretch();
        }
        acts->addLayout(spans);
        body->addLayout(acts);

        auto *beats = new QVBoxLayout;
        beats->setSpacing(8);
        beats->addWidget(sectionLabel(QStringLiteral("BEATS (TEMPLATE) \u00B7 YOUR SCENE THERE"), content));
        for (const auto &beat : structure->beats) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *percent = new QLabel(Xray::beatPercent(beat.canonicalFraction), content);
            percent->setFont(styledFont(FontStyle::caption, QFont::DemiBold, percent->font()));
            // Each beat has a row layout of its own, so it is the fixed width that lines up the
            // percentages and the texts beside them from row to row.
            percent->setFixedWidth(38);
            percent->setAlignment(Qt::AlignRight | Qt::AlignTop);
            // A label draws its text in the WindowText role, so changing that in its own palette
            // colours this label and leaves the others alone.
            QPalette blue = percent->palette();
            blue.setColor(QPalette::WindowText, QColor(0x0A, 0x84, 0xFF));
            percent->setPalette(blue);
            row->addWidget(percent, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto *name = new QLabel(beat.name, content);
            name->setFont(styledFont(FontStyle::subheadline, QFont::Medium, name->font()));
            texts->addWidget(name);
            auto *caption = new QLabel(content);
            caption->setObjectName(QStringLiteral("beatCaption"));
            // The heading in the caption comes from the script, and a label left to detect the
            // format could take parts of it for markup.
            caption->setTextFormat(Qt::PlainText);
            caption->setFont(styledFont(FontStyle::caption, QFont::Normal, caption->font()));
            caption->setForegroundRole(QPalette::PlaceholderText);
            const QString full = Xray::beatCaption(beat);
            // The tooltip holds the full caption, since the label may show a version shortened to
            // 460 pixels.
            caption->setToolTip(full);
            // One line, shortened in the middle when too long.
            caption->setText(QFontMetrics(caption->font()).elidedText(full, Qt::ElideMiddle, 460));
            texts->addWidget(caption);
            row->addLayout(texts, 1);
            beats->addLayout(row);
        }
        body->addLayout(beats);
        // Keeps the acts and beats together at the top when they are shorter than the scroll area.
        body->addStretch();
    }
    scroll->setWidget(content);
    // The scroll area alone has a stretch factor, so it takes the spare height while the header
    // and the button row keep theirs.
    column->addWidget(scroll, 1);
    column->addWidget(sectionDivider(this));

    auto *buttons = new QDialogButtonBox(this);
    buttons->setContentsMargins(20, 10, 20, 10);
    m_done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    m_done->setObjectName(QStringLiteral("xrayDone"));
    m_done->setDefault(true);
    // A button with the accept role makes the box emit accepted, which closes the dialog; as the
    // default button, Done also answers the Enter key.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
}

} // namespace tolvex
