// The form reader, kept to standard types and qpdf: it is built as C++17 (see pdf_form_fields.h).
#include "pdf/pdf_module.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <optional>
#include <set>

namespace tolvex {

namespace {

std::optional<std::vector<QPDFObjectHandle>> fieldChain(const QPDFObjectHandle &widget, int maximumDepth)
{
    std::vector<QPDFObjectHandle> chain;
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle node = widget; node.isDictionary(); node = node.getKey("/Parent")) {
        if (chain.size() == size_t(maximumDepth))
            return std::nullopt;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            return std::nullopt;
        chain.push_back(node);
    }
    return chain;
}

std::optional<std::string> fullFieldName(const std::vector<QPDFObjectHandle> &chain)
{
    std::string name;
    bool any = false;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        QPDFObjectHandle partial = QPDFObjectHandle(*node).getKey("/T");
        if (!partial.isString())
            continue;
        if (any)
            name += '.';
        name += partial.getUTF8Value();
        any = true;
    }
    if (!any)
        return std::nullopt;
    return name;
}

std::string fieldValue(const std::vector<QPDFObjectHandle> &chain)
{
    for (QPDFObjectHandle node : chain) {
        if (!node.hasKey("/V"))
            continue;
        QPDFObjectHandle value = node.getKey("/V");
        return value.isString() ? value.getUTF8Value() : std::string();
    }
    return {};
}

} // namespace

std::vector<PdfFormField> pdf::readFormFieldsWithQpdf(const std::string &localPath, int maximumDepth,
                                                     std::size_t maximumFields, const PdfFormProgress &progress)
{
    std::vector<PdfFormField> fields;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(localPath.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        const int pageCount = int(pages.size());
        // A small file can make every page point at one list of a thousand widgets: each list
        // and each widget is read once, or a 1 MB file would yield a million notes.
        std::set<QPDFObjGen> seenLists;
        std::set<QPDFObjGen> seenWidgets;
        int pagesDone = 0;
        for (QPDFPageObjectHelper &page : pages) {
            const QPDFObjectHandle list = page.getObjectHandle().getKey("/Annots");
            const bool listSeen = list.isIndirect() && !seenLists.insert(list.getObjGen()).second;
            if (!listSeen) {
                for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations("/Widget")) {
                    QPDFObjectHandle widget = annotation.getObjectHandle();
                    if (widget.isIndirect() && !seenWidgets.insert(widget.getObjGen()).second)
                        continue;
                    const auto chain = fieldChain(widget, maximumDepth);
                    if (!chain)
                        continue;
                    auto name = fullFieldName(*chain);
                    if (!name)
                        continue;
                    if (fields.size() >= maximumFields)
                        throw PdfFormTooLargeError("more form fields than any review copy holds");
                    fields.push_back({std::move(*name), fieldValue(*chain)});
                }
            }
            if (progress && !progress(++pagesDone, pageCount))
                throw PdfFormCancelled("stopped");
        }
    } catch (const PdfFormTooLargeError &) {
        throw;
    } catch (const PdfFormCancelled &) {
        throw;
    } catch (const std::exception &error) {
        // qpdf reads objects as they are reached, so damage can surface anywhere in the walk.
        throw PdfFormReadError(error.what());
    }
    return fields;
}

} // namespace tolvex
