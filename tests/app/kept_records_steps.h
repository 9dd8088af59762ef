// The writer's way to give a cut scene's kept records to a scene of the script, for the tests
// that walk it through the window.
#pragma once

#include "app/production/breakdown_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/window/document_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace tolvex::testing {

/// Breakdown > Kept from deleted scenes > Review... > Reattach the one kept scene's records onto
/// the scene at `pick` of its picker (0 is the prompt), then back to the Write tab with the sheet
/// gone. `choices`, when given, is how many entries the picker must offer.
inline void reattachKeptRecords(DocumentWindow *window, int pick, std::optional<int> choices = std::nullopt)
{
    window->setActiveTab(AppTab::breakdown);
    QApplication::processEvents();
    auto *breakdown = window->findChild<BreakdownView *>(QStringLiteral("breakdownView"));
    ASSERT_NE(breakdown, nullptr);
    ASSERT_TRUE(breakdown->reviewKeptButton()->isVisible());
    QTest::mouseClick(breakdown->reviewKeptButton(), Qt::LeftButton);
    QApplication::processEvents();
    KeptRecordsSheet *sheet = breakdown->keptRecordsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->cards().size(), 1);
    const KeptRecordsSheet::Card card = sheet->cards().first();
    if (choices) {
        ASSERT_EQ(card.scenePicker->count(), *choices);
    }
    card.scenePicker->setCurrentIndex(pick);
    QTest::mouseClick(card.reattachButton, Qt::LeftButton);
    window->ensureDerivedCurrent();
    sheet->close();
    window->setActiveTab(AppTab::write);
    // The tab's view and its sheet go, so that the next reattach finds the ones it opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tolvex::testing
