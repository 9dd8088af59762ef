// How alike two versions of a scene read, by the word pairs of their texts: a scene is known again
// after an edit, and told apart from another scene that repeats its heading.
#pragma once

#include <QStringView>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace tolvex::SceneLikeness {

/// The distinct pairs of neighbouring words of a scene's text, as sorted hashes. Words are runs
/// of letters and digits, compared case folded; the first word pairs with the start of the
/// scene, so a one-word scene still has a pair. The hashes are the same in every run and on
/// every machine: review copies carry them.
using WordPairs = std::vector<quint32>;

/// The word pairs of a scene whose heading reads `heading` (its text without the scene number)
/// and whose lines below the heading are `body`. What copies made before bodyWordsOf kept.
[[nodiscard]] WordPairs wordPairsOf(QStringView heading, QStringView body);

/// The distinct words and pairs of neighbouring words of a scene's body (its lines below the
/// heading), as sorted hashes, the same in every run. The heading is left out: scenes under one
/// heading all share it, and a one-line scene would read as much like its neighbour as like
/// itself revised. The single words keep a word that stayed between two that changed.
[[nodiscard]] WordPairs bodyWordsOf(QStringView body);

/// The most hashes a sketch keeps.
inline constexpr size_t sketchSize = 64;

/// What a copy keeps of a scene's text: the sketchSize smallest of its word pairs (all of them
/// for a short scene), which estimate its likeness to any later text.
[[nodiscard]] WordPairs sketchOf(const WordPairs &pairs);

/// Whether `sketch` holds only part of its text's hashes, the sketchSize smallest: a likeness to
/// it is an estimate.
[[nodiscard]] bool isPartial(const WordPairs &sketch);

/// How alike two texts read, from 0 to 1: the hashes they share over the hashes either has. Two
/// empty texts are alike (1).
[[nodiscard]] double likeness(const WordPairs &a, const WordPairs &b);

/// The same, estimated from the sketch of an earlier text (sketchOf) and all the pairs of a later
/// one: exact when the sketch holds every pair of its text, otherwise measured over the hashes
/// the sketch covers.
[[nodiscard]] double likenessToSketch(const WordPairs &sketch, const WordPairs &pairs);

/// Likenesses estimated from a partial sketch (isPartial) closer than this are equally good:
/// something else (the order of the scenes) decides between them. Wider than the sketch's usual
/// error.
inline constexpr double equallyAlike = 0.1;

/// A likeness and how far off it may be.
struct Measure
{
    double likeness = 0;
    /// Likenesses closer than this tell nothing apart. An estimate's is equallyAlike; a count
    /// over every hash of both texts is off by no more than half of what one hash weighs in it,
    /// so that among short texts one word kept more is a clear difference.
    double margin = equallyAlike;
};

/// The likeness of two texts counted over every hash of both (likeness), with its margin.
[[nodiscard]] Measure measure(const WordPairs &a, const WordPairs &b);

/// The margin of a likeness counted over `hashes` hashes, those of either text.
[[nodiscard]] double countedMargin(size_t hashes);

/// The likeness at which a text is the same scene even under another heading: half its word
/// pairs kept.
inline constexpr double sameScene = 0.5;

/// A possible pairing of scene `then` of an earlier version with scene `now` of a later one.
struct Candidate
{
    size_t then = 0;
    size_t now = 0;
    double likeness = 0;
    /// How far off the likeness may be (Measure::margin).
    double margin = equallyAlike;
};

using Pairs = std::vector<std::pair<size_t, size_t>>;

/// Pairs scenes, each at most once, the most alike first. Among the candidates left as alike as
/// the best one left (closer than the wider of their margins), a pair of `preferred` (the pairing
/// by heading order) goes first; otherwise the best one, the earlier scenes first on equal
/// likeness. A short scene counted whole that kept one word more than another is the likelier,
/// however few words it has. So no scene is paired with one less like it while the likelier is
/// free. Pairs come out in the order they were made.
[[nodiscard]] Pairs pairMostAlike(std::vector<Candidate> candidates, const Pairs &preferred);

} // namespace tolvex::SceneLikeness
