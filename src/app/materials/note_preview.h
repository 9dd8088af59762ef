// A note's Markdown drawn as the report renderer's themed PDF pages, small inside the detail
// pane; and the full-size rendering the report preview sheet shows.
#pragma once

#include "app/sheets/report_preview_sheet.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

namespace tolvex {

struct ReportTheme;

class NotePreview : public QWidget
{
    Q_OBJECT

public:
    /// Shown instead of a note that is empty or only white space.
    [[nodiscard]] static QString placeholderMarkdown();
    explicit NotePreview(QWidget *parent = nullptr);

    /// Renders `markdown` in `theme` unless this same text and theme id were the last asked
    /// for (rendered or failed): layout passes and edits elsewhere in the pane cost nothing.
    void setContent(const QString &markdown, const ReportTheme &theme);

    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    /// Why no page can be drawn at all (the PDF module cannot be loaded); empty otherwise.
    [[nodiscard]] const QString &unavailableReason() const { return m_unavailable; }
    /// How many times a render was attempted.
    [[nodiscard]] int renderCount() const { return m_renders; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render(const QString &markdown, const ReportTheme &theme);

    std::optional<size_t> m_lastHash;
    QList<QImage> m_pages;
    QString m_unavailable;
    int m_renders = 0;
};

/// What the full-size preview of a note named `name` renders: its text under its name as the
/// document's title (the page's masthead rule would otherwise stand empty above the text),
/// unless the text opens with a title of its own; the placeholder when it is blank.
[[nodiscard]] QString notePreviewMarkdown(const QString &markdown, const QString &name);

/// Renders `notePreviewMarkdown` full-size into the temporary folder as "<name> — preview.pdf",
/// where the name is `title` or "Note"; nothing when the renderer fails. The request names the
/// sheet `name` and suggests "<name>.pdf".
[[nodiscard]] std::optional<ReportPreviewRequest> renderFullNotePreview(const QString &markdown, const QString &title,
                                                                        const ReportTheme &theme);

} // namespace tolvex
