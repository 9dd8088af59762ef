// The typed vocabulary of a parsed screenplay: element kinds, elements and the parse result.
#pragma once

#include "core/boxed_optional.h"
#include "core/fresh_uuid.h"
#include "core/title_page_info.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace tolvex {

enum class FountainElementType {
    sceneHeading,
    action,
    character,
    dialogue,
    parenthetical,
    transition,
    centered,
    lyrics,
    section,
    synopsis,
    boneyard,
    pageBreak,
    dualDialogue,
    more,
    note,
};

/// The raw value: the case name ("sceneHeading", "pageBreak" ...).
[[nodiscard]] QString rawValue(FountainElementType type);
/// Exactly the fifteen raw values, case-sensitive; anything else gives nullopt.
[[nodiscard]] std::optional<FountainElementType> fountainElementTypeFromRaw(const QString &raw);
/// Every case in declaration order.
[[nodiscard]] const std::vector<FountainElementType> &allFountainElementTypes();

/// A half-open range of UTF-16 offsets into the whole source text.
struct SourceRange
{
    qsizetype start = 0;
    qsizetype end = 0;

    [[nodiscard]] qsizetype length() const { return end - start; }
    friend bool operator==(const SourceRange &, const SourceRange &) = default;
};

struct FountainElement
{
    // Laid out small: a long script's elements are moved, copied and paged by the thousand.
    QUuid id = freshUuid();
    FountainElementType type = FountainElementType::action;
    bool dual = false;                     ///< character cues of a dual-dialogue pair
    std::optional<int> level;              ///< sections only
    QString text;
    std::optional<QString> sceneNumber;   ///< scene headings only
    BoxedOptional<std::vector<FountainElement>> left;    ///< dualDialogue only
    BoxedOptional<std::vector<FountainElement>> right;   ///< dualDialogue only
    std::optional<SourceRange> sourceRange;              ///< scene headings and whole-line notes

    FountainElement() = default;
    FountainElement(FountainElementType type, QString text) : type(type), text(std::move(text)) {}
    FountainElement(QUuid id, FountainElementType type, QString text) : id(id), type(type), text(std::move(text)) {}

    [[nodiscard]] QJsonObject toJson() const;
    /// Throws DecodingError; "id", "type", "text" and "dual" are required.
    [[nodiscard]] static FountainElement fromJson(const QJsonValue &value);

    friend bool operator==(const FountainElement &, const FountainElement &);
};

struct ParsedFountain
{
    TitlePageInfo titlePage;
    std::vector<FountainElement> elements;

    friend bool operator==(const ParsedFountain &, const ParsedFountain &) = default;
};

} // namespace tolvex
