/*
 * Builds each schema as a table of properties and uses it in two directions: jsonSchema() turns it
 * into the JSON Schema handed to a model, and validate() holds the generated object against the
 * same table. Small helpers build the properties, and an object list points at the schema of its
 * elements, so both directions recurse through that pointer. The schemas are function-local
 * statics, which keeps those pointers valid while requests run. The descriptions are prompt text:
 * editing one changes what the model is told, not what validate() accepts.
 */
#include "grounding/generation_schemas.h"

namespace tolvex {

namespace {

using Type = GenerationSchema::Type;

// The name is read as Latin-1 and the description as UTF-8, because descriptions hold dashes and
// other characters outside ASCII. Keep names plain ASCII, as they become JSON keys.
GenerationSchema::Property text(const char *name, const char *description)
{
    return {QString::fromLatin1(name), Type::text, QString::fromUtf8(description), nullptr};
}

GenerationSchema::Property texts(const char *name, const char *description)
{
    return {QString::fromLatin1(name), Type::textList, QString::fromUtf8(description), nullptr};
}

// Stores the address of `element`, not a copy. The schema passed in must outlive the property, so
// pass one of the shared statics and not a temporary.
GenerationSchema::Property objects(const char *name, const char *description, const GenerationSchema &element)
{
    return {QString::fromLatin1(name), Type::objectList, QString::fromUtf8(description), &element};
}

// Returns a fresh vector on each call, so coverage27() can append to its own list without touching
// coverage(). Properties described as "Leave EMPTY" are still required: the model must send the
// key with an empty string, which validate() accepts.
std::vector<GenerationSchema::Property> coverageProperties()
{
    return {
        text("logline", "Leave EMPTY. No premise/synopsis or scene text is provided, so do not write or infer a "
                        "logline — an invented premise is worse than none."),
        texts("strengths", "Three strengths, each one specific sentence referencing this script's actual story, "
                           "structure, or characters — not generic praise."),
        texts("concerns", "Three concerns or weaknesses, each one specific sentence about this script."),
        text("verdict", "One of: PASS, CONSIDER, RECOMMEND"),
        text("conceptNote", "Leave EMPTY — judging the premise/concept requires the story (synopsis/scene text), "
                            "which is not provided. Do not invent one."),
        text("pacing", "One or two sentences on pacing, using the scene-shape facts (scene density, long scenes, "
                       "where the weight sits) — specific to this script."),
        text("structureNotes", "One or two sentences on structure, reading the act/beat map against the standard "
                               "shape — specific to this script."),
        text("castNotes", "One or two sentences on the ensemble/casting shape — who carries the load, the roster's "
                          "balance — from the cast facts."),
        text("productionScale", "One or two sentences on production scale from the facts — location count, INT/EXT "
                                "split, cast size — e.g. contained chamber piece vs. sprawling shoot."),
    };
}

// These words complete the message in validate(), as in "is not a list of texts".
QString typeName(Type type)
{
    switch (type) {
    case Type::text:
        return QStringLiteral("text");
    case Type::textList:
        return QStringLiteral("list of texts");
    case Type::objectList:
        return QStringLiteral("list of objects");
    }
    // Reached only by a value outside the three enumerators, since each case returns.
    return {};
}

// Looks one level deep. For an object list it confirms only that each element is an object; the
// element's own properties are left to the recursion in validate(). An empty array passes for both
// list types, so a model may answer that it found nothing. A JSON null fails for every type.
bool hasType(const QJsonValue &value, const GenerationSchema::Property &property)
{
    switch (property.type) {
    case Type::text:
        return value.isString();
    case Type::textList:
        if (!value.isArray())
            return false;
        // One wrong element rejects the whole list: ["a", 3] is not a list of texts.
        for (const auto &item : value.toArray()) {
            if (!item.isString())
                return false;
        }
        return true;
    case Type::objectList:
        if (!value.isArray())
            return false;
        for (const auto &item : value.toArray()) {
            if (!item.isObject())
                return false;
        }
        return true;
    }
    return false;
}

} // namespace

// Walks the table once, adding each property to "properties" and its name to "required". For
// proofread(), "notes" becomes an array whose "items" is the full GeneratedNote object, with its
// own title and required list.
QJsonObject GenerationSchema::jsonSchema() const
{
    QJsonObject propertiesObject;
    // QJsonObject keeps its keys sorted, so this array is what carries the property order.
    QJsonArray required;
    for (const auto &property : properties) {
        QJsonObject entry{{QStringLiteral("description"), property.description}};
        switch (property.type) {
        case Type::text:
            entry.insert(QStringLiteral("type"), QStringLiteral("string"));
            break;
        case Type::textList:
            entry.insert(QStringLiteral("type"), QStringLiteral("array"));
            entry.insert(QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}});
            break;
        case Type::objectList:
            entry.insert(QStringLiteral("type"), QStringLiteral("array"));
            // The element's schema is written out in place, not referenced. `element` must be set
            // here, which objects() sees to, and a schema must not contain itself or this call
            // would not end.
            entry.insert(QStringLiteral("items"), property.element->jsonSchema());
            break;
        }
        propertiesObject.insert(property.name, entry);
        required.append(property.name);
    }
    // "additionalProperties" binds the side that generates. validate() looks up only the
    // properties it knows and passes over other keys.
    return {{QStringLiteral("title"), name},
            {QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), propertiesObject},
            {QStringLiteral("required"), required},
            {QStringLiteral("additionalProperties"), false}};
}

// Goes through the properties in table order and throws at the first mismatch, so the error names
// one property even when several are wrong.
void GenerationSchema::validate(const QJsonObject &content) const
{
    for (const auto &property : properties) {
        // A missing key and a null value are told apart: null is found here and then fails the
        // type check with the other message.
        const auto found = content.constFind(property.name);
        if (found == content.constEnd())
            throw GenerationError(QStringLiteral("%1: the property \u201c%2\u201d is missing.").arg(name, property.name));
        if (!hasType(*found, property))
            throw GenerationError(QStringLiteral("%1: the property \u201c%2\u201d is not a %3.")
                                      .arg(name, property.name, typeName(property.type)));
        // Runs after hasType(), so the conversions below lose nothing. Without that check
        // toObject() would turn a stray string into an empty object, and the error would blame a
        // missing property. A fault inside an element is reported under the element's schema name,
        // such as GeneratedNote.
        if (property.type == Type::objectList) {
            for (const auto &item : found->toArray())
                property.element->validate(item.toObject());
        }
    }
}

namespace GenerationSchemas {

// The static is initialized on the first call, once even if several threads arrive together, and
// the reference stays good afterwards.
const GenerationSchema &coverage()
{
    static const GenerationSchema schema{QStringLiteral("GeneratedCoverage"), coverageProperties()};
    return schema;
}

const GenerationSchema &coverage27()
{
    // The lambda lets the schema be extended before it becomes const. It runs once, and the two
    // additions land after the shared nine, which is also their place in "required".
    static const GenerationSchema schema = [] {
        GenerationSchema s{QStringLiteral("GeneratedCoverage27"), coverageProperties()};
        s.properties.push_back(texts("comparables",
                                     "Two to four real, existing comparable films or series that genuinely match "
                                     "this script in genre, tone, or premise. Only include titles you are confident "
                                     "are real and apt; leave empty rather than guessing."));
        s.properties.push_back(text("positioning",
                                    "One sentence of market positioning — where this sits relative to the "
                                    "comparables (e.g. 'a more grounded take on X for a Y audience')."));
        return s;
    }();
    return schema;
}

const GenerationSchema &note()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedNote"),
        {text("excerpt", "The offending text, quoted verbatim from the scene."),
         text("note", "One short sentence: what's wrong and the suggested fix.")}};
    return schema;
}

const GenerationSchema &proofread()
{
    // Calling note() inside this initializer completes the element schema first. Statics are
    // destroyed in reverse order, so the element also outlives this schema's pointer to it.
    static const GenerationSchema schema{
        QStringLiteral("GeneratedProofread"),
        {objects("notes", "Orthography problems found in the ACTION lines only. Empty if the scene is clean.", note())}};
    return schema;
}

const GenerationSchema &premise()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedPremise"),
        {text("logline", "A tight one-sentence logline, under 30 words — the hook, not a summary."),
         text("synopsis",
              "A short synopsis paragraph (3–5 sentences) — grounded in the facts/synopsis given, not invented.")}};
    return schema;
}

const GenerationSchema &description()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedDescription"),
        {text("description", "A concise casting description (2–4 sentences) of the role — essence, function, "
                             "register — grounded in the dialogue and facts given.")}};
    return schema;
}

// The three allowed words stand only in the description. validate() accepts any string, so a
// reader of the result decides what to do with another word.
const GenerationSchema &gender()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedGender"),
        {text("gender",
              "The character's likely gender from name and dialogue: exactly \"female\", \"male\", or \"unclear\"."),
         text("reason", "A short reason citing the name or a specific line — under 15 words.")}};
    return schema;
}

// An unknown singer or title is an empty string; leaving the key out fails validation.
const GenerationSchema &lyricLine()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedLyricLine"),
        {text("line", "The sung line, quoted verbatim from the dialogue."),
         text("character", "The character who sings it, if identifiable; empty otherwise."),
         text("title", "The song title if recognized; empty otherwise.")}};
    return schema;
}

const GenerationSchema &lyrics()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedLyrics"),
        {objects("lyrics", "Sung lyrics found in the dialogue — empty if no character is singing.", lyricLine())}};
    return schema;
}

// "Up to three" is guidance in the text: no item limit goes into the JSON Schema or is checked.
const GenerationSchema &voiceRead()
{
    static const GenerationSchema schema{
        QStringLiteral("GeneratedVoiceRead"),
        {text("summary",
              "Two to three sentences reading this character's overall dialogue voice — what defines how they speak."),
         text("register", "One sentence on register and rhythm — diction, formality, sentence shape, verbal tics."),
         text("distinctiveness", "One sentence on distinctiveness — how recognizable this voice is, and whether any "
                                 "lines could be swapped to another character unnoticed."),
         texts("observations", "Up to three specific observations, each QUOTING an actual line from the dialogue "
                               "sample verbatim, then noting what it reveals about the voice.")}};
    return schema;
}

} // namespace GenerationSchemas

} // namespace tolvex
