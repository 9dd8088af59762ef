// The document's package measure, made off the window's thread after the open and kept from then
// on by the steps that grow the document (DocumentGrowth).
#include "app/document/document.h"

namespace tolvex {

std::optional<PackageMeasure> &Document::settledPackageMeasure()
{
    if (!m_packageMeasure && m_measuring.isUnderWay())
        keepMeasured();
    return m_packageMeasure;
}

void Document::keepMeasured()
{
    std::optional<PackageMeasure> measured = m_measuring.take();
    // Kept as measured, whatever changed since (typing, a step that did not grow the document):
    // the next step measures that by what it changed, as it does what changed since the step
    // before, and nothing is measured on this thread meanwhile.
    if (measured && !m_packageMeasure)
        m_packageMeasure = std::move(measured);
}

} // namespace tolvex
