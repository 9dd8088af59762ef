// Model set discovery, the compiled-model cache and the pipeline's model lookups.
#include "speech/kokoro_pipeline.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace tolvex {

namespace PipelineConstants {

// Each entry is 40 frames per second, so 3 s gives 120 and 45 s gives 1800. The constructor finds
// the f0ntrain packages through this map, and a bucket length without an entry here can never
// become available.
const QMap<int, int> &secondsToFrames()
{
    static const QMap<int, int> frames{{3, 120}, {7, 280}, {10, 400}, {15, 600}, {30, 1200}, {45, 1800}};
    return frames;
}

const std::vector<int> &defaultBucketSeconds()
{
    // 45 s has a frame count above but is not in this default list, so a caller who wants that
    // bucket has to ask for it.
    static const std::vector<int> buckets{3, 7, 10, 15, 30};
    return buckets;
}

const std::vector<int> &durationTokenLengths()
{
    // The widths for which durationModelChoices() looks for a padded package, by the file name
    // built from each number.
    static const std::vector<int> lengths{32, 64, 128, 256, 320, 384, 512};
    return lengths;
}

} // namespace PipelineConstants

namespace {

bool isDecimalNumber(const QString &text)
{
    // The empty test is needed because all_of is true for an empty range. Comparing with '0' to
    // '9' also keeps out the decimal digits of other scripts.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// Copies a compiled model folder (or file) beside its destination and renames it into place,
/// so a half-finished copy is never taken for a compiled model.
bool copyIntoPlace(const QString &source, const QString &destination)
{
    // The staging name sits next to the destination so that the rename stays within one folder,
    // and the random part keeps two copies running at the same time from writing into each other's
    // staging item.
    const QString staging = destination + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QFileInfo sourceInfo(source);
    bool copied = true;
    if (sourceInfo.isDir()) {
        QDir().mkpath(staging);
        QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (copied && it.hasNext()) {
            const QString path = it.next();
            const QString target = QDir(staging).filePath(QDir(source).relativeFilePath(path));
            // Folders are created as entries of their own, so empty ones are kept too. The first
            // failure ends the loop through the copied flag.
            copied = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target);
        }
    } else {
        copied = QFile::copy(source, staging);
    }
    if (copied && QDir().rename(staging, destination))
        return true;
    // Reached when the copy or the rename failed. The partial item is removed, so that failed
    // attempts do not fill the cache folder.
    QFileInfo(staging).isDir() ? (void)QDir(staging).removeRecursively() : (void)QFile::remove(staging);
    return false;
}

// Removes a file, a folder tree or a link; a missing path is left alone. A link to a folder is
// deleted as a link, so the contents of its target stay. The extra isSymLink() test catches a
// dangling link, for which exists() is false.
void removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

PipelineError::PipelineError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_description(description)
{
}

PipelineError PipelineError::modelNotLoaded(const QString &name)
{
    return {Kind::modelNotLoaded, QStringLiteral("Model not loaded: ") + name};
}

PipelineError PipelineError::inputTooLong(int tokens, int maxTokens)
{
    return {Kind::inputTooLong, QStringLiteral("Input has %1 tokens, but the largest loaded duration model supports %2")
                                    .arg(tokens)
                                    .arg(maxTokens)};
}

PipelineError PipelineError::noBucketAvailable()
{
    return {Kind::noBucketAvailable, QStringLiteral("No bucket available for the requested duration")};
}

PipelineError PipelineError::invalidModelOutput(const QString &name, const QString &problem)
{
    return {Kind::invalidModelOutput, QStringLiteral("Model output %1 %2").arg(name, problem)};
}

PipelineError PipelineError::invalidRequest(const QString &problem)
{
    return {Kind::invalidRequest, QStringLiteral("Cannot synthesize this request: ") + problem};
}

PipelineError PipelineError::audioTooLong(double seconds, int longestBucketSeconds)
{
    return {Kind::audioTooLong, QStringLiteral("The speech would last %1 s, longer than the longest loaded bucket "
                                               "(%2 s)")
                                    .arg(seconds, 0, 'f', 2)
                                    .arg(longestBucketSeconds)};
}

// Only the exact value "1" turns the exact models on; an unset variable or "true" leaves them off.
// The environment is read on each call, but the constructor asks only once, while it loads.
bool KokoroPipeline::exactDurationModelsEnabled() { return qgetenv("KOKORO_USE_EXACT_DURATION_MODELS") == "1"; }

// Collects the duration packages on disk in three steps: exact widths if wanted, the known padded
// widths, and a package without a width in its name. The result is sorted for
// selectDurationModel(), which relies on that order. A folder with no matching package gives an
// empty list, not an error.
std::vector<DurationModelChoice> KokoroPipeline::durationModelChoices(const QString &modelsDirectory,
                                                                      bool useExactModels,
                                                                      const QString &packageExtension)
{
    static const QString exactPrefix = QStringLiteral("kokoro_duration_exact_t");
    const QString &packageSuffix = packageExtension;
    const QDir directory(modelsDirectory);
    std::vector<DurationModelChoice> choices;
    if (useExactModels) {
        for (const QFileInfo &entry : directory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString name = entry.fileName();
            if (!name.startsWith(exactPrefix) || !name.endsWith(packageSuffix))
                continue;
            // Strips the extension and then the prefix, so kokoro_duration_exact_t37 plus the
            // extension leaves "37".
            const QString number = name.chopped(packageSuffix.size()).mid(exactPrefix.size());
            // Only plain digits: a sign or a space is no token width.
            if (!isDecimalNumber(number))
                continue;
            bool ok = false;
            const int length = number.toInt(&ok);
            // A run of digits too long for int passes the digit test but fails the conversion, and
            // is skipped here.
            if (!ok)
                continue;
            choices.push_back({QStringLiteral("exact_t%1").arg(length), length, entry.filePath(), false, false});
        }
    }
    for (const int length : PipelineConstants::durationTokenLengths()) {
        const QString path = directory.filePath(QStringLiteral("kokoro_duration_t%1").arg(length) + packageSuffix);
        if (QFileInfo::exists(path))
            choices.push_back({QStringLiteral("padded_t%1").arg(length), length, path, true, true});
    }
    const QString older = directory.filePath(QStringLiteral("kokoro_duration") + packageSuffix);
    // The package without a width stands in for 128 tokens and uses the same cache key as the
    // padded t128 one. Adding both would make one overwrite the other in the constructor's map, so
    // the named package wins.
    const bool hasPadded128 = std::any_of(choices.begin(), choices.end(),
                                          [](const DurationModelChoice &c) { return c.cacheKey == u"padded_t128"; });
    if (QFileInfo::exists(older) && !hasPadded128)
        choices.push_back({QStringLiteral("padded_t128"), 128, older, true, true});

    // Shorter widths come first, and at equal width the exact model precedes the padded one.
    std::stable_sort(choices.begin(), choices.end(), [](const DurationModelChoice &a, const DurationModelChoice &b) {
        if (a.tokenLength != b.tokenLength)
            return a.tokenLength < b.tokenLength;
        return !a.allowsPadding && b.allowsPadding;
    });
    return choices;
}

// An exact match wins; otherwise the smallest padded width that holds the tokens is taken. With
// padded 32, exact 37 and padded 64, a count of 37 picks the exact model, 40 picks padded 64, and
// 70 throws.
DurationModelChoice KokoroPipeline::selectDurationModel(const std::vector<DurationModelChoice> &choices, int tokenCount)
{
    for (const DurationModelChoice &choice : choices) {
        if (!choice.allowsPadding && choice.tokenLength == tokenCount)
            return choice;
    }
    for (const DurationModelChoice &choice : choices) {
        // The first fit is the smallest only because the list is sorted by width; an unsorted list
        // would waste padding.
        if (choice.allowsPadding && choice.tokenLength >= tokenCount)
            return choice;
    }
    // Used only for the error message; it stays 0 when the list is empty.
    int longest = 0;
    for (const DurationModelChoice &choice : choices)
        longest = std::max(longest, choice.tokenLength);
    throw PipelineError::inputTooLong(tokenCount, longest);
}

QString KokoroPipeline::defaultCompiledCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("KokoroCompiledModels"));
}

// Hashes the content of a package file or folder into 64 hex digits. One file that cannot be read
// makes the whole result empty, which compileAndLoad() takes as a sign not to use the cache.
QString KokoroPipeline::packageDigest(const QString &packagePath)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addFile = [&hash](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The size and a zero byte go in before the content, so the hash knows where each file
        // ends. Without them, bytes moved from the end of one file into the next entry could give
        // the same stream.
        hash.addData(QByteArray::number(file.size()));
        hash.addData(QByteArrayView("\0", 1));
        return hash.addData(&file);
    };
    const QFileInfo package(packagePath);
    if (package.isDir()) {
        // A package folder: every file by its relative path, in a fixed order.
        QStringList files;
        // Only files are listed, so an empty subfolder does not change the digest.
        QDirIterator it(packagePath, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(packagePath).relativeFilePath(it.next()));
        // The directory iterator promises no order, and the same package must hash alike on every
        // run.
        files.sort();
        for (const QString &relative : files) {
            hash.addData(relative.toUtf8());
            hash.addData(QByteArrayView("\0", 1));
            if (!addFile(QDir(packagePath).filePath(relative)))
                return {};
        }
    } else if (!package.exists() || !addFile(packagePath)) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Tries the cached copy first, and on a miss or a failed load compiles the package, moves the
// result into the cache and loads it from there. Errors from compiling or from the final load
// reach the caller. The compute units are not part of the cached name, so one compiled copy serves
// any of them.
std::shared_ptr<const SpeechModel> KokoroPipeline::compileAndLoad(const QString &packagePath, ComputeUnits units,
                                                                  ModelRuntime &runtime,
                                                                  const QString &compiledCacheDirectory)
{
    // Keyed by content: a package replaced by a new version with an older time, or copied with
    // a fresh time, still finds the right compiled copy.
    const QString name = QFileInfo(packagePath).fileName();
    const QString extension = runtime.packageExtension();
    const QString stem = name.endsWith(extension) ? name.chopped(extension.size()) : name;
    const QString digest = packageDigest(packagePath);
    // Half of the 64 hex digits is enough to name the copy. The word "unreadable" only fills the
    // name: without a digest nothing is looked up or stored under it.
    const QString compiledName = stem + u'-' + (digest.isEmpty() ? QStringLiteral("unreadable") : digest.left(32)) +
                                 runtime.compiledExtension();
    const QString compiledPath = QDir(compiledCacheDirectory).filePath(compiledName);
    if (!digest.isEmpty() && QFileInfo::exists(compiledPath)) {
        try {
            return runtime.load(compiledPath, units);
        } catch (const std::exception &) {
            // A damaged copy (a disk error, an interrupted earlier write) would fail for ever:
            // drop it and build it again, once, below.
            removeItem(compiledPath);
        }
    }

    const QString temporary = runtime.compile(packagePath);
    QDir().mkpath(compiledCacheDirectory);
    // The rename in copyIntoPlace() does not replace an existing item, so anything still at that
    // path has to go first.
    removeItem(compiledPath);
    if (!digest.isEmpty() && copyIntoPlace(temporary, compiledPath)) {
        // The temporary result may go only now that the cached copy is complete.
        removeItem(temporary);
        return runtime.load(compiledPath, units);
    }
    // Without a digest or a successful copy, the model is loaded straight from the compiler's
    // output. That output is kept because it is the only compiled copy, and the next run compiles
    // again.
    return runtime.load(temporary, units);
}

// Loads every model up front, so a slow first compilation happens here and the later lookups are
// plain map searches. Any exception from compileAndLoad() ends the construction.
KokoroPipeline::KokoroPipeline(const QString &modelsDirectory, const std::vector<int> &bucketSeconds,
                               std::vector<float> linearWeights, float linearBias, ModelRuntime &runtime,
                               std::optional<QString> compiledCacheDirectory)
    : m_linearWeights(std::move(linearWeights)), m_linearBias(linearBias)
{
    const QString cache = compiledCacheDirectory.value_or(defaultCompiledCacheDirectory());
    const QDir directory(modelsDirectory);
    const auto load = [&](const QString &path, ComputeUnits units) {
        return compileAndLoad(path, units, runtime, cache);
    };

    const QString extension = runtime.packageExtension();
    const auto package = [&](const QString &stem) { return directory.filePath(stem + extension); };
    m_durationChoices = durationModelChoices(modelsDirectory, exactDurationModelsEnabled(), extension);
    // Stored under the key of the choice, so the cacheKey of a selected DurationModelChoice is
    // what durationModel() expects.
    for (const DurationModelChoice &choice : m_durationChoices)
        m_durationModels[choice.cacheKey] = load(choice.packagePath, ComputeUnits::cpuAndGPU);
    // At least one duration model is required. A missing package of the other stages is tolerated
    // and only leaves its bucket out.
    if (m_durationModels.empty())
        throw PipelineError::modelNotLoaded(QStringLiteral("duration"));

    for (const int seconds : bucketSeconds) {
        const auto frames = PipelineConstants::secondsToFrames().constFind(seconds);
        if (frames == PipelineConstants::secondsToFrames().constEnd())
            continue;
        const QString path = package(QStringLiteral("kokoro_f0ntrain_t%1").arg(*frames));
        // Keyed by frames, while the other two stages are keyed by seconds: the 3 s bucket is
        // found here under 120.
        if (QFileInfo::exists(path))
            m_f0ntrainModels[*frames] = load(path, ComputeUnits::cpuAndGPU);
    }
    for (const int seconds : bucketSeconds) {
        const QString path = package(QStringLiteral("kokoro_decoder_pre_%1s").arg(seconds));
        if (QFileInfo::exists(path))
            m_decoderPreModels[seconds] = load(path, ComputeUnits::cpuAndNeuralEngine);
    }
    for (const int seconds : bucketSeconds) {
        const QString path = package(QStringLiteral("kokoro_decoder_har_post_%1s").arg(seconds));
        if (QFileInfo::exists(path))
            m_generatorModels[seconds] = load(path, ComputeUnits::cpuAndGPU);
    }
    // A bucket serves a reading only when it has a frame count and all three of its stage
    // models; one with a generator alone would be chosen and then fail on the missing stage.
    for (const auto &[seconds, model] : m_generatorModels) {
        const auto frames = PipelineConstants::secondsToFrames().constFind(seconds);
        // The end test must come first, because the iterator may be dereferenced only when the
        // length has an entry. If 3 s and 7 s both have generators but 7 s lacks its decoder_pre
        // model, only 3 becomes available.
        if (frames != PipelineConstants::secondsToFrames().constEnd() && m_f0ntrainModels.count(*frames) &&
            m_decoderPreModels.count(seconds))
            m_availableBuckets.push_back(seconds);
    }
}

// The lookups throw modelNotLoaded with the missing name instead of returning null, so callers
// need no null check for absence. The returned pointer shares ownership, so a model in use stays
// alive even if the pipeline is destroyed.
std::shared_ptr<const SpeechModel> KokoroPipeline::durationModel(const QString &cacheKey) const
{
    const auto found = m_durationModels.find(cacheKey);
    if (found == m_durationModels.end())
        throw PipelineError::modelNotLoaded(cacheKey);
    return found->second;
}

// Takes a frame count, not seconds; a bucket length has to go through secondsToFrames() first.
std::shared_ptr<const SpeechModel> KokoroPipeline::f0ntrainModel(int frames) const
{
    const auto found = m_f0ntrainModels.find(frames);
    if (found == m_f0ntrainModels.end())
        throw PipelineError::modelNotLoaded(QStringLiteral("f0ntrain_t%1").arg(frames));
    return found->second;
}

// Finding a model here does not mean that its bucket is usable, since a package is loaded even
// when the other stages of that length are absent.
std::shared_ptr<const SpeechModel> KokoroPipeline::decoderPreModel(int seconds) const
{
    const auto found = m_decoderPreModels.find(seconds);
    if (found == m_decoderPreModels.end())
        throw PipelineError::modelNotLoaded(QStringLiteral("decoder_pre_%1s").arg(seconds));
    return found->second;
}

std::shared_ptr<const SpeechModel> KokoroPipeline::generatorModel(int seconds) const
{
    const auto found = m_generatorModels.find(seconds);
    // The name in the error follows the package's file name, decoder_har_post, so that it points
    // to the file to look for.
    if (found == m_generatorModels.end())
        throw PipelineError::modelNotLoaded(QStringLiteral("decoder_har_post_%1s").arg(seconds));
    return found->second;
}

} // namespace tolvex
