#include "app/sheets/report_preview_sheet.h"

#include "app/document/user_prompts.h"
#include "app/kit/export_jobs.h"
#include "core/atomic_file.h"
#include "output/pdf_backend.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtMath>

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

constexpr int kPageMargin = 16;
constexpr double kPreviewDpi = 96;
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

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pagesScroll"));
    scroll->setWidgetResizable(true);
    m_scroll = scroll;
    auto *pages = new QWidget(scroll);
    m_pages = new QVBoxLayout(pages);
    m_pages->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    m_pages->setAlignment(Qt::AlignHCenter);
    m_pages->setSpacing(16);
    scroll->setWidget(pages);
    layout->addWidget(scroll, 1);

    m_buttons = {print, save};
    if (m_storeButton)
        m_buttons.append(m_storeButton);
    if (!isPreparing()) {
        loadPages();
        return;
    }
    // Nothing to print or save yet: a key typed meanwhile presses no button.
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(false);
    m_preparing = new QLabel(QStringLiteral("Preparing %1…").arg(m_request.title), pages);
    m_preparing->setObjectName(QStringLiteral("preparingLabel"));
    m_preparing->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_preparing);
}

void ReportPreviewSheet::showPdf(const QString &path)
{
    if (!isPreparing())
        return;
    m_request.pdfPath = path;
    delete m_preparing;
    m_preparing = nullptr;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(true);
    // Pages added to a column on screen are each shown, and the column laid out again, on a turn
    // of their own: thousands of turns for a long script. Hidden meanwhile, they show at once.
    QWidget *column = m_pages->parentWidget();
    column->hide();
    loadPages();
    column->show();
}

ReportPreviewSheet::~ReportPreviewSheet() = default;

void ReportPreviewSheet::loadPages()
{
    QString unavailable;
    m_document = openPdf(m_request.pdfPath, &unavailable);
    if (!m_document) {
        if (!unavailable.isEmpty()) {
            auto *why = new QLabel(unavailable, m_pages->parentWidget());
            why->setObjectName(QStringLiteral("pdfUnavailable"));
            why->setWordWrap(true);
            m_pages->addWidget(why);
        }
        return;
    }
    m_pageCount = m_document->count();
    // A page wider than the sheet's column is drawn smaller, so its right edge is never cut off.
    const int frame = 2 * m_scroll->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const int column = width() - frame - scrollBar - 2 * kPageMargin - 2;   // 2: the page's box
    // Every page gets its box at once, so the scroll bar is right from the start; a long report's
    // pages are drawn as they come into view, so the sheet opens without rendering them all.
    for (int i = 0; i < m_pageCount; ++i) {
        const std::optional<QSizeF> size = m_document->size(i);
        auto *label = new QLabel(m_pages->parentWidget());
        label->setFrameShape(QFrame::Box);
        double dpi = kPreviewDpi;
        if (size) {
            const QSizeF points = *size;
            const double pageInches = points.width() / 72.0;
            dpi = pageInches > 0 ? std::min(kPreviewDpi, column / pageInches) : kPreviewDpi;
            label->setFixedSize(QSize(qCeil(points.width() * dpi / 72.0), qCeil(points.height() * dpi / 72.0))
                                + QSize(2, 2));
        }
        m_pages->addWidget(label);
        m_slots.push_back({label, dpi, !size});
    }
    constexpr int drawnAtOnce = 3;
    for (int i = 0; i < std::min(m_pageCount, drawnAtOnce); ++i)
        drawPage(i);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { drawVisiblePages(); });
    // The range changes while the pages are being laid out; their places are known a turn later.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { drawVisiblePages(); },
            Qt::QueuedConnection);
}

void ReportPreviewSheet::drawPage(int index)
{
    PageSlot &slot = m_slots[size_t(index)];
    if (slot.drawn || !m_document)
        return;
    slot.drawn = true;
    const QImage image = m_document->render(index, slot.dpi);
    if (image.isNull())
        return;
    slot.label->setFixedSize(image.size() + QSize(2, 2));
    slot.label->setPixmap(QPixmap::fromImage(image));
}

void ReportPreviewSheet::drawVisiblePages()
{
    if (!m_scroll->widget()->isVisible())
        return;
    const int height = m_scroll->viewport()->height();
    const int top = m_scroll->verticalScrollBar()->value() - height;
    const int bottom = m_scroll->verticalScrollBar()->value() + 2 * height;
    for (int i = 0; i < int(m_slots.size()); ++i) {
        const QRect box = m_slots[size_t(i)].label->geometry();
        if (box.bottom() >= top && box.top() <= bottom)
            drawPage(i);
    }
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
            prompts().showNotice({failure, outcome.ok() ? **outcome.value : QString()});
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
    return prompts().print(m_request.title, [this](QPrinter &printer) {
        const auto document = openPdf(m_request.pdfPath);
        if (!document || document->count() == 0)
            return false;
        printer.setFullPage(true);
        QPainter painter;
        for (int i = 0; i < document->count(); ++i) {
            // Drawn at the printer's resolution so text stays sharp on paper.
            const double dpi = std::min(300, printer.resolution());
            const QImage image = document->render(i, dpi);
            if (image.isNull())
                return false;
            if (i == 0 ? !painter.begin(&printer) : !printer.newPage())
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
