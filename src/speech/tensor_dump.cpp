// Tensor dump writer and reader.
#include "speech/tensor_dump.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"
#include "speech/file_system_error.h"
#include "speech/tensor_operations.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace tolvex {

namespace {

// Saves float32 and int32 tensors as raw little-endian files beside a JSON manifest, and loads the
// float32 ones back. Each write checks the value count against the shape, saves the payload and
// then appends a record to m_records; writeManifest turns those records into the manifest, so it
// has to follow the last write. TensorDumpReader checks the manifest in its constructor and opens
// a payload only when readFloat32 asks for it. Both sides depend on the same manifest name, schema
// version, shape count and byte order.
const QString manifestFileName = QStringLiteral("tensor_manifest.json");

// The product starts at 1, so an empty shape counts as a single value, while a zero dimension
// gives 0, which an empty value list matches.
std::int64_t shapeProduct(const TensorShape &shape)
{
    std::int64_t product = 1;
    for (const std::int64_t dimension : shape)
        product *= dimension;
    return product;
}

/// The value count a shape asks for; -1 for a shape with a negative dimension, which no list of
/// values can satisfy (two negative dimensions would otherwise multiply to a plausible count).
std::int64_t expectedCount(const TensorShape &shape)
{
    // Signs are checked before anything is multiplied: {-2, -3} would otherwise come out as 6 and
    // accept six values.
    for (const std::int64_t dimension : shape) {
        if (dimension < 0)
            return -1;
    }
    return shapeProduct(shape);
}

QJsonArray shapeJson(const TensorShape &shape)
{
    QJsonArray array;
    for (const std::int64_t dimension : shape)
        array.append(qint64(dimension));
    return array;
}

// Gives none for anything but an array of whole numbers. Negative dimensions pass here and are
// caught when the payload is read, where expectedCount answers -1.
std::optional<TensorShape> shapeFromJson(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    TensorShape shape;
    for (const QJsonValue &dimension : value.toArray()) {
        // The bound of 9.0e15 lies just under 2^53, so each accepted number is exact as a double
        // and converts to int64 without loss. A non-number becomes NaN, which also fails the
        // comparison with its own floor.
        const double number = dimension.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!dimension.isDouble() || number != std::floor(number) || std::abs(number) > 9.0e15)
            return std::nullopt;
        shape.push_back(std::int64_t(number));
    }
    return shape;
}

// T must be four bytes wide, since the buffer size, the copy and the step all assume it. The
// buffer may start uninitialised because the loop writes every byte of it.
template<typename T>
QByteArray littleEndianPayload(const std::vector<T> &values)
{
    QByteArray payload(qsizetype(values.size() * 4), Qt::Uninitialized);
    char *out = payload.data();
    for (const T value : values) {
        std::uint32_t bits;
        // Copying the bits instead of converting the value keeps NaN and infinity exact. 1.0f has
        // the bits 0x3F800000 and is stored as 00 00 80 3F on any host.
        std::memcpy(&bits, &value, 4);
        qToLittleEndian(bits, out);
        out += 4;
    }
    return payload;
}

} // namespace

// what() carries the text as UTF-8, description() keeps the QString. The constructor has to stay
// non-explicit, because the factories below return a braced list.
TensorDumpError::TensorDumpError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_description(description)
{
}

TensorDumpError TensorDumpError::invalidShape(const QString &name, std::int64_t count, std::int64_t expected)
{
    // The arg() overload with several strings replaces all markers in one pass, so a tensor name
    // that contains "%2" is not expanded again. For a shape with a negative dimension the expected
    // count reads -1.
    return {Kind::invalidShape, QStringLiteral("Tensor %1 has %2 values, expected %3 from shape")
                                    .arg(name, QString::number(count), QString::number(expected))};
}

TensorDumpError TensorDumpError::invalidManifest(const QString &manifestPath)
{
    return {Kind::invalidManifest, QStringLiteral("Invalid tensor dump manifest: ") + manifestPath};
}

TensorDumpError TensorDumpError::missingTensor(const QString &name)
{
    return {Kind::missingTensor, QStringLiteral("Tensor dump is missing tensor ") + name};
}

TensorDumpError TensorDumpError::unsupportedDtype(const QString &name, const QString &dtype)
{
    return {Kind::unsupportedDtype, QStringLiteral("Tensor %1 has unsupported dtype %2").arg(name, dtype)};
}

// Both numbers are bytes, not values; readFloat32 passes four times the shape's count.
TensorDumpError TensorDumpError::invalidPayloadSize(const QString &name, std::int64_t bytes, std::int64_t expected)
{
    return {Kind::invalidPayloadSize, QStringLiteral("Tensor %1 payload has %2 bytes, expected %3")
                                          .arg(name, QString::number(bytes), QString::number(expected))};
}

QString sanitizedTensorFileStem(const QString &name)
{
    QString stem;
    // Walking code points instead of UTF-16 units keeps letters outside the basic plane whole and
    // turns an emoji into one "_" instead of two.
    for (const char32_t scalar : name.toUcs4()) {
        const auto category = QChar::category(scalar);
        // The two range tests depend on the order of QChar::Category, where marks are directly
        // followed by numbers and the letter categories are contiguous.
        const bool isLetterMarkOrDigit = (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other)
                                         || (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (isLetterMarkOrDigit || scalar == U'.' || scalar == U'_' || scalar == U'-')
            stem += QString::fromUcs4(&scalar, 1);
        else
            stem += u'_';
    }
    // Only "." and "_" are trimmed, so "/x/" becomes "_x_" and then "x", while a "-" at either end
    // stays. With separators already replaced, the stem cannot be ".." or hold a slash, which
    // keeps the writer's names acceptable to isBareFileName.
    qsizetype first = 0;
    qsizetype last = stem.size();
    const auto strippable = [](QChar c) { return c == u'.' || c == u'_'; };
    while (first < last && strippable(stem.at(first)))
        ++first;
    while (last > first && strippable(stem.at(last - 1)))
        --last;
    stem = stem.mid(first, last - first);
    return stem.isEmpty() ? QStringLiteral("tensor") : stem;
}

// An empty list yields only "count". NaN and infinite values are counted but kept out of the
// statistics, because one of them would spoil the sums and JSON has no number for them.
QJsonObject float32Summary(const std::vector<float> &values)
{
    QJsonObject summary{{"count", qint64(values.size())}};
    if (values.empty())
        return summary;
    qint64 finite = 0;
    qint64 nan = 0;
    qint64 infinite = 0;
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    double sum = 0;
    double squares = 0;
    for (const float value : values) {
        if (std::isnan(value)) {
            ++nan;
            continue;
        }
        if (std::isinf(value)) {
            ++infinite;
            continue;
        }
        ++finite;
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        // Sums are kept in double so that long tensors lose less precision than they would in
        // float.
        sum += double(value);
        squares += double(value) * double(value);
    }
    summary.insert("finite_count", finite);
    summary.insert("nan_count", nan);
    summary.insert("inf_count", infinite);
    // Without a finite value the minimum is still +infinity and the divisor is 0, so the four
    // entries are left out.
    if (finite > 0) {
        summary.insert("min", double(minimum));
        summary.insert("max", double(maximum));
        summary.insert("mean", sum / double(finite));
        // The sum of squares is divided by the finite count before the root, so "l2" does not grow
        // with tensor length. For {3, 4, NaN} the mean is 3.5 and "l2" is sqrt(25 / 2), about
        // 3.54.
        summary.insert("l2", std::sqrt(squares / double(finite)));
    }
    return summary;
}

QJsonObject int32Summary(const std::vector<std::int32_t> &values)
{
    QJsonObject summary{{"count", qint64(values.size())}};
    if (values.empty())
        return summary;
    std::int32_t minimum = values.front();
    std::int32_t maximum = values.front();
    // The 64-bit sum is needed because two values of 2000000000 already exceed 32 bits.
    std::int64_t sum = 0;
    for (const std::int32_t value : values) {
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        sum += value;
    }
    summary.insert("min", minimum);
    summary.insert("max", maximum);
    summary.insert("mean", double(sum) / double(values.size()));
    return summary;
}

TensorDumpWriter::TensorDumpWriter(QString directory) : m_directory(std::move(directory))
{
    // mkpath also succeeds when the directory already exists, so a later run can reuse it and
    // replace files of the same name.
    if (!QDir().mkpath(m_directory))
        throw FileSystemError(m_directory, QStringLiteral("the dump directory cannot be created"));
}

void TensorDumpWriter::writePayload(const QString &fileName, const QByteArray &payload) const
{
    const QString path = QDir(m_directory).filePath(fileName);
    // QSaveFile writes to a temporary file and puts it in place only on commit(). If opening,
    // writing or committing fails, a file already at this path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(payload) != payload.size() || !file.commit())
        throw FileSystemError(path, file.errorString());
}

void TensorDumpWriter::writeFloat32(const QString &name, const std::vector<float> &values, const TensorShape &shape)
{
    // The check comes before any file is touched, so a mismatch leaves neither a payload nor a
    // record behind.
    const std::int64_t expected = expectedCount(shape);
    if (expected != std::int64_t(values.size()))
        throw TensorDumpError::invalidShape(name, std::int64_t(values.size()), expected);
    const QString fileName = sanitizedTensorFileStem(name) + QStringLiteral(".f32");
    writePayload(fileName, littleEndianPayload(values));
    // The record is added only after the payload is saved, so the manifest cannot list a file
    // whose write failed. Writing the same name twice replaces the file but keeps both records;
    // the reader then uses the later one.
    m_records.push_back({{"name", name}, {"dtype", "float32"}, {"shape", shapeJson(shape)}, {"path", fileName},
                         {"summary", float32Summary(values)}});
}

void TensorDumpWriter::writeInt32(const QString &name, const std::vector<std::int32_t> &values,
                                  const TensorShape &shape)
{
    const std::int64_t expected = expectedCount(shape);
    if (expected != std::int64_t(values.size()))
        throw TensorDumpError::invalidShape(name, std::int64_t(values.size()), expected);
    // The separate suffix keeps an int32 tensor from replacing a float32 one of the same name.
    const QString fileName = sanitizedTensorFileStem(name) + QStringLiteral(".i32");
    writePayload(fileName, littleEndianPayload(values));
    m_records.push_back({{"name", name}, {"dtype", "int32"}, {"shape", shapeJson(shape)}, {"path", fileName},
                         {"summary", int32Summary(values)}});
}

void TensorDumpWriter::write(const QString &name, const MultiArray &array)
{
    // Integers get their own path because float represents whole numbers exactly only up to 2^24,
    // so larger token ids or counts could change.
    if (array.dataType() != MultiArrayDataType::int32) {
        writeFloat32(name, readFloatValues(array), array.shape());
        return;
    }
    std::vector<std::int32_t> values;
    const std::int64_t count = array.count();
    // A negative count would turn into a huge size_t, hence the clamp before reserving.
    values.reserve(size_t(std::max<std::int64_t>(count, 0)));
    // Going through rowMajorIndex stores the values in logical order, whatever strides the array
    // has, to match the plain shape in the record.
    for (std::int64_t k = 0; k < count; ++k)
        values.push_back(std::int32_t(array.value(rowMajorIndex(k, array.shape()))));
    writeInt32(name, values, array.shape());
}

// Records are not cleared, so calling this again after further writes replaces the manifest with a
// longer one.
void TensorDumpWriter::writeManifest(const QJsonObject &metadata) const
{
    QJsonArray tensors;
    for (const QJsonObject &record : m_records)
        tensors.append(record);
    // The reader accepts exactly this schema version, so both places have to change together.
    const QJsonObject manifest{{"schema_version", 1}, {"metadata", metadata}, {"tensors", tensors}};
    writePayload(manifestFileName, json::encode(manifest));
}

namespace {

/// A payload name the writer could have made: one file directly inside the dump folder. A
/// manifest naming anything else (a parent, an absolute path, a sub-folder) is not ours.
bool isBareFileName(const QString &name)
{
    // QDir::filePath returns an absolute path unchanged and follows "..", so the name is tested
    // before it is joined to the directory. "mel.f32" passes; "../mel.f32" and "sub/mel.f32" fail
    // on the slash. Backslashes are refused on every platform, so a dump is judged alike
    // everywhere.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

} // namespace

// Checks the whole manifest up front, and a single malformed entry rejects it. Payload files and
// dtype names are not examined here; readFloat32 does that for each tensor.
TensorDumpReader::TensorDumpReader(QString directory) : m_directory(std::move(directory))
{
    const QString manifestPath = QDir(m_directory).filePath(manifestFileName);
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(manifestPath, file.errorString());
    const QJsonValue parsed = json::parse(file.readAll());
    if (!parsed.isObject())
        throw TensorDumpError::invalidManifest(manifestPath);
    const QJsonObject manifest = parsed.toObject();
    const QJsonValue version = manifest.value("schema_version");
    // The type is tested as well as the value, so a version written as the string "1" is refused.
    if (!version.isDouble() || version.toDouble() != 1 || !manifest.value("tensors").isArray())
        throw TensorDumpError::invalidManifest(manifestPath);
    // Metadata is optional: when it is absent or not an object, m_metadata stays empty and the
    // dump still opens.
    if (manifest.value("metadata").isObject())
        m_metadata = manifest.value("metadata").toObject();

    QHash<QString, TensorDumpRecord> records;
    for (const QJsonValue &entry : manifest.value("tensors").toArray()) {
        const QJsonObject tensor = entry.toObject();
        // toObject() gives an empty object for an entry of another type, so these lookups are
        // harmless before the entry is checked below.
        const std::optional<TensorShape> shape = shapeFromJson(tensor.value("shape"));
        if (!entry.isObject() || !tensor.value("name").isString() || !tensor.value("dtype").isString() || !shape
            || !tensor.value("path").isString() || !isBareFileName(tensor.value("path").toString()))
            throw TensorDumpError::invalidManifest(manifestPath);
        // The shape may be dereferenced only after the test above. Inserting a name that is
        // already present replaces its record, so the last entry wins.
        records.insert(tensor.value("name").toString(),
                       TensorDumpRecord{tensor.value("dtype").toString(), *shape, tensor.value("path").toString()});
    }
    m_records = std::move(records);
}

std::vector<float> TensorDumpReader::readFloat32(const QString &name) const
{
    const auto found = m_records.constFind(name);
    if (found == m_records.constEnd())
        throw TensorDumpError::missingTensor(name);
    // The dtype is compared before the file is opened, since an int32 payload has the same size
    // and would pass the size check as meaningless floats.
    if (found->dtype != QLatin1String("float32"))
        throw TensorDumpError::unsupportedDtype(name, found->dtype);
    const QString path = QDir(m_directory).filePath(found->path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(path, file.errorString());
    const QByteArray payload = file.readAll();
    // Shape {2, 3} needs 24 bytes. A negative dimension gives -4, which no file size equals, so it
    // ends in the error below.
    const std::int64_t expected = 4 * expectedCount(found->shape);
    if (std::int64_t(payload.size()) != expected)
        throw TensorDumpError::invalidPayloadSize(name, payload.size(), expected);
    std::vector<float> values(size_t(payload.size() / 4));
    for (size_t i = 0; i < values.size(); ++i) {
        // Reverses littleEndianPayload: the bytes are put into host order first, then the bits are
        // copied into the float unchanged.
        const std::uint32_t bits = qFromLittleEndian<std::uint32_t>(payload.constData() + 4 * i);
        std::memcpy(&values[i], &bits, 4);
    }
    return values;
}

MultiArray makeFloat32MultiArray(const TensorShape &shape, const std::vector<float> &values)
{
    // Equal counts are required here because copyFloatsIntoMultiArray copies only as many values
    // as fit and reports nothing when the two sizes differ.
    const std::int64_t expected = expectedCount(shape);
    if (expected != std::int64_t(values.size()))
        throw TensorDumpError::invalidShape(QStringLiteral("MLMultiArray"), std::int64_t(values.size()), expected);
    MultiArray array(shape, MultiArrayDataType::float32);
    copyFloatsIntoMultiArray(array, values);
    return array;
}

} // namespace tolvex
