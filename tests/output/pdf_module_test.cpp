// PDF pages and form fields live in a module opened on first use: a module that is missing or is
// some other library is reported, and the program's own is found where the build put it.
#include "output/pdf_backend.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "module_loader_cases.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(PdfModule, TakesTheFirstUsableCandidateAndSaysWhyNoneWas)
{
    testsupport::expectModuleLoaderTakesTheFirstUsable(
        pdf::openModule, QByteArrayLiteral(TOLVEX_PDF_BUILD_MODULE), QByteArrayLiteral("libtolvex_pdf.so"),
        QStringLiteral("PDF module"),
        [](const pdf::Backend &backend) {
            EXPECT_TRUE(backend.openFile && backend.openData && backend.readFormFields && backend.withTextFields);
        },
        // What a person is shown names the reason and what to do.
        [](const QString &failure) { EXPECT_TRUE(pdf::unavailableMessage(failure).contains(failure)); });
}

TEST(PdfModule, TheProgramsOwnModuleDrawsPagesAndRefusesWhatIsNoPdf)
{
    QString failure;
    const pdf::Backend *backend = pdf::backend(&failure);
    ASSERT_NE(backend, nullptr) << failure.toStdString();

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("One"));
    }
    const std::unique_ptr<pdf::Pages> pages = backend->openData(bytes);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 1);
    ASSERT_TRUE(pages->size(0));
    EXPECT_NEAR(pages->size(0)->width(), 612, 1);
    EXPECT_EQ(pages->render(0, 72).size(), QSize(612, 792));
    EXPECT_FALSE(pages->size(1));
    EXPECT_TRUE(pages->render(1, 72).isNull());

    EXPECT_EQ(backend->openData(QByteArrayLiteral("not a PDF")), nullptr);
    EXPECT_EQ(backend->openFile(QStringLiteral("/nonexistent/file.pdf")), nullptr);
}

} // namespace
} // namespace tolvex
