// Finds the background performers (extras, crowds, atmosphere) that a script's action calls for.
#pragma once

#include "core/fountain_element.h"
#include "production/background_data.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tolvex {

class BackgroundDetector
{
public:
    /// The candidates of every action element after the first scene heading, in script order.
    /// Each candidate id occurs once in the result, even when two scenes share a reference.
    [[nodiscard]] static QList<BackgroundCandidate> detect(const ParsedFountain &script);

    /// Scans one action element: crowd phrases (substrings, table order), then marker words
    /// (whole words, table order), then crowd nouns (whole words, text order). A candidate whose
    /// id is already in `seen` is dropped; the others are appended to `results` and remembered.
    static void scan(const QString &text, const QString &sceneRef, const QString &heading,
                     QList<BackgroundCandidate> &results, QSet<QString> &seen);
};

} // namespace tolvex
