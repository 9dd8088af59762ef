// An edited line laid out where it stands, when that moves no line below it.
#include "app/write/in_place_line_layout.h"

#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qguiapplication_p.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QtMath>

namespace tolvex {

namespace {

/// How far above a change the lines an in-place edit moved may start for the change to lay
/// them out again with its own: a few lines of a script.
constexpr int mostLaidOutWithTheChange = 4096;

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

} // namespace

InPlaceLineLayout::InPlaceLineLayout(QTextDocument *document)
    : QTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void InPlaceLineLayout::documentChanged(int from, int oldLength, int length)
{
    // With no page nothing is laid out (Qt lays the whole text out once the page comes back).
    if (document()->pageSize().isNull()) {
        m_blockCount = document()->blockCount();
        QTextDocumentLayout::documentChanged(from, oldLength, length);
        return;
    }
    // Counted at every change: an edit that leaves as many lines as there were and falls on one
    // of them made no line break and took none out.
    const int blocks = document()->blockCount();
    const bool sameLines = blocks == m_blockCount;
    m_blockCount = blocks;
    if (sameLines && !m_held && layOutInPlace(from, length)) {
        if (length != oldLength && (m_movedFrom < 0 || from < m_movedFrom))
            m_movedFrom = from;
        return;
    }
    // Qt's layout resumes its walk from the last line it marked before the change, found by the
    // offset that line had when it was marked: lines past an edit laid out here have moved
    // since. A walk from above them marks them anew. Near the change, that walk is the change's
    // own, taken from the line of the first moved offset; far from it, a walk of its own first.
    if (m_movedFrom >= 0 && m_movedFrom < from) {
        const QTextBlock moved = document()->findBlock(int(m_movedFrom));
        const int anchor = moved.isValid() ? moved.position() : 0;
        m_movedFrom = -1;
        if (from - anchor <= mostLaidOutWithTheChange) {
            QTextDocumentLayout::documentChanged(anchor, from - anchor + oldLength, from - anchor + length);
            return;
        }
        QTextDocumentLayout::documentChanged(anchor, 0, 0);
    }
    m_movedFrom = -1;
    QTextDocumentLayout::documentChanged(from, oldLength, length);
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

    // As Qt lays out a line of the root frame, with no floats or pages to make room for.
    QTextLayout *layout = block.layout();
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
    const QFixed top = QFixed::fromReal(layout->position().y());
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

    // The next line stands where this one ends when it kept its height: nothing below moves.
    if (QFixed::fromReal(next.layout()->position().y()) != y)
        return false;
    emit update(QRectF(pageLeft.toReal(), top.toReal(), (pageRight - pageLeft).toReal(), (y - top).toReal()));
    return true;
}

} // namespace tolvex
