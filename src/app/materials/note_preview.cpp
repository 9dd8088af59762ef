#include "app/materials/note_preview.h"

#include "app/kit/export_jobs.h"
#include "core/private_temporary_folder.h"
#include "output/markdown_pdf_renderer.h"
#include "output/pdf_backend.h"
#include "output/report_theme.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tolvex {

namespace {
constexpr int minimumPreviewHeight = 360;
constexpr int pageGap = 8;
/// Sharp enough for the widest pane on a high-density screen, and no sharper.
constexpr double maximumDpi = 144;
/// Pages kept drawn on either side of those in sight: a step back shows at once, and scrolling
/// through a note of thousands of pages does not keep every page it passed.
constexpr int keptBeside = 2;

QString textToRender(const QString &markdown)
{
    return markdown.trimmed().isEmpty() ? NotePreview::placeholderMarkdown() : markdown;
}
} // namespace

/// What a pool thread hands back: the PDF opened and measured, or why it cannot be.
struct NotePreview::Drawing
{
    std::shared_ptr<pdf::Pages> document;
    std::vector<QSizeF> pageSizes;
    QString unavailable;
};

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

NotePreview::~NotePreview() = default;

void NotePreview::forgetContent()
{
    m_lastHash.reset();
}

void NotePreview::setContent(const QString &markdown, const ReportTheme &theme)
{
    const size_t hash = qHashMulti(0, markdown, theme.id);
    if (m_lastHash == hash)
        return;
    // Remembered before drawing: a drawing that fails is not tried again for the same input.
    m_lastHash = hash;
    ++m_renders;
    const quint64 generation = ++m_generation;
    // A file of this drawing's own in the private folder: no other user can read the note or
    // put a file of theirs in its place, and nothing is left behind once the pages are read.
    const QString path = PrivateTemporaryFolder::newFilePath(QStringLiteral("note-preview-"), QStringLiteral(".pdf"));
    if (path.isEmpty()) {
        m_preparing = false;
        update();
        return;
    }
    m_preparing = true;
    update();
    // A note of thousands of lines takes seconds to lay out and read back: done from plain
    // values on a pool thread, so the window keeps taking keys; only the pages in sight are then
    // drawn here, one at a time.
    auto draw = [text = textToRender(markdown), theme, path](const ExportTicket &) -> std::optional<Drawing> {
        QString failure;
        const pdf::Backend *module = pdf::backend(&failure);
        if (!module)
            return Drawing{{}, {}, pdf::unavailableMessage(failure)};
        if (!MarkdownPDFRenderer::render(text, path, theme))
            return std::nullopt;
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        QFile::remove(path);
        Drawing drawing;
        drawing.document = module->openData(bytes);
        if (!drawing.document || drawing.document->count() <= 0)
            return std::nullopt;
        for (int i = 0; i < drawing.document->count(); ++i)
            drawing.pageSizes.push_back(drawing.document->size(i).value_or(QSizeF(612, 792)));
        return drawing;
    };
    runExport<std::optional<Drawing>>(this, std::move(draw),
                                      [this, generation](const Outcome<std::optional<Drawing>> &outcome) {
                                          // A later content's drawing has been asked for: this one is stale.
                                          if (generation != m_generation)
                                              return;
                                          m_preparing = false;
                                          if (outcome.ok() && outcome.value->has_value())
                                              take(**outcome.value);
                                          update();
                                      });
}

void NotePreview::take(Drawing drawing)
{
    if (!drawing.document) {
        m_unavailable = drawing.unavailable;
        return;
    }
    m_unavailable.clear();
    m_document = std::move(drawing.document);
    m_pageSizes = std::move(drawing.pageSizes);
    m_drawn.clear();
    updateGeometry();
    setMinimumHeight(heightForWidth(width()));
}

QImage NotePreview::pageImage(int index) const
{
    const auto drawn = m_drawn.find(index);
    return drawn == m_drawn.end() ? QImage() : drawn->second.image;
}

int NotePreview::heightForWidth(int width) const
{
    int height = 0;
    for (const QSizeF &page : m_pageSizes) {
        if (page.width() > 0)
            height += int(page.height() * width / page.width()) + pageGap;
    }
    return std::max(height, minimumPreviewHeight);
}

QSize NotePreview::sizeHint() const
{
    return {280, heightForWidth(280)};
}

QRect NotePreview::pageRect(int index) const
{
    int top = 0;
    for (int i = 0; i < index; ++i) {
        const QSizeF &page = m_pageSizes[size_t(i)];
        if (page.width() > 0)
            top += int(page.height() * width() / page.width()) + pageGap;
    }
    const QSizeF &page = m_pageSizes[size_t(index)];
    return {0, top, width(), page.width() > 0 ? int(page.height() * width() / page.width()) : 0};
}

std::pair<int, int> NotePreview::pagesMeeting(const QRect &area) const
{
    int first = -1;
    int last = 0;
    int top = 0;
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF &page = m_pageSizes[size_t(i)];
        const int height = page.width() > 0 ? int(page.height() * width() / page.width()) : 0;
        if (top > area.bottom())
            break;
        if (top + height > area.top()) {
            if (first < 0)
                first = i;
            last = i + 1;
        }
        top += height + pageGap;
    }
    return first < 0 ? std::pair{0, 0} : std::pair{first, last};
}

void NotePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pages scale to the width; the height follows so every page shows in full.
    const int wanted = heightForWidth(width());
    if (minimumHeight() != wanted)
        setMinimumHeight(wanted);
}

void NotePreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_pageSizes.empty()) {
        const QString text = m_preparing ? QStringLiteral("Preparing\u2026") : m_unavailable;
        if (text.isEmpty())
            return;
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto [first, last] = pagesMeeting(event->rect());
    bool waiting = false;
    for (int i = first; i < last; ++i) {
        const QRect page = pageRect(i);
        const auto drawn = m_drawn.find(i);
        // Blank paper until its turn comes; a page drawn for another width is scaled meanwhile.
        if (drawn != m_drawn.end())
            painter.drawImage(page, drawn->second.image);
        else
            painter.fillRect(page, Qt::white);
        if (drawn == m_drawn.end() || drawn->second.width != width())
            waiting = true;
    }
    if (waiting)
        scheduleDrawing();
}

void NotePreview::scheduleDrawing()
{
    if (m_drawingScheduled)
        return;
    m_drawingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_drawingScheduled = false;
        drawNextPage();
    });
}

void NotePreview::drawNextPage()
{
    if (!m_document || width() <= 0)
        return;
    const QRect sight = visibleRegion().boundingRect();
    if (sight.isEmpty())
        return;
    const auto [first, last] = pagesMeeting(sight);
    // Only the pages near the sight are kept.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        if (it->first < first - keptBeside || it->first >= last + keptBeside)
            it = m_drawn.erase(it);
        else
            ++it;
    }
    for (int i = first; i < last; ++i) {
        const auto drawn = m_drawn.find(i);
        if (drawn != m_drawn.end() && drawn->second.width == width())
            continue;
        const QSizeF points = m_pageSizes[size_t(i)];
        const double dpi = points.width() > 0
                               ? std::min(maximumDpi, width() * devicePixelRatioF() * 72.0 / points.width())
                               : maximumDpi;
        m_drawn[i] = {m_document->render(i, dpi), width()};
        update(pageRect(i));
        if (i + 1 < last)
            scheduleDrawing();
        return;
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

FullNotePreview fullNotePreview(const QString &title)
{
    FullNotePreview preview;
    preview.name = title.isEmpty() ? QStringLiteral("Note") : title;
    preview.suggestedName = preview.name + QStringLiteral(".pdf");
    // A separator in the title would name a folder that does not exist.
    QString fileName = preview.name;
    fileName.replace(u'/', u'-');
    // The name is kept in the file's; a folder of its own keeps it unguessable.
    const QString folder = PrivateTemporaryFolder::newFolder();
    if (!folder.isEmpty())
        preview.pdfPath = QDir(folder).filePath(fileName + QStringLiteral(" \u2014 preview.pdf"));
    return preview;
}

} // namespace tolvex
