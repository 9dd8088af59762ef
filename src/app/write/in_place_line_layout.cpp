// The lines a key edits laid out where they stand, and the lines below moved by as much as they grew.
#include "app/write/in_place_line_layout.h"

#include "app/write/layout_marks.h"

#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qtextdocument_p.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <optional>

namespace tolvex {

namespace {

/// How far below the lines laid out a line must lie for the question where it stands to be left
/// to lookingFar: nearer, Qt lays out the lines between within a few milliseconds.
constexpr int farBelowTheLayout = 64 * 1024;

/// Whether the script's page is laid out as the editor lays it out: one column as wide as the
/// page, no margins, borders or tables, and no pages.
bool plainPage(const QTextDocument &document)
{
    const QSizeF page = document.pageSize();
    if (page.width() <= 0 || page.height() >= 0)
        return false;
    const QTextFrame *root = document.rootFrame();
    const QTextFrameFormat frame = root->frameFormat();
    return qFuzzyIsNull(frame.leftMargin()) && qFuzzyIsNull(frame.rightMargin()) && qFuzzyIsNull(frame.border())
           && qFuzzyIsNull(frame.padding()) && !frame.hasProperty(QTextFormat::FrameWidth)
           && root->childFrames().isEmpty()
           && !(document.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators);
}

/// The layout Qt keeps of `block`, none when it has made none: QTextBlock::layout makes one.
QTextLayout *layoutIfAny(const QTextBlock &block)
{
    return QTextDocumentPrivate::get(block)->blockMap().fragment(block.fragmentIndex())->layout;
}

} // namespace

InPlaceLineLayout::InPlaceLineLayout(QTextDocument *document)
    : QTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void InPlaceLineLayout::documentChanged(int from, int oldLength, int length)
{
    // With no page nothing is laid out, and the page coming back is a change of the whole text,
    // which lets go of every line's layout then. Letting go of the changed lines' layouts here as
    // well went over every line of the script again for each change of the whole of it made
    // meanwhile (the page taken away for a zoom, the new font, the new indents), some ten
    // milliseconds a time on the longest scripts.
    if (document()->pageSize().isNull()) {
        m_blockCount = document()->blockCount();
        QTextDocumentLayout::documentChanged(from, 0, 0);
        return;
    }
    // Counted at every change: an edit that leaves as many lines as there were and falls on one
    // of them made no line break and took none out.
    const int blocks = document()->blockCount();
    const bool sameLines = blocks == m_blockCount;
    m_blockCount = blocks;
    if (!m_held && layOutEdited(from, oldLength, length))
        return;
    // Without Qt's marks in reach, only an edit that leaves every offset where it was is laid
    // out here: the marks keep the offsets their lines had, and Qt's drawing and clicks find
    // their lines by them (a letter taken out above had a click land on the line below).
    if (sameLines && length == oldLength && !m_held && layOutInPlace(from, length))
        return;
    QTextDocumentLayout::documentChanged(from, oldLength, length);
}

QRectF InPlaceLineLayout::blockBoundingRect(const QTextBlock &block) const
{
    // Asked while the lines are still laid out a step a turn (the public status tells it without
    // reading Qt's marks), of a line far below those laid out: the answer is left to lookingFar.
    if (m_lookingFar && !m_lookingFarNow && block.isValid() && layoutStatus() < 100
        && block.layout()->lineCount() == 0) {
        auto *self = const_cast<InPlaceLineLayout *>(this);
        const std::optional<LayoutMarks> marks = LayoutMarks::of(self, document()->characterCount(), 0);
        const std::optional<int> waitingFrom = marks ? marks->waitingFrom() : std::nullopt;
        if (waitingFrom && block.position() > *waitingFrom + farBelowTheLayout) {
            m_lookingFarNow = true;
            m_lookingFar(block.position(), *waitingFrom);
            m_lookingFarNow = false;
        }
    }
    return QTextDocumentLayout::blockBoundingRect(block);
}

bool InPlaceLineLayout::countWaitingAsLaidOut()
{
    std::optional<LayoutMarks> marks = LayoutMarks::of(this, document()->characterCount(), 0);
    if (!marks || !marks->waitingFrom() || !marks->linesFoot())
        return false;
    marks->countWaitingAsLaidOut();
    return true;
}

void InPlaceLineLayout::startAheadLayoutAt(int position)
{
    // Qt's layout starts at the mark before the last one at or above the first line it lays out:
    // the mark goes on the line above that one.
    const QTextBlock above = document()->findBlock(position).previous();
    if (!above.isValid() || above.position() == 0)
        return;
    std::optional<LayoutMarks> marks = LayoutMarks::of(this, document()->characterCount(), 0);
    if (marks && !marks->waitingFrom())
        (void)marks->markLineOfNoHeightAbove(above.position());
}

bool InPlaceLineLayout::layOutWaiting(int from, int to)
{
    const QTextDocument &text = *document();
    if (!plainPage(text))
        return false;
    std::optional<LayoutMarks> marks = LayoutMarks::of(this, text.characterCount(), 0);
    if (!marks || marks->waitingFrom())
        return false;
    const QTextBlock first = text.findBlock(from);
    const QTextBlock last = text.findBlock(std::min(to, text.characterCount() - 1));
    if (!first.isValid() || !last.isValid() || last.blockNumber() < first.blockNumber())
        return false;
    const QTextBlock previous = first.previous();
    if (previous.isValid() && (previous.layout()->lineCount() == 0 || !laidOutPlainly(previous)))
        return false;
    // Lines of no height, laid out plainly, take no room on the page: the lines below stand
    // where the line above them ends, and move by all the stretch takes once laid out.
    for (QTextBlock block = first;; block = block.next()) {
        if (block.layout()->lineCount() > 0 || !laidOutPlainly(block))
            return false;
        if (block == last)
            break;
    }
    const QFixed top = previous.isValid() ? placeUnder(previous) : marks->pageTop();
    std::vector<LayoutMarks::Place> placed;
    const QFixed y = layOutStretch(first, last, top, marks->markAtOrAbove(first.position()), placed);
    const QTextBlock next = last.next();
    const QFixed moved = y - top;
    if (moved != 0) {
        // A line never laid out has no layout of its own yet: one made for each of a hundred
        // thousand lines took a quarter of a second, and it is placed once laid out.
        const QPointF by(0, moved.toReal());
        for (QTextBlock block = next; block.isValid(); block = block.next()) {
            QTextLayout *layout = layoutIfAny(block);
            if (layout && block.isVisible())
                layout->setPosition(layout->position() + by);
        }
    }
    marks->follow(first.position(), next.isValid() ? next.position() : text.characterCount(), 0, moved, placed);
    const qreal pageLeft = first.layout()->position().x();
    emit update(QRectF(pageLeft, top.toReal(), text.pageSize().width(), qreal(INT_MAX) - top.toReal()));
    return true;
}

bool InPlaceLineLayout::laidOutPlainly(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    return block.isVisible() && format.lineHeightType() == QTextBlockFormat::SingleHeight && format.indent() == 0
           && !block.textList() && qFuzzyIsNull(format.topMargin()) && qFuzzyIsNull(format.bottomMargin())
           && !(format.pageBreakPolicy() & (QTextFormat::PageBreak_AlwaysBefore | QTextFormat::PageBreak_AlwaysAfter));
}

bool InPlaceLineLayout::layOutInPlace(int from, int length)
{
    const QTextDocument &text = *document();
    // Lines still waiting for their first layout are laid out by Qt's walk.
    if (layoutStatus() != 100 || !plainPage(text))
        return false;
    const QTextBlock block = text.findBlock(from);
    if (!block.isValid() || from + length > block.position() + block.length())
        return false;
    const QTextBlock next = block.next();
    const QTextBlock previous = block.previous();
    if (!next.isValid() || !laidOutPlainly(block) || !laidOutPlainly(next)
        || (previous.isValid() && !laidOutPlainly(previous)))
        return false;

    const QFixed top = QFixed::fromReal(block.layout()->position().y());
    const QFixed y = layOutAt(block, top);
    // The next line stands where this one ends when it kept its height: nothing below moves.
    if (QFixed::fromReal(next.layout()->position().y()) != y)
        return false;
    const qreal pageLeft = block.layout()->position().x();
    emit update(QRectF(pageLeft, top.toReal(), text.pageSize().width(), (y - top).toReal()));
    return true;
}

QFixed InPlaceLineLayout::layOutStretch(const QTextBlock &first, const QTextBlock &last, QFixed top,
                                        LayoutMarks::Place lastMark, std::vector<LayoutMarks::Place> &placed) const
{
    QFixed y = top;
    for (QTextBlock block = first;; block = block.next()) {
        if (block.position() != lastMark.position && y - lastMark.y > LayoutMarks::spacing) {
            lastMark = {block.position(), y};
            placed.push_back(lastMark);
        }
        y = layOutAt(block, y);
        if (block == last)
            return y;
    }
}

QFixed InPlaceLineLayout::layOutAt(const QTextBlock &block, QFixed top) const
{
    const QTextDocument &text = *document();
    // As Qt lays out a line of the root frame, with no floats or pages to make room for.
    QTextLayout *layout = block.layout();
    layout->setPosition(QPointF(layout->position().x(), top.toReal()));
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = text.defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = text.defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(QGuiApplicationPrivate::visualAlignment(direction, alignment));
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wrapsAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const QFixed pageLeft = QFixed::fromReal(layout->position().x());
    const QFixed pageRight = pageLeft + QFixed::fromReal(text.pageSize().width());
    const QFixed lineLeft = pageLeft + QFixed::fromReal(format.leftMargin());
    const QFixed lineRight = pageRight - QFixed::fromReal(format.rightMargin());
    QFixed y = top;
    QFixed bottom;
    bool firstLine = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        QFixed left = lineLeft;
        QFixed right = lineRight;
        if (firstLine) {
            const QFixed indent = QFixed::fromReal(format.textIndent());
            if (direction == Qt::LeftToRight)
                left += indent;
            else
                right -= indent;
            firstLine = false;
        }
        line.setLineWidth((right - left).toReal());
        if (QFixed::fromReal(line.naturalTextWidth()) > right - left) {
            // A word wider than the line: broken anywhere, and the line as wide as it needs.
            line.setLineWidth((right - left).toReal());
            if (QFixed::fromReal(line.naturalTextWidth()) > right - left) {
                if (wrapsAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), (right - left).toReal()));
                if (wrapsAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const QFixed lineHeight = QFixed::fromReal(qCeil(line.ascent() + line.descent() + line.leading()));
        const QFixed lineBottom = QFixed::fromReal(line.height());
        line.setPosition(QPointF((left - pageLeft).toReal(), (y - top).toReal()));
        bottom = y + lineBottom;
        y += lineHeight;
    }
    y = qMax(y, bottom);
    layout->endLayout();

    return y;
}

QFixed InPlaceLineLayout::placeUnder(const QTextBlock &block)
{
    // As Qt's walk goes down a line laid out plainly: each row takes its height rounded up, and
    // the last row's own height when that reaches lower.
    const QTextLayout *layout = block.layout();
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const QFixed rowTop = QFixed::fromReal(layout->position().y()) + QFixed::fromReal(last.y());
    return qMax(rowTop + QFixed::fromReal(qCeil(last.ascent() + last.descent() + last.leading())),
                rowTop + QFixed::fromReal(last.height()));
}

bool InPlaceLineLayout::layOutEdited(int from, int oldLength, int length)
{
    const QTextDocument &text = *document();
    if (!plainPage(text))
        return false;
    const int grownBy = length - oldLength;
    std::optional<LayoutMarks> marks = LayoutMarks::of(this, text.characterCount(), grownBy);
    if (!marks)
        return false;
    // The lines the edit falls on, as Qt's walk takes them: the line just after it too when the
    // edit ends at its start (a line break put in at a line's end makes an empty line there).
    // However many they are, Qt's walk would lay out each of them as well; it is the lines below
    // that it need not go over.
    // An edit of the last line is told to reach over the text's closing separator, past its end.
    const QTextBlock first = text.findBlock(from);
    const QTextBlock last = text.findBlock(std::min(from + length, text.characterCount() - 1));
    if (!first.isValid() || !last.isValid())
        return false;
    // No line below when the edit falls on the script's last line, where writers most often type.
    const QTextBlock next = last.next();
    const QTextBlock previous = first.previous();
    // Offsets of the text before the edit: where the edited lines ended, and where the lines
    // still waiting for their first layout start (a long script just opened is laid out a step
    // a turn). Told of an edit above those, Qt's walk goes on over every one of them, taking
    // each for a line of no height, and counts the layout done: the key typed the moment a long
    // script opened held the window for the whole script, and its lines went on standing at
    // the top until the styles laid them out again, each time with a walk over all below.
    const int editedTo = next.isValid() ? next.position() - grownBy : text.characterCount() - grownBy;
    const std::optional<int> waitingFrom = marks->waitingFrom();
    if (waitingFrom && editedTo > *waitingFrom)
        return false;
    const bool nextWaits = waitingFrom && editedTo == *waitingFrom;
    if ((next.isValid() && !laidOutPlainly(next)) || (previous.isValid() && !laidOutPlainly(previous)))
        return false;
    for (QTextBlock block = first;; block = block.next()) {
        if (!laidOutPlainly(block))
            return false;
        if (block == last)
            break;
    }
    // The edited lines stand under the line above them, or at the top of the page; the one below
    // them still stands where it stood, and without one laid out the walk last stopped where it
    // would stand. Their own places are not read: a line joined to the one above may keep the
    // place of either.
    if ((next.isValid() && !nextWaits && next.layout()->lineCount() == 0)
        || (previous.isValid() && previous.layout()->lineCount() == 0))
        return false;
    const std::optional<QFixed> oldBottom = next.isValid() && !nextWaits
                                                ? std::optional(QFixed::fromReal(next.layout()->position().y()))
                                                : marks->linesFoot();
    const QFixed top = previous.isValid() ? placeUnder(previous) : marks->pageTop();
    if (!oldBottom || top > *oldBottom)
        return false;

    // Marks go at the start of the lines the walk would set them at, counted from the last mark
    // above the edit, which stays.
    std::vector<LayoutMarks::Place> placed;
    const QFixed y = layOutStretch(first, last, top, marks->markAtOrAbove(first.position()), placed);
    // Every line below moves by as much as the edited lines grew: its place only, as Qt's walk
    // moves a line it need not lay out again (a hidden one stays), without the walk's reading of
    // each line's looks and rows, which took tens of milliseconds over a hundred thousand lines.
    // Lines waiting for their first layout are placed by it.
    const QFixed moved = y - *oldBottom;
    if (moved != 0) {
        const qreal by = moved.toReal();
        const int laidOutTo = waitingFrom ? *waitingFrom + grownBy : text.characterCount();
        for (QTextBlock block = next; block.isValid() && block.position() < laidOutTo; block = block.next()) {
            if (!block.isVisible())
                continue;
            QTextLayout *layout = block.layout();
            layout->setPosition(layout->position() + QPointF(0, by));
        }
    }
    marks->follow(first.position(), editedTo, grownBy, moved, placed);
    const qreal pageLeft = first.layout()->position().x();
    // Moved lines are drawn again down to the foot of the page, as Qt's walk has them.
    const qreal bottom = moved != 0 ? qreal(INT_MAX) : y.toReal();
    emit update(QRectF(pageLeft, top.toReal(), text.pageSize().width(), bottom - top.toReal()));
    return true;
}

} // namespace tolvex
