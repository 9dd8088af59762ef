// Text fields added to a drawn PDF with qpdf: the review copy's note boxes.
#include "pdf/pdf_module.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace tolvex::pdf {

namespace {

QPDFObjectHandle pdfName(const char *text)
{
    return QPDFObjectHandle::newName(text);
}

QPDFObjectHandle textFieldWidget(const TextField &field, const QPDFObjectHandle &page)
{
    const QRectF &r = field.rect;
    QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
    widget.replaceKey("/Type", pdfName("/Annot"));
    widget.replaceKey("/Subtype", pdfName("/Widget"));
    widget.replaceKey("/FT", pdfName("/Tx"));
    widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name.toStdString()));
    widget.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(
                                   QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom())));
    widget.replaceKey("/F", QPDFObjectHandle::newInteger(4));   // printed
    widget.replaceKey("/P", page);
    widget.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 10 Tf 0 g"));
    // No background or border colours: the drawn box shows through.
    widget.replaceKey("/MK", QPDFObjectHandle::newDictionary());
    if (field.multiLine)
        widget.replaceKey("/Ff", QPDFObjectHandle::newInteger(1 << 12));
    return widget;
}

QPDFObjectHandle acroForm(const QPDFObjectHandle &fieldList)
{
    QPDFObjectHandle helvetica = QPDFObjectHandle::newDictionary();
    helvetica.replaceKey("/Type", pdfName("/Font"));
    helvetica.replaceKey("/Subtype", pdfName("/Type1"));
    helvetica.replaceKey("/BaseFont", pdfName("/Helvetica"));
    helvetica.replaceKey("/Encoding", pdfName("/WinAnsiEncoding"));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/Helv", helvetica);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);

    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", fieldList);
    form.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 10 Tf 0 g"));
    form.replaceKey("/DR", resources);
    // The fields carry no appearance of their own; readers draw them, and redraw filled ones.
    form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    return form;
}

} // namespace

std::optional<QByteArray> addTextFieldsWithQpdf(const QString &basePath, const std::vector<TextField> &fields)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(basePath).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle fieldList = QPDFObjectHandle::newArray();
        for (const TextField &field : fields) {
            if (field.page < 0 || size_t(field.page) >= pages.size())
                continue;
            QPDFObjectHandle page = pages[size_t(field.page)].getObjectHandle();
            QPDFObjectHandle widget = pdf.makeIndirectObject(textFieldWidget(field, page));
            QPDFObjectHandle annotations = page.getKey("/Annots");
            if (!annotations.isArray()) {
                annotations = QPDFObjectHandle::newArray();
                page.replaceKey("/Annots", annotations);
            }
            annotations.appendItem(widget);
            fieldList.appendItem(widget);
        }
        pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(acroForm(fieldList)));

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const std::unique_ptr<Buffer> bytes(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char *>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace tolvex::pdf
