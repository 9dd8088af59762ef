// Diagnostic dumps of a synthesis run: raw 32-bit tensors in a directory, named and summarised
// by a JSON manifest, and read back to feed a model again.
#pragma once

#include "speech/multi_array.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tolvex {

class TensorDumpError : public std::runtime_error
{
public:
    enum class Kind { invalidShape, invalidManifest, missingTensor, unsupportedDtype, invalidPayloadSize };

    [[nodiscard]] static TensorDumpError invalidShape(const QString &name, std::int64_t count, std::int64_t expected);
    [[nodiscard]] static TensorDumpError invalidManifest(const QString &manifestPath);
    [[nodiscard]] static TensorDumpError missingTensor(const QString &name);
    [[nodiscard]] static TensorDumpError unsupportedDtype(const QString &name, const QString &dtype);
    [[nodiscard]] static TensorDumpError invalidPayloadSize(const QString &name, std::int64_t bytes,
                                                            std::int64_t expected);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &description() const { return m_description; }

private:
    TensorDumpError(Kind kind, const QString &description);

    Kind m_kind;
    QString m_description;
};

/// Writes the tensors of one run into a directory; the manifest is written only on request, so
/// a run that fails midway leaves tensor files without (a new) manifest.
class TensorDumpWriter
{
public:
    /// Creates the directory and missing parents. Throws FileSystemError.
    explicit TensorDumpWriter(QString directory);

    /// Throws TensorDumpError when the shape's product (1 for an empty shape) is not the value
    /// count, FileSystemError when the file cannot be written; either way no record is added.
    void writeFloat32(const QString &name, const std::vector<float> &values, const TensorShape &shape);
    void writeInt32(const QString &name, const std::vector<std::int32_t> &values, const TensorShape &shape);
    /// int32 arrays as int32, every other element type as float32.
    void write(const QString &name, const MultiArray &array);
    /// Writes "tensor_manifest.json" with every record so far. Throws FileSystemError.
    void writeManifest(const QJsonObject &metadata) const;

    [[nodiscard]] const QString &directory() const { return m_directory; }
    [[nodiscard]] const std::vector<QJsonObject> &records() const { return m_records; }

private:
    void writePayload(const QString &fileName, const QByteArray &payload) const;

    QString m_directory;
    std::vector<QJsonObject> m_records;
};

struct TensorDumpRecord
{
    QString dtype;
    TensorShape shape;
    QString path;

    friend bool operator==(const TensorDumpRecord &, const TensorDumpRecord &) = default;
};

/// A dump opened for reading; only a wholly valid manifest is accepted.
class TensorDumpReader
{
public:
    /// Throws TensorDumpError (invalidManifest, also for a payload path that is not a bare file
    /// name inside the folder), FileSystemError or DecodingError.
    explicit TensorDumpReader(QString directory);

    /// Throws TensorDumpError (missingTensor, unsupportedDtype, invalidPayloadSize) or
    /// FileSystemError.
    [[nodiscard]] std::vector<float> readFloat32(const QString &name) const;

    [[nodiscard]] const QString &directory() const { return m_directory; }
    [[nodiscard]] const QJsonObject &metadata() const { return m_metadata; }
    [[nodiscard]] const QHash<QString, TensorDumpRecord> &records() const { return m_records; }

private:
    QString m_directory;
    QJsonObject m_metadata;
    QHash<QString, TensorDumpRecord> m_records;
};

/// A float32 array of the shape holding the values. Throws TensorDumpError (invalidShape, named
/// "MLMultiArray") when the counts differ.
[[nodiscard]] MultiArray makeFloat32MultiArray(const TensorShape &shape, const std::vector<float> &values);

/// Letters, marks, digits, ".", "_" and "-" kept, anything else "_"; "." and "_" stripped from
/// the ends; "tensor" when nothing is left.
[[nodiscard]] QString sanitizedTensorFileStem(const QString &name);
[[nodiscard]] QJsonObject float32Summary(const std::vector<float> &values);
[[nodiscard]] QJsonObject int32Summary(const std::vector<std::int32_t> &values);

} // namespace tolvex
