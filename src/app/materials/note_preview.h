// A note's Markdown drawn as the report renderer's themed PDF pages, small inside the detail
// pane; and what the full-size preview of a note is named and drawn from.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

struct ReportTheme;

namespace pdf {
class Pages;
}

class NotePreview : public QWidget
{
    Q_OBJECT

public:
    /// Shown instead of a note that is empty or only white space.
    [[nodiscard]] static QString placeholderMarkdown();
    explicit NotePreview(QWidget *parent = nullptr);
    ~NotePreview() override;

    /// Draws `markdown` in `theme` on a pool thread unless this same text and theme id were the
    /// last asked for (drawn, failed or still drawing): layout passes and edits elsewhere in the
    /// pane cost nothing. Returns at once; the pages shown meanwhile stay until the new ones are
    /// ready, and a later call's pages are never replaced by an earlier call's.
    void setContent(const QString &markdown, const ReportTheme &theme);
    /// The next setContent draws even the text and theme last asked for.
    void forgetContent();

    /// Pages of the last drawing taken, drawn here only as they come into sight.
    [[nodiscard]] int pageCount() const { return int(m_pageSizes.size()); }
    /// Whether the last content asked for is still being drawn.
    [[nodiscard]] bool isPreparing() const { return m_preparing; }
    /// Why no page can be drawn at all (the PDF module cannot be loaded); empty otherwise.
    [[nodiscard]] const QString &unavailableReason() const { return m_unavailable; }
    /// How many times a drawing was begun.
    [[nodiscard]] int renderCount() const { return m_renders; }
    /// The page as drawn for the width shown, or a null image while it is out of sight or waits.
    [[nodiscard]] QImage pageImage(int index) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Drawing;

    void take(Drawing drawing);
    /// The pages that meet `area` (in this widget), as a half-open range.
    [[nodiscard]] std::pair<int, int> pagesMeeting(const QRect &area) const;
    [[nodiscard]] QRect pageRect(int index) const;
    /// Draws the next page in sight that waits, one per turn of the event loop, so that no turn
    /// draws more than a page however long the note.
    void scheduleDrawing();
    void drawNextPage();

    std::optional<size_t> m_lastHash;
    quint64 m_generation = 0;
    bool m_preparing = false;
    std::shared_ptr<pdf::Pages> m_document;
    std::vector<QSizeF> m_pageSizes;   ///< in points
    struct DrawnPage
    {
        QImage image;
        int width = 0;   ///< of this widget when drawn: another width draws it again
    };
    std::map<int, DrawnPage> m_drawn;   ///< only pages near the sight are kept
    bool m_drawingScheduled = false;
    QString m_unavailable;
    int m_renders = 0;
};

/// What the full-size preview of a note named `name` renders: its text under its name as the
/// document's title (the page's masthead rule would otherwise stand empty above the text),
/// unless the text opens with a title of its own; the placeholder when it is blank.
[[nodiscard]] QString notePreviewMarkdown(const QString &markdown, const QString &name);

/// Where and under which names a note's full-size preview is shown.
struct FullNotePreview
{
    QString name;            ///< `title`, or "Note": the sheet's heading and the failure's wording
    QString suggestedName;   ///< "<name>.pdf"
    /// "<name> — preview.pdf" in a new folder of the private temporary one; empty when no
    /// folder can be made there.
    QString pdfPath;
};

/// The names and the file of the full-size preview of a note titled `title`.
[[nodiscard]] FullNotePreview fullNotePreview(const QString &title);

} // namespace tolvex
