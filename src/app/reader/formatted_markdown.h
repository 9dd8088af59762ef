// Markdown answers drawn as one block of styled text, line by line: three heading levels,
// bullets and table rows by how a line starts, emphasis, code and links inside a line.
#pragma once

#include <QString>
#include <QTextBrowser>

#include <vector>

class QTextDocument;

namespace tolvex {

class FormattedMarkdown
{
public:
    /// A piece of one line with the inline styles that apply to it.
    struct Run
    {
        QString text;
        bool bold = false;
        bool italic = false;
        bool code = false;
        bool strikethrough = false;
        QString link;   ///< the target of a link, else empty

        friend bool operator==(const Run &, const Run &) = default;
    };

    /// The font of a whole line: a heading level or the surrounding text's.
    enum class LineStyle { inherited, title3, headline, subheadline };

    struct Line
    {
        LineStyle style = LineStyle::inherited;
        std::vector<Run> runs;   ///< empty for a blank line

        [[nodiscard]] QString plainText() const;
        friend bool operator==(const Line &, const Line &) = default;
    };

    /// One output line per line feed of `markdown` (a carriage return stays in its line); spaces
    /// and tabs around each line are dropped before it is read.
    [[nodiscard]] static std::vector<Line> lines(const QString &markdown);
    /// One source line, already trimmed.
    [[nodiscard]] static Line renderLine(const QString &line);
    /// Emphasis ("*", "_", "**", "__", "***"), strikethrough ("~~"), code spans and "[text](url)"
    /// links; a marker without its partner stays as typed, and a backslash escapes a marker.
    [[nodiscard]] static std::vector<Run> inlineMarkdown(const QString &text);

    /// The styled text of `markdown` in a new document (owned by the caller), in `baseFont`.
    [[nodiscard]] static QTextDocument *document(const QString &markdown, const QFont &baseFont);
};

/// A read-only, selectable view of Markdown that grows with its text instead of scrolling.
class FormattedMarkdownView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit FormattedMarkdownView(const QString &markdown = {}, QWidget *parent = nullptr);

    void setMarkdownText(const QString &markdown);
    [[nodiscard]] const QString &markdownText() const { return m_markdown; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_markdown;
};

} // namespace tolvex
