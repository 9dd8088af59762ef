#include "app/materials/note_preview.h"

#include "core/private_temporary_folder.h"
#include "output/markdown_pdf_renderer.h"
#include "output/pdf_backend.h"
#include "output/report_theme.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>

namespace tolvex {

namespace {
constexpr int minimumPreviewHeight = 360;
constexpr int pageGap = 8;

QString textToRender(const QString &markdown)
{
    return markdown.trimmed().isEmpty() ? NotePreview::placeholderMarkdown() : markdown;
}
} // namespace

QString NotePreview::placeholderMarkdown()
{
    return QStringLiteral("# Empty note\n\nNothing to preview yet.");
}

NotePreview::NotePreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notePreview"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(minimumPreviewHeight);
}

void NotePreview::setContent(const QString &markdown, const ReportTheme &theme)
{
    const size_t hash = qHashMulti(0, markdown, theme.id);
    if (m_lastHash == hash)
        return;
    // Remembered before rendering: a render that fails is not tried again for the same input.
    m_lastHash = hash;
    render(markdown, theme);
}

void NotePreview::render(const QString &markdown, const ReportTheme &theme)
{
    ++m_renders;
    QString failure;
    const pdf::Backend *module = pdf::backend(&failure);
    if (!module) {
        m_unavailable = pdf::unavailableMessage(failure);
        update();
        return;
    }
    // A file of this render's own in the private folder: no other user can read the note or put
    // a file of theirs in its place, and nothing is left behind once the pages are drawn.
    const QString path = PrivateTemporaryFolder::newFilePath(QStringLiteral("note-preview-"), QStringLiteral(".pdf"));
    if (path.isEmpty() || !MarkdownPDFRenderer::render(textToRender(markdown), path, theme))
        return;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    const std::unique_ptr<pdf::Pages> document = module->openData(bytes);
    if (!document)
        return;
    QList<QImage> pages;
    for (int i = 0; i < document->count(); ++i) {
        if (const QImage page = document->render(i, 144); !page.isNull())
            pages << page;
    }
    if (pages.isEmpty())
        return;
    m_pages = pages;
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
    update();
}

int NotePreview::heightForWidth(int width) const
{
    int height = 0;
    for (const QImage &page : m_pages) {
        if (page.width() > 0)
            height += page.height() * width / page.width() + pageGap;
    }
    return std::max(height, minimumPreviewHeight);
}

QSize NotePreview::sizeHint() const
{
    return {280, heightForWidth(280)};
}

void NotePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pages scale to the width; the height follows so every page shows in full.
    const int wanted = heightForWidth(width());
    if (minimumHeight() != wanted)
        setMinimumHeight(wanted);
}

void NotePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_pages.isEmpty() && !m_unavailable.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_unavailable);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int top = 0;
    for (const QImage &page : m_pages) {
        if (page.width() <= 0)
            continue;
        const int height = page.height() * width() / page.width();
        painter.drawImage(QRect(0, top, width(), height), page);
        top += height + pageGap;
    }
}

QString notePreviewMarkdown(const QString &markdown, const QString &name)
{
    if (markdown.trimmed().isEmpty())
        return NotePreview::placeholderMarkdown();
    if (markdown.trimmed().startsWith(u"# "))
        return markdown;
    return QStringLiteral("# ") + name + QStringLiteral("\n\n") + markdown;
}

std::optional<ReportPreviewRequest> renderFullNotePreview(const QString &markdown, const QString &title,
                                                          const ReportTheme &theme)
{
    const QString name = title.isEmpty() ? QStringLiteral("Note") : title;
    // A separator in the title would name a folder that does not exist.
    QString fileName = name;
    fileName.replace(u'/', u'-');
    // The name is shown and offered, so it is kept; a folder of its own keeps it unguessable.
    const QString folder = PrivateTemporaryFolder::newFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName + QStringLiteral(" \u2014 preview.pdf"));
    if (!MarkdownPDFRenderer::render(notePreviewMarkdown(markdown, name), path, theme))
        return std::nullopt;
    ReportPreviewRequest request;
    request.pdfPath = path;
    request.title = name;
    request.suggestedName = name + QStringLiteral(".pdf");
    return request;
}

} // namespace tolvex
