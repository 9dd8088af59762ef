// Markdown read back as a Markdown viewer shows it (Qt's reader, GitHub dialect): each block with
// what kind of block it became and whether any of its text was styled.
#pragma once

#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace tolvex::testing {

struct MarkdownBlock
{
    QString text;
    QString kind;          ///< "paragraph", "heading", "list item", "quote", "code", "rule" or "table cell"
    bool styled = false;   ///< some of its text is bold (beyond a heading's own weight), italic, struck,
                           ///< underlined, code or a link
};

inline QString markdownBlockKind(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() > 0)
        return QStringLiteral("heading");
    if (block.textList())
        return QStringLiteral("list item");
    if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0)
        return QStringLiteral("quote");
    if (format.hasProperty(QTextFormat::BlockCodeFence) || format.hasProperty(QTextFormat::BlockCodeLanguage)
        || block.charFormat().fontFixedPitch())
        return QStringLiteral("code");
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return QStringLiteral("rule");
    if (QTextCursor(block).currentTable())
        return QStringLiteral("table cell");
    return QStringLiteral("paragraph");
}

/// A heading's text is bold of itself: there only the other looks count.
inline bool isStyled(const QTextBlock &block)
{
    const bool headingWeight = block.blockFormat().headingLevel() > 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if ((format.fontWeight() > QFont::Normal && !headingWeight) || format.fontItalic() || format.fontStrikeOut()
            || format.fontUnderline() || format.isAnchor() || format.fontFixedPitch())
            return true;
    }
    return false;
}

/// The blocks `markdown` reads as, empty ones (blank lines, a rule's own paragraph) left out
/// unless they are rules.
inline QList<MarkdownBlock> markdownBlocks(const QString &markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QList<MarkdownBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString kind = markdownBlockKind(block);
        if (block.text().isEmpty() && kind != QStringLiteral("rule"))
            continue;
        blocks.append({block.text(), kind, isStyled(block)});
    }
    return blocks;
}

} // namespace tolvex::testing
