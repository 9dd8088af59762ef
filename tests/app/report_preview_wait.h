// Every report preview is drawn on a pool thread, its sheet saying it is being prepared
// meanwhile: a test that reads the preview's PDF waits for it first.
#pragma once

#include "app/sheets/report_presenter.h"

#include <QTest>

namespace tolvex::testing {

/// Whether the report preview asked for last shows its PDF within a minute; false when it failed.
[[nodiscard]] inline bool reportPreviewShown(const ReportPresenter &presenter)
{
    const auto drawn = [&] { return presenter.reportPreview() && !presenter.reportPreview()->pdfPath.isEmpty(); };
    (void)QTest::qWaitFor([&] { return !presenter.reportPreview() || drawn(); }, 60000);
    return drawn();
}

} // namespace tolvex::testing
