// PDF pages drawn to images with poppler.
#include "pdf/pdf_module.h"

#include <poppler-qt6.h>

namespace tolvex::pdf {

namespace {

class PopplerPages final : public Pages
{
public:
    explicit PopplerPages(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document))
    {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    int count() const override { return m_document->numPages(); }

    std::optional<QSizeF> size(int index) const override
    {
        if (const std::unique_ptr<Poppler::Page> page = m_document->page(index))
            return page->pageSizeF();
        return std::nullopt;
    }

    QImage render(int index, double dpi) const override
    {
        if (const std::unique_ptr<Poppler::Page> page = m_document->page(index))
            return page->renderToImage(dpi, dpi);
        return {};
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

std::unique_ptr<Pages> opened(std::unique_ptr<Poppler::Document> document)
{
    if (!document || document->isLocked())
        return nullptr;
    return std::make_unique<PopplerPages>(std::move(document));
}

} // namespace

std::unique_ptr<Pages> openPopplerFile(const QString &path)
{
    return opened(Poppler::Document::load(path));
}

std::unique_ptr<Pages> openPopplerData(const QByteArray &bytes)
{
    return opened(Poppler::Document::loadFromData(bytes));
}

} // namespace tolvex::pdf
