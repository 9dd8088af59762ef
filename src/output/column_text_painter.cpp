// Every counted line holds exactly its characters and is never broken again: letting a layout
// wrap the element itself would count the ink that overhangs a final "m" or "W", break a line
// earlier than pagination did and push the element's last word off its lines. Text the body font
// draws itself goes down as it is; a line with other characters is drawn in stretches, each
// fitted into the cells it was counted with.
#include "output/column_text_painter.h"

#include "core/character_cells.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

constexpr double kCell = CharacterCells::cellWidth / 1000.0;
/// A stretch may come back from the font system this much wider than its cells (rounded
/// advances) and still be drawn unscaled.
constexpr double kSlack = 0.05;
/// A width no line reaches, for layouts whose lines end only where they are told to.
constexpr double kUnboundedWidth = 100000;

struct Background
{
    qsizetype start = 0;
    qsizetype end = 0;
    QColor color;
};

/// One character of a line: its range and cells, and whether its face draws it itself.
struct Cluster
{
    qsizetype start = 0;
    qsizetype end = 0;
    int cells = 0;
    bool native = false;
    bool space = false;
};

/// The faces of the element's formats, asked once each whether they hold a character.
class FaceCoverage
{
public:
    FaceCoverage(const QList<QTextLayout::FormatRange> &formats, const QFont &font, const QPaintDevice *device)
        : m_formats(formats)
        , m_font(font)
        , m_device(device)
    {
        m_metrics.resize(size_t(formats.size()) + 1);
    }

    bool draws(qsizetype offset, char32_t c)
    {
        while (m_range < m_formats.size()
               && m_formats[m_range].start + m_formats[m_range].length <= offset)
            ++m_range;
        const bool inRange = m_range < m_formats.size() && m_formats[m_range].start <= offset;
        const size_t slot = inRange ? size_t(m_range) : size_t(m_formats.size());
        std::optional<QFontMetricsF> &metrics = m_metrics[slot];
        if (!metrics) {
            const QFont face = inRange && m_formats[m_range].format.hasProperty(QTextFormat::FontFamilies)
                ? m_formats[m_range].format.font()
                : m_font;
            metrics.emplace(m_device ? QFontMetricsF(face, m_device) : QFontMetricsF(face));
        }
        return metrics->inFontUcs4(uint(c));
    }

private:
    const QList<QTextLayout::FormatRange> &m_formats;
    QFont m_font;
    const QPaintDevice *m_device;
    qsizetype m_range = 0;
    std::vector<std::optional<QFontMetricsF>> m_metrics;
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// The characters of text[from, to), a line without its final "\n".
std::vector<Cluster> clustersOf(const QString &text, qsizetype from, qsizetype to, FaceCoverage &faces)
{
    std::vector<Cluster> clusters;
    const QStringView line = QStringView(text).mid(from, to - from);
    clusters.reserve(size_t(line.size()));
    const auto add = [&](qsizetype start, qsizetype end) {
        const QStringView character = QStringView(text).mid(start, end - start);
        const char16_t first = character.front().unicode();
        Cluster cluster{start, end, CharacterCells::cells(character), false, isSpace(character.front())};
        // Printable ASCII is in every face the body font has; anything else is looked up.
        cluster.native = character.size() == 1 && CharacterCells::isOneCell(first)
                         && ((first >= 0x20 && first < 0x7f) || faces.draws(start, first));
        clusters.push_back(cluster);
    };
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return CharacterCells::standsAlone(c.unicode()); })) {
        for (qsizetype i = from; i < to; ++i)
            add(i, i + 1);
        return clusters;
    }
    const QString copy = line.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end <= start)
            continue;
        add(from + start, from + end);
        start = end;
    }
    return clusters;
}

/// A stretch of a line drawn in one piece: clusters [first, last) of the line.
struct Stretch
{
    size_t first = 0;
    size_t last = 0;
    bool native = false;
};

/// The line cut into stretches of native words and of words with other characters. Spaces
/// between two such other words go with them, so right-to-left words keep their order within
/// their stretch; every other space goes with the native words.
std::vector<Stretch> stretchesOf(const std::vector<Cluster> &clusters)
{
    // A word with any character the face lacks is drawn whole by the font system, so that its
    // characters stay together however narrow the glyphs standing in for them are.
    std::vector<bool> native(clusters.size());
    for (size_t i = 0; i < clusters.size();) {
        if (clusters[i].space) {
            ++i;
            continue;
        }
        size_t end = i;
        bool whole = true;
        for (; end < clusters.size() && !clusters[end].space; ++end)
            whole = whole && clusters[end].native;
        for (size_t k = i; k < end; ++k)
            native[k] = whole;
        i = end;
    }
    for (size_t i = 0; i < clusters.size();) {
        if (!clusters[i].space) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < clusters.size() && clusters[end].space)
            ++end;
        const bool between = i > 0 && !native[i - 1] && end < clusters.size() && !native[end];
        for (size_t k = i; k < end; ++k)
            native[k] = !between;
        i = end;
    }
    std::vector<Stretch> stretches;
    for (size_t i = 0; i < clusters.size();) {
        size_t end = i + 1;
        while (end < clusters.size() && native[end] == native[i])
            ++end;
        stretches.push_back({i, end, native[i]});
        i = end;
    }
    return stretches;
}

QList<QTextLayout::FormatRange> formatsWithin(const QList<QTextLayout::FormatRange> &formats, qsizetype from,
                                              qsizetype to)
{
    QList<QTextLayout::FormatRange> within;
    for (const QTextLayout::FormatRange &range : formats) {
        const qsizetype start = std::max<qsizetype>(range.start, from);
        const qsizetype end = std::min<qsizetype>(range.start + range.length, to);
        if (start < end)
            within.append({int(start - from), int(end - start), range.format});
    }
    return within;
}

/// Draws text[from, to) with its line box's top-left corner at `origin`, no wider than `cells`.
void drawStretch(QPainter &painter, const QString &text, const QList<QTextLayout::FormatRange> &formats,
                 const QFont &font, qsizetype from, qsizetype to, int cells, QPointF origin)
{
    QString shown = text.mid(from, to - from);
    // A tab takes one cell, as the line rule counts it: it is drawn as the space it stands for.
    shown.replace(u'\t', u' ');
    QTextLayout layout(shown, font, painter.device());
    // Right-to-left text too starts at the stretch's left edge: its cells are there.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formatsWithin(formats, from, to));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(std::max(1.0, cells * kCell * 4));
    line.setPosition(QPointF(0, ColumnTextPainter::baselineInLine - line.ascent()));
    layout.endLayout();

    const double natural = line.naturalTextWidth();
    const double room = cells * kCell;
    // A character of no cells (a mark standing alone) is drawn where it stands, over its neighbour.
    if (natural <= room + kSlack || room <= 0) {
        layout.draw(&painter, origin);
        return;
    }
    painter.save();
    painter.translate(origin);
    painter.scale(room / natural, 1.0);
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

/// The element's text with every character written as a letter and its marks (an "E" and a
/// combining acute accent) that composes canonically into one letter its face holds written as
/// that letter, its lines and formats moved to match. A reader sees the body font's own "É"
/// whatever other fonts a machine has, not a letter with an accent borrowed from another face.
/// Nothing when no character composes so.
struct ComposedText
{
    AttributedText text;
    std::vector<LineSpan> lines;
};

std::optional<ComposedText> composedForFace(const AttributedText &written, const std::vector<LineSpan> &writtenLines,
                                            const QFont &font, const QPaintDevice *device)
{
    const QString &original = written.text;
    if (std::all_of(original.begin(), original.end(), [](QChar c) { return CharacterCells::standsAlone(c.unicode()); }))
        return std::nullopt;
    ComposedText result{written, writtenLines};
    AttributedText &text = result.text;
    std::vector<LineSpan> &lines = result.lines;
    FaceCoverage faces(text.formats, font, device);
    QString composed;
    std::vector<qsizetype> moved(size_t(original.size()) + 1);   // each offset's place in `composed`
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, original);
    qsizetype start = 0;
    bool changed = false;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end <= start)
            continue;
        const QString character = original.mid(start, end - start);
        QString letter;
        if (character.size() > 1)
            letter = character.normalized(QString::NormalizationForm_C);
        const bool composes = letter.size() == 1 && !letter.front().isSurrogate() && faces.draws(start, letter.front().unicode());
        for (qsizetype k = start; k < end; ++k)
            moved[size_t(k)] = composed.size() + (composes ? 0 : k - start);
        composed += composes ? letter : character;
        changed = changed || composes;
        start = end;
    }
    moved[size_t(original.size())] = composed.size();
    if (!changed)
        return std::nullopt;
    for (LineSpan &line : lines) {
        const qsizetype from = std::clamp<qsizetype>(line.start, 0, original.size());
        const qsizetype to = std::clamp<qsizetype>(line.start + line.length, from, original.size());
        line.start = moved[size_t(from)];
        line.length = moved[size_t(to)] - line.start;
    }
    for (QTextLayout::FormatRange &range : text.formats) {
        const qsizetype from = std::clamp<qsizetype>(range.start, 0, original.size());
        const qsizetype to = std::clamp<qsizetype>(range.start + range.length, from, original.size());
        range.start = int(moved[size_t(from)]);
        range.length = int(moved[size_t(to)] - range.start);
    }
    text.text = composed;
    return result;
}

/// One counted line as it is placed: its characters, their cells and where the line starts.
struct PlacedLine
{
    qsizetype from = 0;
    qsizetype to = 0;
    double top = 0;
    double x = 0;
    std::vector<Cluster> clusters;
    std::vector<int> startCell;
    int inked = 0;
    std::vector<Stretch> stretches;
};

/// Draws lines made only of characters the face draws itself through one layout of the whole
/// element, each line ended where it was counted: nearly every element of a script, and a layout
/// per line would cost a third more. False, with nothing drawn, when the layout does not end its
/// lines where asked.
bool drawNativeLines(QPainter &painter, const QString &text, const QList<QTextLayout::FormatRange> &formats,
                     const QFont &font, const std::vector<PlacedLine> &lines)
{
    QString joined;
    QList<QTextLayout::FormatRange> joinedFormats;
    std::vector<qsizetype> starts;
    starts.reserve(lines.size());
    for (const PlacedLine &line : lines) {
        if (!starts.empty())
            joined += QChar::LineSeparator;
        starts.push_back(joined.size());
        for (QTextLayout::FormatRange range : formatsWithin(formats, line.from, line.to)) {
            range.start += int(joined.size());
            joinedFormats.append(range);
        }
        joined += QStringView(text).mid(line.from, line.to - line.from);
    }
    // A tab takes one cell, as the line rule counts it: it is drawn as the space it stands for.
    joined.replace(u'\t', u' ');
    QTextLayout layout(joined, font, painter.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.setFormats(joinedFormats);
    layout.beginLayout();
    for (size_t index = 0; index < lines.size(); ++index) {
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(kUnboundedWidth);   // lines end at their separators only
        const qsizetype length = lines[index].to - lines[index].from;
        if (!line.isValid() || line.textStart() != starts[index]
            || (line.textLength() != length && line.textLength() != length + 1)) {
            layout.endLayout();
            return false;
        }
        line.setPosition(QPointF(0, ColumnTextPainter::baselineInLine - line.ascent()));
    }
    layout.endLayout();
    if (layout.lineCount() != int(lines.size()))
        return false;

    for (size_t index = 0; index < lines.size(); ++index) {
        const PlacedLine &placed = lines[index];
        const QTextLine line = layout.lineAt(int(index));
        const QPointF origin(placed.x, placed.top);
        // The ink is fitted into the cells it was counted in: spaces that hang at the line's end
        // take no part, in the layout's width as in the room.
        qsizetype inkedEnd = placed.from;
        for (const Cluster &cluster : placed.clusters) {
            if (!cluster.space)
                inkedEnd = cluster.end;
        }
        const int lineStart = int(starts[index]);
        const double natural = std::abs(line.cursorToX(lineStart + int(inkedEnd - placed.from)) - line.cursorToX(lineStart));
        const double room = placed.inked * kCell;
        if (natural <= room + kSlack || room <= 0) {
            line.draw(&painter, origin);
            continue;
        }
        painter.save();
        painter.translate(origin);
        painter.scale(room / natural, 1.0);
        line.draw(&painter, QPointF(0, 0));
        painter.restore();
    }
    return true;
}

} // namespace

int ColumnTextPainter::draw(QPainter &painter, const AttributedText &written, const std::vector<LineSpan> &writtenLines,
                            const QFont &font, const QRectF &rect, Qt::Alignment alignment,
                            const std::optional<QColor> &cover)
{
    if (written.isEmpty() || writtenLines.empty())
        return 0;
    const std::optional<ComposedText> composed = composedForFace(written, writtenLines, font, painter.device());
    const AttributedText &text = composed ? composed->text : written;
    const std::vector<LineSpan> &lines = composed ? composed->lines : writtenLines;

    QList<QTextLayout::FormatRange> formats;
    std::vector<Background> backgrounds;
    formats.reserve(text.formats.size());
    for (QTextLayout::FormatRange range : text.formats) {
        if (range.format.hasProperty(QTextFormat::BackgroundBrush)) {
            if (!cover)
                backgrounds.push_back({range.start, range.start + range.length, range.format.background().color()});
            range.format.clearProperty(QTextFormat::BackgroundBrush);
        }
        formats.append(range);
    }
    if (cover)
        backgrounds.push_back({0, text.text.size(), *cover});

    FaceCoverage faces(formats, font, painter.device());
    const int fittingLines = int(std::floor(rect.height() / lineHeight + 1e-6));
    int below = 0;
    std::vector<PlacedLine> placed;
    placed.reserve(lines.size());
    bool allNative = true;
    for (size_t index = 0; index < lines.size(); ++index) {
        const LineSpan &span = lines[index];
        PlacedLine line;
        line.from = std::clamp<qsizetype>(span.start, 0, text.text.size());
        line.to = std::clamp<qsizetype>(span.start + span.length, line.from, text.text.size());
        if (line.to > line.from && text.text.at(line.to - 1) == u'\n')
            --line.to;
        if (int(index) >= fittingLines)
            ++below;
        line.top = rect.y() + double(index) * lineHeight;
        line.clusters = clustersOf(text.text, line.from, line.to, faces);

        // Where each character starts, in cells from the line's start; the spaces that hang at
        // the end take no part in aligning the line.
        line.startCell.assign(line.clusters.size() + 1, 0);
        for (size_t k = 0; k < line.clusters.size(); ++k) {
            line.startCell[k + 1] = line.startCell[k] + line.clusters[k].cells;
            if (!line.clusters[k].space)
                line.inked = line.startCell[k + 1];
        }
        line.x = rect.x();
        const double slack = rect.width() - line.inked * kCell;
        if (alignment & Qt::AlignRight)
            line.x += slack;
        else if (alignment & Qt::AlignHCenter)
            line.x += slack / 2;
        const auto cellX = [&](qsizetype offset) {
            size_t k = 0;
            while (k < line.clusters.size() && line.clusters[k].end <= offset)
                ++k;
            return line.x + line.startCell[k] * kCell;
        };
        for (const Background &background : backgrounds) {
            const qsizetype start = std::max(background.start, line.from);
            const qsizetype end = std::min(background.end, line.to);
            if (start >= end)
                continue;
            const double left = std::max(cellX(start), rect.left());
            const double right = std::min(cellX(end), rect.right());
            if (right > left)
                painter.fillRect(QRectF(left, line.top, right - left, lineHeight), background.color);
        }
        line.stretches = stretchesOf(line.clusters);
        allNative = allNative && line.stretches.size() <= 1
                    && std::all_of(line.stretches.begin(), line.stretches.end(),
                                   [](const Stretch &stretch) { return stretch.native; });
        placed.push_back(std::move(line));
    }

    if (allNative && drawNativeLines(painter, text.text, formats, font, placed))
        return below;
    for (const PlacedLine &line : placed) {
        for (const Stretch &stretch : line.stretches) {
            size_t last = stretch.last;
            while (last > stretch.first && line.clusters[last - 1].space)
                --last;   // spaces draw nothing and would only widen the stretch
            if (last == stretch.first)
                continue;
            const int cells = line.startCell[last] - line.startCell[stretch.first];
            drawStretch(painter, text.text, formats, font, line.clusters[stretch.first].start,
                        line.clusters[last - 1].end, cells,
                        QPointF(line.x + line.startCell[stretch.first] * kCell, line.top));
        }
    }
    return below;
}

} // namespace tolvex
