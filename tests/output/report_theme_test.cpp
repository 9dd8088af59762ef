// Report themes: lookup by id and the font fallbacks on machines without the preferred faces.
#include "output/report_theme.h"

#include <QFontDatabase>
#include <QSet>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Ids match by exact case, so "Typewriter" gets the report theme just as a null or unknown id
// does. A caller always receives a usable theme and can't tell from the call that its id was
// unknown.
TEST(ReportTheme, NamedFindsExactIdsAndFallsBackToReport)
{
    struct Case { QString id; QString expected; };
    const Case cases[] = {
        {QStringLiteral("report"), QStringLiteral("report")},
        {QStringLiteral("clean"), QStringLiteral("clean")},
        {QStringLiteral("manuscript"), QStringLiteral("manuscript")},
        {QStringLiteral("typewriter"), QStringLiteral("typewriter")},
        {QStringLiteral("Typewriter"), QStringLiteral("report")},
        {QString(), QStringLiteral("report")},
        {QStringLiteral("sepia"), QStringLiteral("report")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(ReportTheme::named(c.id).id, c.expected);
    }

    // Pins the order as well as the set, so adding, removing or moving a theme means changing this
    // list.
    QStringList ids;
    for (const ReportTheme &theme : ReportTheme::all())
        ids.append(theme.id);
    EXPECT_EQ(ids, QStringList({QStringLiteral("report"), QStringLiteral("clean"),
                                QStringLiteral("manuscript"), QStringLiteral("typewriter")}));
}

// The installed families come in through a predicate, so each step of the fallback can be tested
// whatever fonts the machine has.
TEST(ReportTheme, TypewriterFaceFallsBackWhenCourierPrimeIsMissing)
{
    // Looked up at run time because the system's fixed font differs between machines.
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    struct Case
    {
        const char *name;
        QSet<QString> installed;
        QFont::Weight weight;
        QString family;
        QFont::Weight expectedWeight;
    };
    const QString prime = QStringLiteral("Courier Prime");
    const QString courierNew = QStringLiteral("Courier New");
    // The weight depends on the face chosen: Courier Prime turns DemiBold (600) and Black (900)
    // into Bold (700), Courier New goes to Normal even when Bold is asked for, and the system font
    // keeps the request.
    const Case cases[] = {
        {"prime regular", {prime, courierNew}, QFont::Normal, prime, QFont::Normal},
        {"prime semibold is bold", {prime}, QFont::DemiBold, prime, QFont::Bold},
        {"prime black is bold", {prime}, QFont::Black, prime, QFont::Bold},
        {"courier new drops the weight", {courierNew}, QFont::Bold, courierNew, QFont::Normal},
        {"fixed system font keeps it", {}, QFont::Bold, fixedFamily, QFont::Bold},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = detail::typewriterReportFont(
            11.5, c.weight, [&](const QString &family) { return c.installed.contains(family); });
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.weight(), c.expectedWeight);
        // The fractional size must survive each fallback; rounding to 11 or 12 would fail here.
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 11.5);
    }
}

TEST(ReportTheme, ManuscriptFaceFallsBackToTimesThenTheSystemFont)
{
    // Says no to every family but one, so any face tried before Times counts as missing.
    const auto onlyTimes = [](const QString &family) {
        return family == QStringLiteral("Times New Roman");
    };
    const QFont times = detail::serifReportFont(12, QFont::DemiBold, onlyTimes);
    EXPECT_EQ(times.family(), QStringLiteral("Times New Roman"));
    // Times drops the requested DemiBold to Normal, whereas the system font below keeps it.
    EXPECT_EQ(times.weight(), QFont::Normal);

    const QFont system = detail::serifReportFont(12, QFont::DemiBold, [](const QString &) {
        return false;
    });
    // The last resort here is the general system font, not the fixed-width one the typewriter face
    // ends on.
    EXPECT_EQ(system.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(system.weight(), QFont::DemiBold);
}

} // namespace
} // namespace tolvex
