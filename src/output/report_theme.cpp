// The built-in report themes and the font fallbacks behind them.
#include "output/report_theme.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tolvex {

namespace {

QColor rgb(int red, int green, int blue) { return QColor(red, green, blue); }

bool installed(const QString &family) { return QFontDatabase::hasFamily(family); }

// Only size and weight are changed, so the family stays the one the platform uses for its general
// interface text.
QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

QFont namedFont(const QString &family, double size, QFont::Weight weight)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

/// The family the platform gives for the generic serif face, empty when it only has sans faces.
QString platformSerifFamily()
{
    // Asking for "serif" with a style hint always yields some font, so QFontInfo is needed to
    // learn which family the platform really matched.
    QFont probe(QStringLiteral("serif"));
    probe.setStyleHint(QFont::Serif);
    const QString family = QFontInfo(probe).family();
    // A match equal to the interface family means the request fell back to the default face. The
    // empty result lets serifReportFont try its next choice; the size 12 plays no part in the
    // comparison.
    if (family.isEmpty() || family == QFontInfo(systemFont(12, QFont::Normal)).family())
        return {};
    return family;
}

ReportTheme::Fonts systemFonts()
{
    return {
        .h1 = systemFont(25, QFont::Bold),
        .docTitle = systemFont(15, QFont::DemiBold),
        .h2 = systemFont(11, QFont::Bold),
        .h3 = systemFont(11.5, QFont::DemiBold),
        .body = systemFont(11, QFont::Normal),
        .label = systemFont(11, QFont::DemiBold),
        .caption = systemFont(12, QFont::Normal),
        .furniture = systemFont(8.5, QFont::Medium),
    };
}

ReportTheme makeReport()
{
    return {
        .id = QStringLiteral("report"),
        .palette = {rgb(10, 132, 255), rgb(26, 26, 26), rgb(138, 138, 142), rgb(169, 120, 31),
                    rgb(219, 231, 245)},
        .fonts = systemFonts(),
        .geometry = {72, {612, 792}, 168, 0},
        // The footer carries the product's name on every page of a production report.
        .furniture = {true, true, QStringLiteral("Tolvex"), false},
    };
}

ReportTheme makeClean()
{
    // Takes its fonts from report(), which builds that theme first if needed. makeReport must
    // therefore never call clean(), or the two static initialisations would wait on each other.
    return {
        .id = QStringLiteral("clean"),
        .palette = {rgb(26, 26, 26), rgb(26, 26, 26), rgb(138, 138, 142), rgb(138, 138, 142),
                    rgb(221, 221, 221)},
        .fonts = ReportTheme::report().fonts,
        .geometry = {72, {612, 792}, 168, 0},
        .furniture = {false, false, std::nullopt, false},
    };
}

ReportTheme makeManuscript()
{
    // Binds the real font database check, so every serif role below goes through the same fallback
    // chain; only the furniture font stays with the system face.
    const auto serif = [](double size, QFont::Weight weight) {
        return detail::serifReportFont(size, weight, installed);
    };
    return {
        .id = QStringLiteral("manuscript"),
        .palette = {rgb(26, 26, 26), rgb(26, 26, 26), rgb(138, 138, 142), rgb(169, 120, 31),
                    rgb(221, 221, 221)},
        .fonts = {.h1 = serif(26, QFont::Bold),
                  .docTitle = serif(15, QFont::DemiBold),
                  .h2 = serif(12, QFont::DemiBold),
                  .h3 = serif(12, QFont::DemiBold),
                  .body = serif(12, QFont::Normal),
                  .label = serif(12, QFont::DemiBold),
                  .caption = serif(12, QFont::Normal),
                  .furniture = systemFont(8.5, QFont::Medium)},
        .geometry = {90, {612, 792}, 168, 3},
        .furniture = {false, false, std::nullopt, true},
    };
}

ReportTheme makeTypewriter()
{
    const auto typewriter = [](double size, QFont::Weight weight) {
        return detail::typewriterReportFont(size, weight, installed);
    };
    return {
        .id = QStringLiteral("typewriter"),
        .palette = {rgb(107, 88, 54), rgb(26, 22, 20), rgb(138, 128, 119), rgb(169, 120, 31),
                    rgb(216, 210, 198)},
        .fonts = {.h1 = typewriter(15, QFont::Bold),
                  .docTitle = typewriter(13, QFont::Bold),
                  .h2 = typewriter(12, QFont::Bold),
                  .h3 = typewriter(12, QFont::Bold),
                  .body = typewriter(11.5, QFont::Normal),
                  .label = typewriter(11.5, QFont::Bold),
                  .caption = typewriter(11, QFont::Normal),
                  .furniture = typewriter(8.5, QFont::Normal)},
        .geometry = {90, {612, 792}, 168, 2},
        .furniture = {false, false, std::nullopt, true},
    };
}

} // namespace

namespace detail {

// Tries the platform's serif family, then Times New Roman, then the system font. Availability
// comes in as a callback, so the caller decides which families count as present.
QFont serifReportFont(double size, QFont::Weight weight, const FamilyAvailable &available)
{
    const QString serif = platformSerifFamily();
    if (!serif.isEmpty() && available(serif))
        return namedFont(serif, size, weight);
    // The requested weight is not applied on this branch: a 26 point bold heading becomes 26 point
    // normal, so roles differ by size alone.
    if (available(QStringLiteral("Times New Roman")))
        return namedFont(QStringLiteral("Times New Roman"), size, QFont::Normal);
    return systemFont(size, weight);
}

// Tries Courier Prime, then Courier New, then the platform's fixed-pitch font, so the text stays
// monospaced on each path.
QFont typewriterReportFont(double size, QFont::Weight weight, const FamilyAvailable &available)
{
    if (available(QStringLiteral("Courier Prime"))) {
        // Weights collapse to two faces: DemiBold and above become Bold, while Medium and below
        // become Normal.
        const bool bold = weight >= QFont::DemiBold;
        return namedFont(QStringLiteral("Courier Prime"), size, bold ? QFont::Bold : QFont::Normal);
    }
    if (available(QStringLiteral("Courier New")))
        return namedFont(QStringLiteral("Courier New"), size, QFont::Normal);
    // Unlike the Courier New branch, this last resort keeps the requested weight.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

} // namespace detail

const ReportTheme &ReportTheme::report()
{
    // Built once, on first use, and kept until exit. Its fonts are resolved at that moment, so a
    // QGuiApplication must already exist, and families installed later are not picked up.
    static const ReportTheme theme = makeReport();
    return theme;
}

const ReportTheme &ReportTheme::clean()
{
    static const ReportTheme theme = makeClean();
    return theme;
}

const ReportTheme &ReportTheme::manuscript()
{
    static const ReportTheme theme = makeManuscript();
    return theme;
}

const ReportTheme &ReportTheme::typewriter()
{
    static const ReportTheme theme = makeTypewriter();
    return theme;
}

const QList<ReportTheme> &ReportTheme::all()
{
    // The list holds copies, so its elements have other addresses than report() and its siblings
    // return; compare themes by id, not by pointer.
    static const QList<ReportTheme> themes = {report(), clean(), manuscript(), typewriter()};
    return themes;
}

const ReportTheme &ReportTheme::named(const QString &id)
{
    // The match is exact and case-sensitive: "clean" finds its theme, "Clean" does not.
    for (const ReportTheme &theme : all()) {
        if (theme.id == id)
            return theme;
    }
    // An unknown or empty id gives the report theme, so callers always get a usable reference that
    // outlives the call.
    return report();
}

} // namespace tolvex
