#include "app/sheets/report_preview_sheet.h"

#include "app/document/user_prompts.h"
#include "core/atomic_file.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tolvex {

namespace {

std::unique_ptr<Poppler::Document> openPdf(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

} // namespace

ReportPreviewSheet::ReportPreviewSheet(ReportPreviewRequest request, UserPrompts &prompts, StoreAction store,
                                       QWidget *parent)
    : QDialog(parent)
    , m_request(std::move(request))
    , m_prompts(prompts)
    , m_store(std::move(store))
{
    setWindowTitle(m_request.title);
    setMinimumSize(720, 600);
    resize(760, 900);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(12);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("reportTitle"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setText(title->fontMetrics().elidedText(m_request.title, Qt::ElideMiddle, 360));
    title->setToolTip(m_request.title);
    header->addWidget(title);
    header->addStretch();

    auto *print = new QPushButton(QStringLiteral("Print…"), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("Print this report"));
    print->setAccessibleName(QStringLiteral("Print report"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    header->addWidget(print);

    auto *save = new QPushButton(QStringLiteral("Export…"), this);
    save->setObjectName(QStringLiteral("exportButton"));
    save->setToolTip(QStringLiteral("Save this report as a PDF"));
    save->setAccessibleName(QStringLiteral("Export report as PDF"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { savePDF(); });
    header->addWidget(save);

    if (m_store) {
        m_storeButton = new QPushButton(QStringLiteral("Store in Materials"), this);
        m_storeButton->setObjectName(QStringLiteral("storeButton"));
        m_storeButton->setToolTip(QStringLiteral("Save this report as a PDF in Supporting Materials"));
        m_storeButton->setAutoDefault(false);
        connect(m_storeButton, &QPushButton::clicked, this, [this] { storeInMaterials(); });
        header->addWidget(m_storeButton);
    }

    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &ReportPreviewSheet::dismissed);
    header->addWidget(done);
    layout->addLayout(header);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *pages = new QWidget(scroll);
    m_pages = new QVBoxLayout(pages);
    m_pages->setAlignment(Qt::AlignHCenter);
    m_pages->setSpacing(16);
    scroll->setWidget(pages);
    layout->addWidget(scroll, 1);

    loadPages();
}

void ReportPreviewSheet::loadPages()
{
    const auto document = openPdf(m_request.pdfPath);
    if (!document)
        return;
    m_pageCount = document->numPages();
    for (int i = 0; i < m_pageCount; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        auto *label = new QLabel(m_pages->parentWidget());
        const QImage image = page->renderToImage(96, 96);
        label->setPixmap(QPixmap::fromImage(image));
        label->setFrameShape(QFrame::Box);
        m_pages->addWidget(label);
    }
}

bool ReportPreviewSheet::savePDF()
{
    const std::optional<ExportChoice> choice = m_prompts.chooseExportLocation(
        {QStringLiteral("Export ") + m_request.title, m_request.suggestedName, QStringLiteral("pdf"),
         QStringLiteral("PDF document"), {}, false});
    if (!choice)
        return false;
    QFile source(m_request.pdfPath);
    bool written = source.open(QIODevice::ReadOnly);
    if (written)
        written = writeFileAtomically(choice->path, source.readAll());
    if (!written) {
        m_prompts.showError(QStringLiteral("Could not write the %1 PDF to %2.").arg(m_request.title, choice->path));
        return false;
    }
    emit dismissed();
    return true;
}

void ReportPreviewSheet::storeInMaterials()
{
    if (!m_store)
        return;
    QFile source(m_request.pdfPath);
    if (!source.open(QIODevice::ReadOnly))
        return;
    m_store(m_request.title, source.readAll());
}

bool ReportPreviewSheet::printReport()
{
    return m_prompts.print(m_request.title, [this](QPrinter &printer) {
        const auto document = openPdf(m_request.pdfPath);
        if (!document || document->numPages() == 0)
            return false;
        printer.setFullPage(true);
        QPainter painter;
        for (int i = 0; i < document->numPages(); ++i) {
            const std::unique_ptr<Poppler::Page> page = document->page(i);
            if (!page)
                return false;
            if (i == 0 ? !painter.begin(&printer) : !printer.newPage())
                return false;
            // Drawn at the printer's resolution so text stays sharp on paper.
            const QRectF target = painter.viewport();
            const double dpi = std::min(300, printer.resolution());
            const QImage image = page->renderToImage(dpi, dpi);
            painter.drawImage(QRectF(target.topLeft(), QSizeF(image.width() * printer.resolution() / dpi,
                                                                image.height() * printer.resolution() / dpi)),
                              image);
        }
        return painter.end();
    });
}

} // namespace tolvex
