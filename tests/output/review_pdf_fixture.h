// Review copies in the tests: their form fields as poppler sees them, filled in as a reader would.
#pragma once

#include "output/review_pdf_field_scheme.h"
#include "pdf_reading.h"

#include <poppler-form.h>

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace tolvex::testing {

/// One form field of a PDF with its page and its rectangle in points from the page's top-left.
struct FormFieldInfo
{
    QString name;
    int page = 0;
    QRectF rect;
    bool isText = false;
    bool multiLine = false;
    QString text;
};

inline QList<FormFieldInfo> formFields(const Poppler::Document &document)
{
    QList<FormFieldInfo> fields;
    for (int i = 0; i < document.numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document.page(i);
        if (!page)
            continue;
        const QSizeF size = page->pageSizeF();
        for (const std::unique_ptr<Poppler::FormField> &field : page->formFields()) {
            FormFieldInfo info;
            info.name = field->fullyQualifiedName();
            info.page = i;
            const QRectF r = field->rect();
            info.rect = QRectF(r.x() * size.width(), r.y() * size.height(), r.width() * size.width(),
                               r.height() * size.height());
            if (field->type() == Poppler::FormField::FormText) {
                const auto *text = static_cast<const Poppler::FormFieldText *>(field.get());
                info.isText = true;
                info.multiLine = text->textType() == Poppler::FormFieldText::Multiline;
                info.text = text->text();
            }
            fields.append(info);
        }
    }
    return fields;
}

/// Types `values` (by full field name) into the text fields of `source` with poppler, as a PDF
/// reader would, and saves the filled copy at `destination`. False when either file fails.
inline bool fillIn(const QString &source, const QString &destination, const QHash<QString, QString> &values)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(source);
    if (!document)
        return false;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        for (const std::unique_ptr<Poppler::FormField> &field : page->formFields()) {
            const auto found = values.constFind(field->fullyQualifiedName());
            if (found != values.cend() && field->type() == Poppler::FormField::FormText)
                static_cast<Poppler::FormFieldText *>(field.get())->setText(*found);
        }
    }
    const std::unique_ptr<Poppler::PDFConverter> converter = document->pdfConverter();
    converter->setOutputFileName(destination);
    converter->setPDFOptions(Poppler::PDFConverter::WithChanges);
    return converter->convert();
}

/// The name of the note field of `key` in the review copy at `path`, whatever more the name
/// carries about the scene; empty when the copy has none.
inline QString noteField(const QString &path, const SceneKey &key)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return {};
    for (const FormFieldInfo &field : formFields(*document)) {
        const std::optional<ReviewField::Decoded> decoded = ReviewField::decode(field.name);
        if (decoded && decoded->kind == ReviewField::Decoded::Kind::scene && decoded->sceneKey == key)
            return field.name;
    }
    return {};
}

} // namespace tolvex::testing
