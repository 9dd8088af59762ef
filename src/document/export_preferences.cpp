/*
 * Maps export modes and sides treatments to stored text, labels and JSON through one table each,
 * and converts the highlight colour between hex text and components. Reading a colour trims it,
 * parses its digits and splits the number into bytes; a failure at any of these steps ends in the
 * default colour. Writing rounds each component back to a byte.
 */
#include "document/export_preferences.h"

#include "core/stored_value_support.h"

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

// The second column is the text stored in JSON, so changing it leaves values already saved
// unreadable; the third is what label() shows.
constexpr detail::RawEntry<ExportMode> kModes[] = {
    {ExportMode::wholeScript, u"wholeScript", u"Whole Script"},
    {ExportMode::sceneRange, u"sceneRange", u"Scene Range"},
    {ExportMode::individual, u"individual", u"Individual"},
    {ExportMode::byCharacter, u"byCharacter", u"By Character"},
};

constexpr detail::RawEntry<SidesTreatment> kTreatments[] = {
    {SidesTreatment::none, u"none", u"Scenes only \u2014 no marking"},
    {SidesTreatment::highlight, u"highlight", u"Highlight this character's dialogue"},
};

/// Tab and the space separators (Zs): the white space a colour field may carry, never line breaks.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Returns a view into the caller's characters, valid only while that string lives.
QStringView trimmedBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

/// An unsigned hexadecimal number, with an optional leading "+", or "-" before a zero value.
std::optional<quint64> parseHex(QStringView s)
{
    bool negative = false;
    if (s.startsWith(u'+')) {
        s = s.mid(1);
    } else if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1);
    }
    if (s.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : s) {
        const int digit = c >= u'0' && c <= u'9' ? c.unicode() - u'0'
            : c >= u'A' && c <= u'F'             ? c.unicode() - u'A' + 10
            : c >= u'a' && c <= u'f'             ? c.unicode() - u'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);   // at most eight digits: no overflow
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<RgbaColor> parseColor(const QString &hex)
{
    QStringView digits = trimmedBlanks(hex);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    // Checked before parsing, which keeps the number within 32 bits.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto value = parseHex(digits);
    if (!value)
        return std::nullopt;
    // Picks one byte by its shift: in FFCC0040, shift 24 gives FF, red 1.0, and shift 0 gives 40,
    // alpha 64/255 or about 0.25.
    const auto component = [&value](int shift) { return double((*value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 8)
        return RgbaColor{component(24), component(16), component(8), component(0)};
    // Six digits hold no alpha byte, so red sits at shift 16 instead of 24.
    return RgbaColor{component(16), component(8), component(0), 1.0};
}

int byteOf(double component)
{
    // NaN would pass through the clamp, and converting it to int is undefined; infinities give 0
    // too.
    if (!std::isfinite(component))
        return 0;
    // std::round takes halves away from zero.
    return int(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

} // namespace

QString rawValue(ExportMode mode) { return detail::rawOf(kModes, mode); }
std::optional<ExportMode> exportModeFromRaw(const QString &raw) { return detail::fromRaw(kModes, raw); }
QString label(ExportMode mode) { return detail::labelOf(kModes, mode); }

const std::vector<ExportMode> &allExportModes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ExportMode> all = detail::allOf(kModes);
    return all;
}

QJsonValue toJson(ExportMode mode) { return rawValue(mode); }

ExportMode exportModeFromJson(const QJsonValue &value)
{
    return detail::decodeRaw(kModes, value, QStringLiteral("Export mode"));
}

QString rawValue(SidesTreatment treatment) { return detail::rawOf(kTreatments, treatment); }

std::optional<SidesTreatment> sidesTreatmentFromRaw(const QString &raw)
{
    return detail::fromRaw(kTreatments, raw);
}

QString label(SidesTreatment treatment) { return detail::labelOf(kTreatments, treatment); }

const std::vector<SidesTreatment> &allSidesTreatments()
{
    static const std::vector<SidesTreatment> all = detail::allOf(kTreatments);
    return all;
}

QJsonValue toJson(SidesTreatment treatment) { return rawValue(treatment); }

SidesTreatment sidesTreatmentFromJson(const QJsonValue &value)
{
    return detail::decodeRaw(kTreatments, value, QStringLiteral("Sides treatment"));
}

QString defaultSidesHighlightColorHex() { return QStringLiteral("#FFCC0040"); }

RgbaColor highlightColor(const QString &hex)
{
    if (const auto color = parseColor(hex))
        return *color;
    // Dereferenced without a check, so the default text must itself stay parseable.
    return *parseColor(defaultSidesHighlightColorHex());
}

QString hexString(const RgbaColor &color)
{
    // Each byte is padded to two digits, so 0 becomes "00"; unpadded, the text could fail
    // parseColor's length check. An alpha of 0.25 gives 63.75, rounded to 64 and written as 40.
    return QStringLiteral("#%1%2%3%4")
        .arg(byteOf(color.red), 2, 16, QLatin1Char('0'))
        .arg(byteOf(color.green), 2, 16, QLatin1Char('0'))
        .arg(byteOf(color.blue), 2, 16, QLatin1Char('0'))
        .arg(byteOf(color.alpha), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tolvex
