#include "app/sheets/report_preview_sheet.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "app/sheets/measured_pdf.h"
#include "app/sheets/pdf_pages_view.h"
#include "core/atomic_file.h"
#include "output/pdf_backend.h"
#include "print/chosen_pages.h"
#include "print/sheet_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

/// The PDF opened for drawing; nullptr when it cannot be read, or the PDF module cannot be
/// loaded, with the sentence to show in `unavailable`.
std::unique_ptr<pdf::Pages> openPdf(const QString &path, QString *unavailable = nullptr)
{
    QString failure;
    const pdf::Backend *module = pdf::backend(&failure);
    if (!module) {
        if (unavailable)
            *unavailable = pdf::unavailableMessage(failure);
        return nullptr;
    }
    return module->openFile(path);
}

// Wide enough for a Letter page at 96 dpi beside a scroll bar, and small enough for a 1280×800 screen.
constexpr QSize kInitialSize(880, 700);

} // namespace

ReportPreviewSheet::ReportPreviewSheet(ReportPreviewRequest request, UserPrompts &prompts, StoreAction store,
                                       QWidget *parent)
    : PreviewSheetFrame(request.title, {{720, 600}, kInitialSize, 360}, prompts, parent)
    , m_request(std::move(request))
    , m_store(std::move(store))
{
    auto *print = new QPushButton(QStringLiteral("Print…"));
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("Print this report"));
    print->setAccessibleName(QStringLiteral("Print report"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    addHeaderButton(print);

    auto *save = new QPushButton(QStringLiteral("Export…"));
    save->setObjectName(QStringLiteral("exportButton"));
    save->setToolTip(QStringLiteral("Save this report as a PDF"));
    save->setAccessibleName(QStringLiteral("Export report as PDF"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { savePDF(); });
    addHeaderButton(save);

    if (m_store) {
        m_storeButton = new QPushButton(QStringLiteral("Store in Materials"));
        m_storeButton->setObjectName(QStringLiteral("storeButton"));
        m_storeButton->setToolTip(QStringLiteral("Save this report as a PDF in Supporting Materials"));
        m_storeButton->setAutoDefault(false);
        connect(m_storeButton, &QPushButton::clicked, this, [this] { storeInMaterials(); });
        addHeaderButton(m_storeButton);
    }

    QVBoxLayout *layout = frameLayout();
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        resize(size().boundedTo(screen->availableGeometry().size()));

    m_view = new PdfPagesView(this);
    m_view->setObjectName(QStringLiteral("pagesScroll"));
    layout->addWidget(m_view, 1);

    m_buttons = {print, save};
    if (m_storeButton)
        m_buttons.append(m_storeButton);
    if (!isPreparing()) {
        loadPages(MeasuredPdf::open(m_request.pdfPath));
        return;
    }
    // Nothing to print or save yet: a key typed meanwhile presses no button. "Done" stays for
    // the mouse (and Escape), but a space typed on would close the sheet unread.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(false);
    doneButton()->setFocusPolicy(Qt::NoFocus);
    m_view->hide();
    m_preparing = new QLabel(QStringLiteral("Preparing %1…").arg(m_request.title), this);
    m_preparing->setObjectName(QStringLiteral("preparingLabel"));
    m_preparing->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_preparing, 1);
}

void ReportPreviewSheet::showPdf(const QString &path, MeasuredPdf measured)
{
    if (!isPreparing())
        return;
    m_request.pdfPath = path;
    delete m_preparing;
    m_preparing = nullptr;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(true);
    doneButton()->setFocusPolicy(Qt::StrongFocus);
    m_view->show();
    loadPages(std::move(measured));
}

ReportPreviewSheet::~ReportPreviewSheet() = default;

int ReportPreviewSheet::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreviewSheet::loadPages(MeasuredPdf measured)
{
    if (!measured.document) {
        if (!measured.unavailable.isEmpty()) {
            auto *why = new QLabel(measured.unavailable, this);
            why->setObjectName(QStringLiteral("pdfUnavailable"));
            why->setWordWrap(true);
            frameLayout()->insertWidget(frameLayout()->indexOf(m_view), why);
        }
        return;
    }
    // The view is not laid out yet while the sheet opens: it will be about as wide as the sheet.
    m_view->setDocument(std::move(measured), width());
}

bool ReportPreviewSheet::savePDF()
{
    const std::optional<QString> path =
        chooseCopyPath(m_request.suggestedName, QStringLiteral("pdf"), QStringLiteral("PDF document"));
    if (!path)
        return false;
    // A whole screenplay's PDF is megabytes: copied on a pool thread. The outcome comes while the
    // writer may be typing elsewhere, so a failure is told in a notice, which takes no keys.
    m_saving = true;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(false);
    const QString failure = copyFailure(QStringLiteral("PDF"), *path);
    runExport<std::optional<QString>>(
        this,
        [source = m_request.pdfPath, target = *path](const ExportTicket &ticket) -> std::optional<QString> {
            QFile file(source);
            if (!file.open(QIODevice::ReadOnly))
                return file.errorString();
            const QByteArray bytes = file.readAll();
            QString reason;
            bool written = false;
            if (!ticket.writeUnlessQuitting([&] { written = writeFileAtomically(target, bytes, &reason); }))
                return std::nullopt;   // the application is quitting: nobody waits for the copy
            return written ? std::nullopt : std::optional<QString>(reason);
        },
        [this, failure](const Outcome<std::optional<QString>> &outcome) {
            m_saving = false;
            for (QPushButton *button : std::as_const(m_buttons))
                button->setEnabled(true);
            if (outcome.ok() && !*outcome.value) {
                emit dismissed();
                return;
            }
            prompts().showNotice({failure, outcome.ok() ? **outcome.value : QString(), m_request.about});
        });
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
    return prompts().print(m_request.title, pageCount(), [this](QPrinter &printer) {
        const auto document = openPdf(m_request.pdfPath);
        if (!document || document->count() == 0)
            return false;
        const std::vector<int> pages = ChosenPages::of(printer, document->count());
        if (pages.empty())
            return false;
        printer.setFullPage(true);
        QPainter painter;
        for (const int page : pages) {
            // Drawn at the printer's resolution so text stays sharp on paper.
            const double dpi = std::min(300, printer.resolution());
            const QImage image = document->render(page - 1, dpi);
            const std::optional<QSizeF> size = document->size(page - 1);
            if (image.isNull() || !size)
                return false;
            // Each sheet takes its page's size and turn: a cast grid lies across its paper, and
            // on the dialog's upright sheet its right-hand columns fell off the edge.
            printer.setPageLayout(SheetLayout::of(*size));
            if (page == pages.front() ? !painter.begin(&printer) : !printer.newPage())
                return false;
            const QRectF target = painter.viewport();
            painter.drawImage(QRectF(target.topLeft(), QSizeF(image.width() * printer.resolution() / dpi,
                                                                image.height() * printer.resolution() / dpi)),
                              image);
        }
        return painter.end();
    });
}

} // namespace tolvex
