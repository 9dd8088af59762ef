// The fillable review copy of a script: the script pages with a note field beside every scene,
// a field for the reader's name and a closing page of general questions.
#pragma once

#include "core/fountain_element.h"
#include "core/page_geometry.h"
#include "output/review_pdf_field_scheme.h"
#include "production/scene_key.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tolvex {

/// Writes review copies. Field names follow ReviewField, so ReviewPDFImporter reads the answers
/// back whichever application the reader filled them in with.
class ReviewPDFExporter
{
public:
    /// Paginates `elements` on the review page (script column 52 to 482, rail 496 to 590), draws
    /// every page with a note box per scene that starts on it and adds the text fields. Entry i of
    /// `sceneKeys` names the scene with scene index i; a scene without an entry gets a box but no
    /// field. Entry i of `sceneTraces`, where there is one, goes into that scene's field name, so
    /// that the notes find the scene again by its text. `title` is plain text, possibly
    /// empty. The destination is replaced atomically; false when any step of writing fails, and
    /// then an existing file there is left as it was.
    [[nodiscard]] static bool export_(const std::vector<FountainElement> &elements,
                                      const QList<SceneKey> &sceneKeys, const QString &title,
                                      const QString &filePath,
                                      const QList<ReviewField::SceneTrace> &sceneTraces = {});
    /// The bytes `export_` writes, for a caller that writes them itself (off the interface thread
    /// too: it reads only its arguments); nothing when a step of making them fails.
    [[nodiscard]] static std::optional<QByteArray> reviewCopy(const std::vector<FountainElement> &elements,
                                                              const QList<SceneKey> &sceneKeys, const QString &title,
                                                              const QList<ReviewField::SceneTrace> &sceneTraces = {});

    /// US Letter, margins 108 top, 52 left, 130 right, 72 bottom; 12-point Courier Prime.
    [[nodiscard]] static PageGeometry reviewGeometry();
};

} // namespace tolvex
