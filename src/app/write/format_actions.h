// The Format menu's edits as pure text transforms, and the router that carries them out on the
// editor's text view.
#pragma once

#include "app/write/inline_markup.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTextEdit;

namespace tolvex {

namespace FormatActions {

/// One edit: put `replacement` over `replacementRange`, then select `selection` (in the text
/// after the change).
struct Result
{
    TextRange replacementRange;
    QString replacement;
    TextRange selection;
    friend bool operator==(const Result &, const Result &) = default;
};

/// `open` + selected text + `close`; the wrapped text stays selected (with no selection the caret
/// sits between the markers).
[[nodiscard]] Result wrap(const QString &text, const TextRange &selection, const QString &open, const QString &close);
/// "> " … " <".
[[nodiscard]] Result center(const QString &text, const TextRange &selection);
/// "/* " … " */".
[[nodiscard]] Result insertBoneyard(const QString &text, const TextRange &selection);
/// "[[" … "]]".
[[nodiscard]] Result insertNote(const QString &text, const TextRange &selection);
/// With `toggle`, removes the markers when the selection holds them or sits right inside them;
/// a single-character marker that is part of a longer one ("*" beside "**") is not removed.
[[nodiscard]] Result toggleWrap(const QString &text, const TextRange &selection, const QString &open,
                                const QString &close, bool toggle);
/// "[" + selected text + "](" + url + ")", the link text selected.
[[nodiscard]] Result insertLink(const QString &text, const TextRange &selection, const QString &url);
/// Starts the caret's line with `prefix` unless it already starts with it.
[[nodiscard]] Result prefixLine(const QString &text, const TextRange &selection, const QString &prefix);
/// Puts `line` on a line of its own after the line holding `location`, ending it as that line ends.
[[nodiscard]] Result insertLineAfterCurrent(const QString &text, qsizetype location, const QString &line);

} // namespace FormatActions

/// Carries Format menu commands out on the editor's text view, through the view's own editing
/// path so that the change reaches the document as typing does. One per document window.
class FormatRouter : public QObject
{
    Q_OBJECT

public:
    using LinkPrompt = std::function<std::optional<QString>()>;

    explicit FormatRouter(QObject *parent = nullptr);

    [[nodiscard]] QTextEdit *textView() const { return m_textView; }
    void setTextView(QTextEdit *textView) { m_textView = textView; }
    /// Replaces the modal "Insert Link" question (tests answer it).
    void setLinkPrompt(LinkPrompt prompt) { m_linkPrompt = std::move(prompt); }

    /// Whether `name` is one of the Format menu's commands.
    [[nodiscard]] static bool isFormatCommand(const QString &name);
    /// Runs the command on the text view; false when it is no Format command, there is no text
    /// view, or the view is read-only.
    bool handleCommand(const QString &name);

    /// Applies `result` to `textView` unless it is read-only.
    static void apply(const FormatActions::Result &result, QTextEdit *textView);
    /// Asks for a link target; the answer trimmed, or nothing when cancelled or blank.
    [[nodiscard]] static std::optional<QString> promptForLinkURL(QWidget *parent);

private:
    QPointer<QTextEdit> m_textView;
    LinkPrompt m_linkPrompt;
};

} // namespace tolvex
